#include "TintaDoTexto.h"

#include <algorithm>
#include <cstdlib>

namespace drelvano {

TintaDoTexto MedirTinta(HFONT fonte, std::wstring_view texto, UINT formato, int largura) {
  TintaDoTexto t;
  HDC tela = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(tela);
  ::ReleaseDC(nullptr, tela);
  if (!dc) return t;
  HGDIOBJ fonteAntiga = ::SelectObject(dc, fonte);
  const int n = static_cast<int>(texto.size());
  RECT r{0, 0, largura, 0};
  ::DrawTextW(dc, texto.data(), n, &r, formato | DT_CALCRECT);
  t.largura = r.right;
  t.altura = r.bottom;
  // Black on white in a picture with room all round for ink that runs past
  // the rectangle.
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
  if (imagem && bits) {
    HGDIOBJ imagemAntiga = ::SelectObject(dc, imagem);
    RECT tudo{0, 0, w, h};
    ::FillRect(dc, &tudo, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::SetBkMode(dc, TRANSPARENT);
    RECT onde{margem, margem, margem + r.right, margem + r.bottom};
    ::DrawTextW(dc, texto.data(), n, &onde, formato | DT_NOCLIP);
    ::GdiFlush();
    const auto* pontos = static_cast<const DWORD*>(bits);
    int primeira = w, ultima = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const DWORD c = pontos[y * w + x] & 0xFFFFFF;
        if (c == 0xFFFFFF) continue;
        primeira = std::min(primeira, x);
        ultima = std::max(ultima, x);
        if (c != 0) t.suavizada = true;
        // By green, which every kind of smoothing carries.
        t.massa += (255 - static_cast<int>((c >> 8) & 0xFF)) / 255.0;
      }
    if (ultima >= 0) {
      t.esquerda = primeira - margem;
      t.direita = ultima + 1 - margem;
    }
    ::SelectObject(dc, imagemAntiga);
    ::DeleteObject(imagem);
  }
  ::SelectObject(dc, fonteAntiga);
  ::DeleteDC(dc);
  return t;
}

}  // namespace drelvano
