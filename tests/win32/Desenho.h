#pragma once
// A text as GDI draws it, away from any control: where its ink lies and how
// much of it there is, to hold against what a control shows.

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace drelvano::teste {

struct Tinta {
  int largura = 0;        // the formatting rectangle DT_CALCRECT gives
  int altura = 0;
  int esquerda = 0;       // the inked columns, from that rectangle's left edge
  int direita = 0;        // one past the last
  int pontos = 0;         // pixels that are not the background
  double massa = 0;       // the ink, a fully inked pixel counting 1
};

// `texto` drawn in `fonte` with the DrawText `formato` (DT_CALCRECT decides
// the rectangle; `largura` is its width for a text that wraps, 0 for one
// line), unclipped, in `cor` on `fundo`.
inline Tinta Desenhar(HFONT fonte, const std::wstring& texto, UINT formato, int largura = 0,
                      COLORREF cor = RGB(0, 0, 0), COLORREF fundo = RGB(255, 255, 255)) {
  Tinta t;
  HDC tela = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(tela);
  ::ReleaseDC(nullptr, tela);
  HGDIOBJ fonteAntiga = ::SelectObject(dc, fonte);
  RECT r{0, 0, largura, 0};
  ::DrawTextW(dc, texto.c_str(), -1, &r, formato | DT_CALCRECT);
  t.largura = r.right;
  t.altura = r.bottom;
  // Room all round for ink that runs past the rectangle.
  TEXTMETRICW m{};
  ::GetTextMetricsW(dc, &m);
  const int margem = m.tmHeight + m.tmMaxCharWidth;
  const int w = r.right + 2 * margem;
  const int h = r.bottom + 2 * margem;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP imagem = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ imagemAntiga = ::SelectObject(dc, imagem);
  HBRUSH pincel = ::CreateSolidBrush(fundo);
  RECT tudo{0, 0, w, h};
  ::FillRect(dc, &tudo, pincel);
  ::DeleteObject(pincel);
  ::SetTextColor(dc, cor);
  ::SetBkMode(dc, TRANSPARENT);
  RECT onde{margem, margem, margem + r.right, margem + r.bottom};
  ::DrawTextW(dc, texto.c_str(), -1, &onde, formato | DT_NOCLIP);
  ::GdiFlush();
  const auto* p = static_cast<const DWORD*>(bits);
  const DWORD vazio = (GetRValue(fundo) << 16) | (GetGValue(fundo) << 8) | GetBValue(fundo);
  t.esquerda = w;
  t.direita = -w;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const DWORD c = p[y * w + x] & 0xFFFFFF;
      if (c == vazio) continue;
      ++t.pontos;
      t.esquerda = std::min(t.esquerda, x - margem);
      t.direita = std::max(t.direita, x - margem + 1);
      // How far the pixel went from the background towards the ink, by green.
      const int de = GetGValue(fundo), para = GetGValue(cor);
      const int g = static_cast<int>((c >> 8) & 0xFF);
      if (de != para) t.massa += std::abs(g - de) / static_cast<double>(std::abs(para - de));
    }
  ::SelectObject(dc, imagemAntiga);
  ::SelectObject(dc, fonteAntiga);
  ::DeleteObject(imagem);
  ::DeleteDC(dc);
  return t;
}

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
