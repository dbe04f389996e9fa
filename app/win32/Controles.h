#pragma once
// The window's two controls of the program's own, drawn by it: the browse
// buttons (TSpeedButton) and the bevel (TBevel).

#include <windows.h>

namespace drelvano {

inline constexpr wchar_t kClasseDoBotaoDePasta[] = L"TSpeedButton";
inline constexpr wchar_t kClasseDoChanfro[] = L"TBevel";

// Registers both window classes in the process, once; before the first
// control of either is made.
void RegistrarControles();

}  // namespace drelvano
