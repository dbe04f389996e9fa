// The boxes as the system lays them out (no recorder): each wide enough for
// its title in the title bar's font beside the title bar's icon and buttons,
// and each of its texts whole. Looked at from inside the box's own message
// loop, once it has been activated and has painted.

#include "Janela.h"
#include "Desenho.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace drelvano::teste {
namespace {

struct Examinada {
  bool vista = false;
  std::wstring titulo;
  LONG larguraDoCliente = 0;
  struct Texto {
    std::wstring texto;
    LONG largura = 0;
    int tinta = 0;  // one past the last inked column, as the control lays the text out
  };
  std::vector<Texto> textos;
};

// One box at a time, on the test's thread: hook procedures and timer
// procedures carry no data of their own.
struct Exame {
  HHOOK gancho = nullptr;
  HWND caixa = nullptr;
  UINT_PTR olhar = 0;
  UINT_PTR limite = 0;
  Examinada examinada;
} exame;

std::wstring TextoDe(HWND janela) {
  std::wstring texto(static_cast<std::size_t>(::GetWindowTextLengthW(janela)) + 1, L'\0');
  texto.resize(static_cast<std::size_t>(::GetWindowTextW(janela, texto.data(), static_cast<int>(texto.size()))));
  return texto;
}

void Fechar(HWND caixa) {
  // A task dialog takes its button's click; a message box, the command.
  ::PostMessageW(caixa, TDM_CLICK_BUTTON, IDOK, 0);
  ::PostMessageW(caixa, WM_COMMAND, IDOK, 0);
}

void CALLBACK Olhar(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  HWND caixa = exame.caixa;
  Examinada& e = exame.examinada;
  e.vista = true;
  e.titulo = TextoDe(caixa);
  RECT area;
  ::GetClientRect(caixa, &area);
  e.larguraDoCliente = area.right;
  // Every text control of the box (a message box's text, the labels of a
  // task dialog where it is made of controls): its text as it lays it out.
  for (HWND filho = ::GetWindow(caixa, GW_CHILD); filho; filho = ::GetWindow(filho, GW_HWNDNEXT)) {
    wchar_t classe[16] = {};
    ::GetClassNameW(filho, classe, 16);
    const LONG estilo = ::GetWindowLongW(filho, GWL_STYLE);
    const LONG tipo = estilo & SS_TYPEMASK;
    if (::lstrcmpiW(classe, L"Static") != 0 || !(estilo & WS_VISIBLE) || (tipo != SS_LEFT && tipo != SS_LEFTNOWORDWRAP))
      continue;
    Examinada::Texto t;
    t.texto = TextoDe(filho);
    if (t.texto.empty()) continue;
    RECT r;
    ::GetClientRect(filho, &r);
    t.largura = r.right;
    UINT formato = DT_LEFT | DT_EXPANDTABS | (tipo == SS_LEFT ? DT_WORDBREAK : 0);
    if (estilo & SS_NOPREFIX) formato |= DT_NOPREFIX;
    t.tinta = MedirTinta(FonteDoControle(filho), t.texto, formato, r.right).direita;
    e.textos.push_back(t);
  }
  Fechar(caixa);
}

void CALLBACK Desistir(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  if (HWND caixa = DialogoVisivelDoProcesso()) Fechar(caixa);
}

LRESULT CALLBACK AoAtivar(int codigo, WPARAM w, LPARAM l) {
  if (codigo == HCBT_ACTIVATE && !exame.caixa) {
    wchar_t classe[16] = {};
    ::GetClassNameW(reinterpret_cast<HWND>(w), classe, 16);
    if (std::wstring_view(classe) == L"#32770") {
      exame.caixa = reinterpret_cast<HWND>(w);
      // Once the loop has nothing else to do: the box laid out and painted.
      exame.olhar = ::SetTimer(nullptr, 0, 0, Olhar);
    }
  }
  return ::CallNextHookEx(exame.gancho, codigo, w, l);
}

class LarguraDasCaixas : public JanelaTeste {
 protected:
  Examinada Mostrar(void (*mostrar)(const std::u16string&), const std::u16string& texto) {
    Caixas::Gravar(nullptr);
    ::SetForegroundWindow(janela.Handle);
    Processar();
    exame = {};
    exame.gancho = ::SetWindowsHookExW(WH_CBT, AoAtivar, nullptr, ::GetCurrentThreadId());
    // One generous limit: a box that was never looked at is closed.
    exame.limite = ::SetTimer(nullptr, 0, 60000, Desistir);
    mostrar(texto);
    ::KillTimer(nullptr, exame.limite);
    ::UnhookWindowsHookEx(exame.gancho);
    Caixas::Gravar(&caixas);
    return exame.examinada;
  }
};

const struct {
  const char* caixa;
  void (*mostrar)(const std::u16string&);
} kCaixas[] = {
    {"mensagem", &Caixas::Mensagem},
    {"aviso", &Caixas::Aviso},
    {"informacao", &Caixas::Informacao},
    {"relatorio de erro", &Caixas::Erro},
};

// Short texts, under which the box is sized for its title only, and one that
// ends in ink some faces draw past their measure.
const char16_t* const kTextos[] = {u"I/O error 105.", u"File access denied.", u"The specified file was not found."};

TEST_F(LarguraDasCaixas, CadaCaixaTemLarguraParaOTituloNaBarra) {
  NONCLIENTMETRICSW metricas{};
  metricas.cbSize = sizeof metricas;
  ASSERT_TRUE(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metricas, &metricas, 0));
  HFONT fonteDaBarra = ::CreateFontIndirectW(&metricas.lfCaptionFont);
  // The title bar: its icon, the title, the minimise, maximise and close
  // buttons.
  const int icone = ::GetSystemMetrics(SM_CXSMICON);
  const int botao = ::GetSystemMetrics(SM_CXSIZE);
  for (const auto& c : kCaixas)
    for (const char16_t* texto : kTextos) {
      SCOPED_TRACE(std::string(c.caixa) + ": " + Utf8DeUtf16(texto));
      const Examinada e = Mostrar(c.mostrar, texto);
      ASSERT_TRUE(e.vista);
      const int titulo = MedirTinta(fonteDaBarra, e.titulo, DT_SINGLELINE | DT_NOPREFIX).largura;
      ASSERT_GT(titulo, 0);
      EXPECT_GE(e.larguraDoCliente, icone + titulo + 3 * botao) << Utf8DeUtf16(U16(e.titulo.c_str()));
    }
  ::DeleteObject(fonteDaBarra);
}

TEST_F(LarguraDasCaixas, CadaTextoDaCaixaApareceInteiro) {
  for (const auto& c : kCaixas)
    for (const char16_t* texto : kTextos) {
      SCOPED_TRACE(std::string(c.caixa) + ": " + Utf8DeUtf16(texto));
      const Examinada e = Mostrar(c.mostrar, texto);
      ASSERT_TRUE(e.vista);
      // A message box's text is a control of its own; a task dialog has
      // such controls where the system builds it of them.
      if (c.mostrar == &Caixas::Erro) {
        ASSERT_FALSE(e.textos.empty());
      }
      for (const auto& t : e.textos) {
        SCOPED_TRACE(Utf8DeUtf16(U16(t.texto.c_str())));
        EXPECT_LE(t.tinta, t.largura);
      }
    }
}

}  // namespace
}  // namespace drelvano::teste
