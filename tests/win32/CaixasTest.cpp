// The boxes as the system shows them (no recorder): answered by a second
// thread with Enter or Escape, the way a person closes them.

#include "Janela.h"
#include "Wine.h"

#include <thread>

namespace drelvano::teste {
namespace {

struct Vista {
  bool abriu = false;
  std::wstring titulo;
  std::wstring texto;  // of a message box only: its text control
  HWND dono = nullptr;
  bool donoHabilitado = true;
  bool fechou = false;
};


void Observar(DWORD linha, WPARAM tecla, Vista& vista) {
  for (int i = 0; i < 200; ++i, ::Sleep(50)) {
    HWND caixa = DialogoVisivelDoProcesso();
    if (!caixa) continue;
    vista.abriu = true;
    wchar_t texto[512] = {};
    ::SendMessageW(caixa, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(texto));
    vista.titulo = texto;
    // A message box's text is its control 0xFFFF.
    texto[0] = 0;
    if (HWND mensagem = ::GetDlgItem(caixa, 0xFFFF))
      ::SendMessageW(mensagem, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(texto));
    vista.texto = texto;
    vista.dono = ::GetWindow(caixa, GW_OWNER);
    vista.donoHabilitado = vista.dono && ::IsWindowEnabled(vista.dono);
    // The key goes where the box has put the focus, once it has.
    HWND foco = caixa;
    for (int j = 0; j < 40; ++j, ::Sleep(50)) {
      GUITHREADINFO info{};
      info.cbSize = sizeof info;
      if (::GetGUIThreadInfo(linha, &info) && info.hwndFocus &&
          (info.hwndFocus == caixa || ::IsChild(caixa, info.hwndFocus))) {
        foco = info.hwndFocus;
        break;
      }
    }
    ::PostMessageW(foco, WM_KEYDOWN, tecla, 0x00010001);
    ::PostMessageW(foco, WM_KEYUP, tecla, static_cast<LPARAM>(0xC0010001u));
    for (int j = 0; j < 40 && ::IsWindow(caixa); ++j) ::Sleep(50);
    vista.fechou = !::IsWindow(caixa);
    // A box the key did not close must not leave the test waiting.
    if (!vista.fechou) ::PostMessageW(caixa, WM_COMMAND, IDOK, 0);
    return;
  }
}

class CaixasWin32 : public JanelaTeste {
 protected:
  Vista Mostrar(void (*mostrar)(const std::u16string&), const std::u16string& texto, WPARAM tecla) {
    Caixas::Gravar(nullptr);
    ::SetForegroundWindow(janela.Handle);
    Processar();
    Vista vista;
    std::thread observador(Observar, ::GetCurrentThreadId(), tecla, std::ref(vista));
    mostrar(texto);
    observador.join();
    Caixas::Gravar(&caixas);
    return vista;
  }
};

const std::wstring kTitulo = L"drelvano_janela_tests";
const struct {
  void (*mostrar)(const std::u16string&);
  const wchar_t* titulo;
} kCaixas[] = {
    {&Caixas::Mensagem, kTitulo.c_str()},
    {&Caixas::Aviso, L"Warning"},
    {&Caixas::Informacao, L"Information"},
    {&Caixas::Erro, kTitulo.c_str()},
};

TEST_F(CaixasWin32, ModaisSobreAJanelaComTituloEEnterNoOkPadrao) {
  for (const auto& c : kCaixas) {
    SCOPED_TRACE(Utf8DeUtf16(U16(c.titulo)));
    const Vista v = Mostrar(c.mostrar, u"Texto da caixa.", VK_RETURN);
    ASSERT_TRUE(v.abriu);
    EXPECT_EQ(v.titulo, c.titulo);
    EXPECT_EQ(v.dono, janela.Handle);
    EXPECT_FALSE(v.donoHabilitado);
    // Windows's close on Enter, their default button being "OK". Under Wine
    // a key sent to a box is not reliably taken (never by its task dialogs,
    // now and then by its message boxes), so it is checked on Windows only.
    if (!SobWine()) {
      EXPECT_TRUE(v.fechou);
    }
    if (c.mostrar == &Caixas::Erro) {
      EXPECT_EQ(v.texto, L"Texto da caixa.");
    }
    EXPECT_TRUE(::IsWindowEnabled(janela.Handle));
  }
}

TEST_F(CaixasWin32, DepoisDoAvisoSoOBotaoComFocoTemAMolduraPadrao) {
  const std::vector<HWND> botoes{janela.Button1, janela.Button2, janela.Button3, janela.Button4, janela.Button5};
  auto comMoldura = [&] { return ComMolduraPadrao(botoes); };
  while (::GetFocus() != janela.Button4) Tecla(VK_TAB);
  ASSERT_EQ(comMoldura(), std::vector{janela.Button4});
  // A click on "Valor Auditoria" with an empty path: the button takes the
  // focus and the frame, the warning shows, then the caret goes back to
  // edOriginal.
  Caixas::Gravar(nullptr);
  Vista vista;
  std::vector<HWND> comMolduraNaCaixa;
  std::thread observador([&, linha = ::GetCurrentThreadId()] {
    for (int i = 0; i < 200 && !DialogoVisivelDoProcesso(); ++i) ::Sleep(50);
    comMolduraNaCaixa = comMoldura();
    Observar(linha, VK_RETURN, vista);
  });
  ::SendMessageW(janela.Button5, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  ::SendMessageW(janela.Button5, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  observador.join();
  Caixas::Gravar(&caixas);
  Processar();
  ASSERT_TRUE(vista.abriu);
  EXPECT_EQ(vista.titulo, L"Warning");
  EXPECT_EQ(comMolduraNaCaixa, std::vector{janela.Button5});
  EXPECT_EQ(::GetFocus(), janela.edOriginal);
  EXPECT_EQ(comMoldura(), std::vector<HWND>{});
}

TEST_F(CaixasWin32, EscapeFechaCadaCaixa) {
  if (SobWine())
    GTEST_SKIP() << "Wine's boxes do not reliably take a key sent to them (its task dialogs never); "
                    "Windows's close on Escape (TDF_ALLOW_DIALOG_CANCELLATION for the task dialogs)";
  for (const auto& c : kCaixas) {
    SCOPED_TRACE(Utf8DeUtf16(U16(c.titulo)));
    const Vista v = Mostrar(c.mostrar, u"Texto.", VK_ESCAPE);
    ASSERT_TRUE(v.abriu);
    EXPECT_TRUE(v.fechou);
  }
}

}  // namespace
}  // namespace drelvano::teste
