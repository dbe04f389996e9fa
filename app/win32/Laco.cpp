#include "untDescriptografar.h"

#include "Comandos.h"
#include "Progresso.h"

#include <shellapi.h>

#include <optional>

namespace drelvano {

void TForm1::RodarEnquanto(const LacoDeEspera& laco) {
  const LacoDeEspera* anterior = laco_;
  laco_ = &laco;
  ::SetTimer(Handle, kTempoDoLaco, static_cast<UINT>(kIntervaloDoProgresso.count()), nullptr);
  // GetMessage also delivers what other threads send (a close from the
  // taskbar, the desktop's pings), so the window never counts as hung. A
  // WM_QUIT that comes meanwhile is kept for the program's own loop: the
  // command still has to end here.
  std::optional<int> sair;
  MSG mensagem;
  while (!laco.terminou()) {
    const BOOL obtida = ::GetMessageW(&mensagem, nullptr, 0, 0);
    if (obtida == -1) break;
    if (obtida == 0) {
      sair = static_cast<int>(mensagem.wParam);
      continue;
    }
    if (DescartarEntrada(mensagem)) continue;
    ::TranslateMessage(&mensagem);
    ::DispatchMessageW(&mensagem);
  }
  if (Handle) ::KillTimer(Handle, kTempoDoLaco);
  laco_ = anterior;
  if (sair) ::PostQuitMessage(*sair);
}

void TForm1::Acordar() {
  // From the command's thread; a posted message is also dispatched by the
  // loop of a box that is open meanwhile.
  ::PostMessageW(Handle, kMensagemDeAcordar, 0, 0);
}

bool TForm1::DescartarEntrada(MSG& mensagem) {
  if (!mensagem.hwnd || (mensagem.hwnd != Handle && !::IsChild(Handle, mensagem.hwnd))) return false;
  switch (mensagem.message) {
    case WM_KEYDOWN:
      // Escape asks whether to stop; a held one asks once.
      if (mensagem.wParam == VK_ESCAPE && !(mensagem.lParam & (LPARAM{1} << 30)) && laco_)
        laco_->interromper(false);
      return true;
    case WM_KEYUP:
    case WM_CHAR:
    case WM_DEADCHAR:
    case WM_UNICHAR:
    case WM_IME_CHAR:
    case WM_IME_KEYDOWN:
    case WM_IME_KEYUP:
      return true;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_SYSDEADCHAR:
      // The system's keys go to the window itself, never to a control (Alt+
      // Backspace would undo in a field): Alt+F4 still asks to close, Alt+
      // Space still opens the system menu.
      mensagem.hwnd = Handle;
      return false;
    case WM_DROPFILES:
      // Refused, and freed as every drop is.
      ::DragFinish(reinterpret_cast<HDROP>(mensagem.wParam));
      return true;
    default:
      break;
  }
  // The client area's mouse, wheel included; the frame's (WM_NC*) goes on,
  // so the window moves, minimises and shows its system menu.
  return mensagem.message >= WM_MOUSEFIRST && mensagem.message <= WM_MOUSELAST;
}

}  // namespace drelvano
