// Closing while a box or the file dialog is open over the window: the
// taskbar's Close (sent to the application's window) and a close sent to the
// window itself only bring the box forward; once the box is answered the
// command runs to its end and the window stays.

#include "Esperar.h"
#include "Janela.h"

#include <atomic>
#include <thread>

namespace drelvano::teste {
namespace {

enum class Caixa { Aviso, Dialogo };

struct Caso {
  const char* nome;
  Caixa caixa;
  bool aoAplicativo;  // to the application's window, as the taskbar sends it
  UINT mensagem;      // WM_CLOSE, or WM_SYSCOMMAND with SC_CLOSE
};

void PrintTo(const Caso& c, std::ostream* saida) { *saida << c.nome; }

struct Visto {
  bool abriu = false;
  bool outraAFrente = false;
  bool caixaFicou = false;
  bool janelaFicou = false;
  bool caixaAFrente = false;
  bool fechou = false;
  int outrasCaixas = 0;
};

// From a second thread, while the window's thread is inside the box: another
// window takes the foreground, the close request is posted, then the box is
// answered. Any other box that shows up before `terminou` is closed and
// counted, so that no test is left waiting.
void FecharDuranteACaixa(DWORD linha, Caso caso, HWND aplicativo, HWND janela, std::wstring nome,
                         const std::atomic<bool>& terminou, Visto& visto) {
  HWND caixa = nullptr;
  HWND foco = nullptr;
  // The box once it has the focus (for the dialog, in its file name box).
  Esperar([&] {
    caixa = DialogoVisivelDoProcesso();
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!caixa || !::GetGUIThreadInfo(linha, &info) || !info.hwndFocus) return false;
    if (info.hwndFocus != caixa && !::IsChild(caixa, info.hwndFocus)) return false;
    wchar_t classe[16] = {};
    ::GetClassNameW(info.hwndFocus, classe, 16);
    if (caso.caixa == Caixa::Dialogo && std::wstring_view(classe) != L"Edit") return false;
    foco = info.hwndFocus;
    return true;
  });
  if (foco) {
    visto.abriu = true;
    // The user went to another window before using the taskbar.
    HWND outra = ::CreateWindowExW(0, L"STATIC", L"outra", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr,
                                   nullptr, nullptr);
    ::SetForegroundWindow(outra);
    visto.outraAFrente = Esperar([&] { return ::GetForegroundWindow() == outra; });

    HWND alvo = caso.aoAplicativo ? aplicativo : janela;
    if (caso.mensagem == WM_SYSCOMMAND) ::PostMessageW(alvo, WM_SYSCOMMAND, SC_CLOSE, 0);
    else ::PostMessageW(alvo, WM_CLOSE, 0, 0);
    // The box's loop has dispatched the request once a second message sent
    // after it has been answered.
    for (int i = 0; i < 2; ++i) {
      DWORD_PTR nada = 0;
      ::SendMessageTimeoutW(janela, WM_NULL, 0, 0, SMTO_NORMAL, kLimiteMs, &nada);
    }
    visto.caixaFicou = ::IsWindow(caixa) && ::IsWindowVisible(caixa);
    visto.janelaFicou = ::IsWindow(janela) != FALSE;
    visto.caixaAFrente = Esperar([&] { return ::GetForegroundWindow() == caixa; });
    ::DestroyWindow(outra);

    if (caso.caixa == Caixa::Dialogo) {
      ::SendMessageW(foco, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(nome.c_str()));
      if (HWND abrir = ::GetDlgItem(caixa, IDOK)) ::PostMessageW(abrir, BM_CLICK, 0, 0);
      else ::PostMessageW(caixa, WM_COMMAND, IDOK, 0);
    } else {
      ::PostMessageW(caixa, WM_COMMAND, IDOK, 0);
    }
    visto.fechou = Esperar([&] { return !::IsWindow(caixa); });
  }
  // Whatever else comes until then is answered, so the command ends.
  Esperar([&] {
    if (HWND outraCaixa = DialogoVisivelDoProcesso()) {
      ++visto.outrasCaixas;
      ::PostMessageW(outraCaixa, WM_COMMAND, IDOK, 0);
      Esperar([&] { return !::IsWindow(outraCaixa); });
    }
    return terminou.load();
  });
}

// The window owned by the application's window, as wWinMain makes them.
struct ComAplicativo {
  TApplication aplicativo;
};

class FecharComCaixa : protected ComAplicativo, public JanelaTeste, public testing::WithParamInterface<Caso> {
 protected:
  FecharComCaixa() : JanelaTeste(aplicativo.Handle) {
    aplicativo.JanelaPrincipal = janela.Handle;
    janela.Principal = true;
  }
  // Its end is the test's, not the end of a loop.
  void TearDown() override {
    janela.Principal = false;
    JanelaTeste::TearDown();
  }
};

TEST_P(FecharComCaixa, TrazACaixaParaAFrenteEOComandoTerminaComAJanela) {
  const Caso& caso = GetParam();
  const std::wstring nome = (pasta_ / "escolhido.txt").wstring();
  ::SetFocus(janela.Button5);
  Caixas::Gravar(nullptr);
  Visto visto;
  std::atomic<bool> terminou = false;
  std::thread ajudante(FecharDuranteACaixa, ::GetCurrentThreadId(), caso, aplicativo.Handle, janela.Handle, nome,
                       std::cref(terminou), std::ref(visto));
  // "Valor Auditoria" on an empty path: the warning, then the focus request.
  // The browse button: odAbrir, then the chosen name in the field.
  ::SendMessageW(caso.caixa == Caixa::Aviso ? janela.Button5 : janela.SpeedButton1, BM_CLICK, 0, 0);
  terminou = true;
  ajudante.join();
  Caixas::Gravar(&caixas);
  Processar();

  ASSERT_TRUE(visto.abriu);
  EXPECT_TRUE(visto.caixaFicou);
  EXPECT_TRUE(visto.janelaFicou);
  EXPECT_TRUE(visto.caixaAFrente) << "another window in front before the request: " << visto.outraAFrente;
  EXPECT_TRUE(visto.fechou);
  EXPECT_EQ(visto.outrasCaixas, 0);
  // The command ran to its end, and the window is there as before it.
  ASSERT_NE(janela.Handle, nullptr);
  if (caso.caixa == Caixa::Aviso) {
    EXPECT_EQ(::GetFocus(), janela.edOriginal);
  } else {
    EXPECT_EQ(TForm1::Texto(janela.edOriginal), U16(nome.c_str()));
  }
  EXPECT_TRUE(::IsWindowVisible(janela.Handle));
  EXPECT_TRUE(::IsWindowEnabled(janela.Handle));
  EXPECT_TRUE(::IsWindow(aplicativo.Handle));
  EXPECT_EQ(quit, -1);
}

const Caso kCasos[] = {
    {"AvisoBarraSC_CLOSE", Caixa::Aviso, true, WM_SYSCOMMAND},
    {"AvisoBarraWM_CLOSE", Caixa::Aviso, true, WM_CLOSE},
    {"AvisoJanelaSC_CLOSE", Caixa::Aviso, false, WM_SYSCOMMAND},
    {"AvisoJanelaWM_CLOSE", Caixa::Aviso, false, WM_CLOSE},
    {"DialogoBarraSC_CLOSE", Caixa::Dialogo, true, WM_SYSCOMMAND},
    {"DialogoBarraWM_CLOSE", Caixa::Dialogo, true, WM_CLOSE},
    {"DialogoJanelaSC_CLOSE", Caixa::Dialogo, false, WM_SYSCOMMAND},
    {"DialogoJanelaWM_CLOSE", Caixa::Dialogo, false, WM_CLOSE},
};

INSTANTIATE_TEST_SUITE_P(Pedidos, FecharComCaixa, testing::ValuesIn(kCasos),
                         [](const testing::TestParamInfo<Caso>& p) { return std::string(p.param.nome); });

}  // namespace
}  // namespace drelvano::teste
