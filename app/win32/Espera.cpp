#include "untDescriptografar.h"

namespace drelvano {

void TForm1::MostrarEspera(bool ativa) {
  if (ativa == espera_) return;
  espera_ = ativa;
  if (ativa) {
    // The cursor of this thread's input: shown whenever the pointer is over
    // the window, though no message is read until the command ends. A move
    // of the mouse that is read meanwhile (a box's own loop) keeps it, as
    // WM_SETCURSOR says so below.
    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    return;
  }
  // Back to what lies under the pointer (the I-beam over a field), as the
  // next move of the mouse would set it: the same WM_SETCURSOR.
  POINT ponto;
  HWND sob = ::GetCursorPos(&ponto) ? ::WindowFromPoint(ponto) : nullptr;
  if (sob && ::GetWindowThreadProcessId(sob, nullptr) == ::GetCurrentThreadId()) {
    const LPARAM onde = MAKELPARAM(static_cast<WORD>(ponto.x), static_cast<WORD>(ponto.y));
    LRESULT teste = ::SendMessageW(sob, WM_NCHITTEST, 0, onde);
    // The bevel lets the mouse through to the window beneath it.
    while (teste == HTTRANSPARENT && (::GetWindowLongW(sob, GWL_STYLE) & WS_CHILD)) {
      sob = ::GetParent(sob);
      teste = ::SendMessageW(sob, WM_NCHITTEST, 0, onde);
    }
    ::SendMessageW(sob, WM_SETCURSOR, reinterpret_cast<WPARAM>(sob), MAKELPARAM(teste, WM_MOUSEMOVE));
    return;
  }
  // Over no window of this thread: the arrow, until a window sets its own.
  ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
}

}  // namespace drelvano
