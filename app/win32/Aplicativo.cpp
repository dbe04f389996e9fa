#include "Aplicativo.h"

#include "BarraDeTarefas.h"
#include "Caixas.h"
#include "Controles.h"

#include <objbase.h>

#include <utility>

namespace drelvano {

namespace {

constexpr wchar_t kClasseDoAplicativo[] = L"TApplication";

LRESULT CALLBACK ProcedimentoDoAplicativo(HWND janela, UINT mensagem, WPARAM w, LPARAM l) {
  auto* aplicativo = reinterpret_cast<TApplication*>(::GetWindowLongPtrW(janela, GWLP_USERDATA));
  // This window has the taskbar button; the main window shows the progress
  // on it.
  if (mensagem == BarraDeTarefas::MensagemDoBotao() && mensagem != 0) {
    if (aplicativo && aplicativo->JanelaPrincipal) ::SendMessageW(aplicativo->JanelaPrincipal, mensagem, w, l);
    return 0;
  }
  switch (mensagem) {
    case WM_NCCREATE:
      ::SetWindowLongPtrW(janela, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
      break;
    case WM_SYSCOMMAND:
      if ((w & 0xFFF0) != SC_CLOSE) break;
      [[fallthrough]];
    case WM_CLOSE:
      // Close on the taskbar button is the main window's to take: the
      // system's own handling would destroy this window and the main window
      // with it, even under a running command.
      if (aplicativo && aplicativo->JanelaPrincipal) ::SendMessageW(aplicativo->JanelaPrincipal, WM_CLOSE, 0, 0);
      return 0;
    case WM_SIZE:
      // Started minimised, the main window has not been shown yet: it
      // comes with the application's first restore, and takes the
      // activation this window got before it was there.
      if (w == SIZE_RESTORED && aplicativo && aplicativo->JanelaPrincipal &&
          !::IsWindowVisible(aplicativo->JanelaPrincipal)) {
        ::ShowWindow(aplicativo->JanelaPrincipal, SW_SHOW);
        ::SetActiveWindow(aplicativo->JanelaPrincipal);
      }
      break;
    case WM_ACTIVATE:
      // Activated through the taskbar button: the main window, or the box
      // that is open over it, takes the activation.
      if (LOWORD(w) != WA_INACTIVE) {
        HWND ultima = ::GetLastActivePopup(janela);
        // None active yet (started minimised): the main window, once shown.
        if (ultima == janela && aplicativo && aplicativo->JanelaPrincipal &&
            ::IsWindowVisible(aplicativo->JanelaPrincipal))
          ultima = aplicativo->JanelaPrincipal;
        if (ultima && ultima != janela && ::IsWindowEnabled(ultima)) ::SetActiveWindow(ultima);
      }
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(janela, mensagem, w, l);
}

void RegistrarClasses() {
  RegistrarControles();
  static const bool registrada = [] {
    WNDCLASSEXW classe{};
    classe.cbSize = sizeof classe;
    classe.lpfnWndProc = ProcedimentoDoAplicativo;
    classe.hInstance = Instancia();
    classe.hIcon = IconePrincipal();
    classe.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    classe.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    classe.lpszClassName = kClasseDoAplicativo;
    return ::RegisterClassExW(&classe) != 0;
  }();
  (void)registrada;
}

}  // namespace

namespace {
thread_local bool comPedido = false;
thread_local HRESULT comIniciado = E_FAIL;
}  // namespace

void PrepararCom() {
  if (std::exchange(comPedido, true)) return;
  comIniciado = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
}

void EncerrarCom() {
  if (comPedido && SUCCEEDED(comIniciado)) ::CoUninitialize();
  comPedido = false;
  comIniciado = E_FAIL;
}

HICON IconePrincipal() {
  return static_cast<HICON>(::LoadImageW(Instancia(), L"MAINICON", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

TApplication::TApplication() {
  RegistrarClasses();
  const std::wstring titulo = Largo(TituloDoAplicativo());
  // A window of no size at the screen's centre: only its taskbar button
  // shows.
  Handle = ::CreateWindowExW(0, kClasseDoAplicativo, titulo.c_str(),
                             WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                             ::GetSystemMetrics(SM_CXSCREEN) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                             nullptr, Instancia(), this);
  if (Handle) {
    BarraDeTarefas::AceitarMensagemDoBotao(Handle);
    ::SendMessageW(Handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(IconePrincipal()));
    ::SendMessageW(Handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(IconePrincipal()));
  }
}

TApplication::~TApplication() {
  if (Handle && ::IsWindow(Handle)) ::DestroyWindow(Handle);
}

}  // namespace drelvano
