// Utilitário de Drelvano on Windows: the window and its message loop. No
// command line is read; only the show state it is started with.

#include "Caixas.h"
#include "FluxosETravas.h"
#include "Processo.h"
#include "Texto.h"
#include "untDescriptografar.h"
#include "vetores/Vetores.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int nCmdShow) {
  // COM (the file dialog, the taskbar button) begins on first use, on this,
  // the one thread: PrepararCom.
  INITCOMMONCONTROLSEX controles{sizeof controles, ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controles);
  drelvano::PrepararSinais();
  // The window has no standard streams, but no file may land on theirs.
  drelvano::PrepararFluxosPadrao();
  // A level of vectors forced in DRELVANO_VETORES that cannot stand: the
  // error report, and no window.
  if (const std::string& recusa = drelvano::VetoresDoAmbiente().recusa; !recusa.empty()) {
    drelvano::Caixas::Erro(drelvano::Utf16DeUtf8(recusa).value_or(u"DRELVANO_VETORES"));
    return 1;
  }

  int codigo = 0;
  {
    drelvano::TApplication aplicativo;
    drelvano::TForm1 Form1(aplicativo.Handle);
    Form1.Principal = true;
    aplicativo.JanelaPrincipal = Form1.Handle;
    if (!Form1.Handle) return 1;
    // As the starting program asks (STARTUPINFO's show state: `start /min`,
    // `start /max`, a shortcut's "Run").
    Form1.Mostrar(nCmdShow);
    // Closing the window (Sair, the close button, Alt+F4, the system menu)
    // ends the loop with 0.
    MSG mensagem;
    BOOL obtida;
    while ((obtida = ::GetMessageW(&mensagem, nullptr, 0, 0)) != 0) {
      if (obtida == -1) break;
      if (Form1.TratarMensagem(mensagem)) continue;
      ::TranslateMessage(&mensagem);
      ::DispatchMessageW(&mensagem);
    }
    if (obtida != -1) codigo = static_cast<int>(mensagem.wParam);
  }
  drelvano::EncerrarCom();
  return codigo;
}
