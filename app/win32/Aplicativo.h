#pragma once
// The application: its hidden owner window, which bears the title and
// MAINICON and owns the taskbar button, and what every window of the
// program takes from it.

#include <windows.h>

#include <string>
#include <string_view>

namespace drelvano {

// The module every window class of the program is registered in.
inline HINSTANCE Instancia() { return ::GetModuleHandleW(nullptr); }

// MAINICON, shared: never to be destroyed.
HICON IconePrincipal();

// COM on the window's thread, a single-threaded apartment, begun on first
// use (the file dialog, the taskbar button, a screen reader's request): the
// window's start has no need of it. Safe to call again.
void PrepararCom();
// Ends what PrepararCom began on this thread, if it did.
void EncerrarCom();

// A text as the wide-character calls take it.
inline std::wstring Largo(std::u16string_view texto) { return std::wstring(texto.begin(), texto.end()); }

// The application's hidden owner window: it bears the application title and
// MAINICON and owns the taskbar button, so the main window has none.
class TApplication {
 public:
  TApplication();
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  HWND Handle;
  // The main window, told to close when the taskbar button's Close is used
  // (it refuses while a box is open over it).
  HWND JanelaPrincipal = nullptr;
};

}  // namespace drelvano
