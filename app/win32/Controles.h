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

// What a control's accessible object says otherwise than the system's
// standard object of its window: 0 and nullptr leave the system's.
struct AjusteAcessivel {
  long papel = 0;
  const wchar_t* nome = nullptr;
  // The description is the window text, which the control does not paint.
  bool descricaoNoTexto = false;
};

// A control's answer to WM_GETOBJECT: for OBJID_CLIENT, the system's
// standard object of `controle` with `ajuste`, in `resultado`; false for any
// other object, which the control leaves to the system.
bool ResponderObjetoAcessivel(HWND controle, WPARAM w, LPARAM l, const AjusteAcessivel& ajuste, LRESULT& resultado);

}  // namespace drelvano
