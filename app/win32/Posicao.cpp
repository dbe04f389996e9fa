#include "Posicao.h"

#include "LugarInicial.h"

namespace drelvano {

void PorNoLugarInicial(HWND janela) {
  // The primary monitor, whose top-left is (0, 0).
  RECT r;
  ::GetWindowRect(janela, &r);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
    monitor.rcMonitor = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &monitor.rcWork, 0)) monitor.rcWork = monitor.rcMonitor;
  }
  auto retangulo = [](const RECT& e) {
    return Retangulo{static_cast<int>(e.left), static_cast<int>(e.top), static_cast<int>(e.right),
                     static_cast<int>(e.bottom)};
  };
  const Ponto p = LugarInicial(static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top),
                               retangulo(monitor.rcMonitor), retangulo(monitor.rcWork));
  ::SetWindowPos(janela, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace drelvano
