#pragma once
// Where the window starts on the screen.

#include <windows.h>

namespace drelvano {

// Where a window whose frame is `tamanho` starts: centred on the monitor
// `tela`, then, on each axis, kept on `trabalho` (the monitor's work area,
// without the taskbar) where it fits there, and else put at the work area's
// left or top edge, so that its title bar, with the system menu, lies on the
// screen.
POINT PosicaoInicial(SIZE tamanho, const RECT& tela, const RECT& trabalho);

// Moves `janela`, not resized, to its starting place on the primary monitor.
void PorNoLugarInicial(HWND janela);

}  // namespace drelvano
