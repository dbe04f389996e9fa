#pragma once
// What a control shows on the screen, to hold against its text drawn away
// from any control (TintaDoTexto.h).

#include "TintaDoTexto.h"

#include <windows.h>

#include <string>

namespace drelvano::teste {

// The pixels of `controle`'s client area as it shows them now that are not
// `fundo`.
inline int PontosNaTela(HWND controle, COLORREF fundo) {
  RECT area;
  ::GetClientRect(controle, &area);
  HDC origem = ::GetDC(controle);
  HDC dc = ::CreateCompatibleDC(origem);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = area.right;
  info.bmiHeader.biHeight = -area.bottom;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP imagem = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ antiga = ::SelectObject(dc, imagem);
  ::BitBlt(dc, 0, 0, area.right, area.bottom, origem, 0, 0, SRCCOPY);
  ::GdiFlush();
  const auto* p = static_cast<const DWORD*>(bits);
  const DWORD vazio = (GetRValue(fundo) << 16) | (GetGValue(fundo) << 8) | GetBValue(fundo);
  int pontos = 0;
  for (LONG i = 0; i < area.right * area.bottom; ++i)
    if ((p[i] & 0xFFFFFF) != vazio) ++pontos;
  ::SelectObject(dc, antiga);
  ::DeleteObject(imagem);
  ::DeleteDC(dc);
  ::ReleaseDC(controle, origem);
  return pontos;
}

inline HFONT FonteDoControle(HWND controle) {
  return reinterpret_cast<HFONT>(::SendMessageW(controle, WM_GETFONT, 0, 0));
}

}  // namespace drelvano::teste
