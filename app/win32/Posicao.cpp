#include "Posicao.h"

namespace drelvano {

POINT PosicaoInicial(SIZE tamanho, const RECT& tela, const RECT& trabalho) {
  auto eixo = [](LONG comeco, LONG fim, LONG lado, LONG comecoUtil, LONG fimUtil) {
    LONG p = comeco + (fim - comeco - lado) / 2;
    if (p + lado > fimUtil) p = fimUtil - lado;
    if (p < comecoUtil) p = comecoUtil;
    return p;
  };
  return {eixo(tela.left, tela.right, tamanho.cx, trabalho.left, trabalho.right),
          eixo(tela.top, tela.bottom, tamanho.cy, trabalho.top, trabalho.bottom)};
}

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
  const POINT p = PosicaoInicial({r.right - r.left, r.bottom - r.top}, monitor.rcMonitor, monitor.rcWork);
  ::SetWindowPos(janela, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace drelvano
