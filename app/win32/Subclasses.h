#pragma once
// What the window adds to the system's controls by subclassing them.

#include <windows.h>

namespace drelvano {

// A label whose text draws `sobra` pixels past its measure (the subclass's
// data): painted as the system paints SS_RIGHT, with its ink ending at the
// right edge instead of being cut off.
LRESULT CALLBACK PintarRotulo(HWND rotulo, UINT mensagem, WPARAM w, LPARAM l, UINT_PTR id, DWORD_PTR sobra);

}  // namespace drelvano
