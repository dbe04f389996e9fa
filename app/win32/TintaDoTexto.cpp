#include "TintaDoTexto.h"

#include <algorithm>
#include <cstdlib>

namespace drelvano {

namespace {

// A COLORREF as the bits of a 32-bit DIB section hold it.
DWORD NaImagem(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

}  // namespace

TintaDoTexto MedirTinta(HFONT fonte, std::wstring_view texto, UINT formato, int largura, COLORREF cor,
                        COLORREF fundo) {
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
  // A picture with room all round for ink that runs past the rectangle.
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
    HBRUSH pincel = ::CreateSolidBrush(fundo);
    ::FillRect(dc, &tudo, pincel);
    ::DeleteObject(pincel);
    ::SetTextColor(dc, cor);
    ::SetBkMode(dc, TRANSPARENT);
    RECT onde{margem, margem, margem + r.right, margem + r.bottom};
    ::DrawTextW(dc, texto.data(), n, &onde, formato | DT_NOCLIP);
    ::GdiFlush();
    const auto* pontos = static_cast<const DWORD*>(bits);
    const DWORD vazio = NaImagem(fundo), tinta = NaImagem(cor);
    // How far a pixel went from the background towards the ink, by green,
    // which every kind of smoothing carries.
    const int de = GetGValue(fundo), para = GetGValue(cor);
    int primeira = w, ultima = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const DWORD c = pontos[y * w + x] & 0xFFFFFF;
        if (c == vazio) continue;
        ++t.pontos;
        primeira = std::min(primeira, x);
        ultima = std::max(ultima, x);
        if (c != tinta) t.suavizada = true;
        if (de != para) t.massa += std::abs(static_cast<int>((c >> 8) & 0xFF) - de) / static_cast<double>(std::abs(para - de));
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
