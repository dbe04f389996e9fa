#pragma once
// Where the window starts on the screen.

#include <windows.h>

namespace drelvano {

// Moves `janela`, not resized, to its starting place on the primary monitor,
// by the rule both windows follow (LugarInicial.h).
void PorNoLugarInicial(HWND janela);

}  // namespace drelvano
