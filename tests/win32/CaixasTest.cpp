// The boxes as the system shows them (no recorder): answered by a second
// thread with Enter or Escape, the way a person closes them.

#include "Esperar.h"
#include "Janela.h"
#include "Wine.h"

#include <atomic>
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

// A message-only window of the boxes' thread. A box's loop handles that
// thread's posted messages in the order they were posted, so once the one
// posted here after the keys has been handled, so have the keys.
class Marco {
 public:
  Marco() {
    static const ATOM classe = [] {
      WNDCLASSW c{};
      c.lpfnWndProc = Procedimento;
      c.hInstance = ::GetModuleHandleW(nullptr);
      c.lpszClassName = L"drelvano-teste-marco";
      return ::RegisterClassW(&c);
    }();
    janela_ = ::CreateWindowExW(0, MAKEINTATOM(classe), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                ::GetModuleHandleW(nullptr), this);
  }
  ~Marco() { ::DestroyWindow(janela_); }
  Marco(const Marco&) = delete;
  Marco& operator=(const Marco&) = delete;

  void Postar() {
    atendido_ = false;
    ::PostMessageW(janela_, WM_APP, 0, 0);
  }
  bool Atendido() const { return atendido_; }

 private:
  static LRESULT CALLBACK Procedimento(HWND janela, UINT mensagem, WPARAM w, LPARAM l) {
    if (mensagem == WM_NCCREATE)
      ::SetWindowLongPtrW(janela, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
    if (mensagem == WM_APP) {
      reinterpret_cast<Marco*>(::GetWindowLongPtrW(janela, GWLP_USERDATA))->atendido_ = true;
      return 0;
    }
    return ::DefWindowProcW(janela, mensagem, w, l);
  }

  HWND janela_ = nullptr;
  std::atomic<bool> atendido_ = false;
};

// From a second thread: the box of the thread `linha` once it shows, read,
// then answered with `tecla` where it has put the focus.
void Observar(DWORD linha, WPARAM tecla, Marco& marco, Vista& vista) {
  HWND caixa = nullptr;
  if (!Esperar([&] { return (caixa = DialogoVisivelDoProcesso()) != nullptr; })) return;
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
  Esperar([&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!::GetGUIThreadInfo(linha, &info) || !info.hwndFocus) return false;
    if (info.hwndFocus != caixa && !::IsChild(caixa, info.hwndFocus)) return false;
    foco = info.hwndFocus;
    return true;
  });
  ::PostMessageW(foco, WM_KEYDOWN, tecla, 0x00010001);
  ::PostMessageW(foco, WM_KEYUP, tecla, static_cast<LPARAM>(0xC0010001u));
  marco.Postar();
  // Windows closes the box on the key. Wine may leave it open: there the
  // wait ends once the box's loop has handled the keys.
  const bool podeFicar = SobWine();
  Esperar([&] { return !::IsWindow(caixa) || (podeFicar && marco.Atendido()); });
  vista.fechou = !::IsWindow(caixa);
  // A box the key did not close must not leave the test waiting.
  if (!vista.fechou) ::PostMessageW(caixa, WM_COMMAND, IDOK, 0);
}

class CaixasWin32 : public JanelaTeste {
 protected:
  Vista Mostrar(void (*mostrar)(const std::u16string&), const std::u16string& texto, WPARAM tecla) {
    Caixas::Gravar(nullptr);
    ::SetForegroundWindow(janela.Handle);
    Processar();
    Vista vista;
    Marco marco;
    std::thread observador(Observar, ::GetCurrentThreadId(), tecla, std::ref(marco), std::ref(vista));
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
  Marco marco;
  std::vector<HWND> comMolduraNaCaixa;
  std::thread observador([&, linha = ::GetCurrentThreadId()] {
    Esperar([] { return DialogoVisivelDoProcesso() != nullptr; });
    comMolduraNaCaixa = comMoldura();
    Observar(linha, VK_RETURN, marco, vista);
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
