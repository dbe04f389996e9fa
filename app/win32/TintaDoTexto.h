#pragma once
// Where a text's ink lies as GDI draws it. A font's measure (DrawText's
// DT_CALCRECT, GetTextExtentPoint32) is where the next text would start, not
// where this one's pixels end: some faces draw a pixel or more past it
// (Wine's Liberation Sans at 11 pixels, for one), and a control sized to the
// measure alone cuts that ink off.

#include <windows.h>

#include <string_view>

namespace drelvano {

struct TintaDoTexto {
  // The formatting rectangle that DT_CALCRECT gives.
  int largura = 0;
  int altura = 0;
  // The inked columns, from that rectangle's left edge: the first, and one
  // past the last. Both 0 for a text with no ink.
  int esquerda = 0;
  int direita = 0;
  // The pixels that are not the background, and the amount of ink, a full
  // pixel counting 1.
  int pontos = 0;
  double massa = 0;
  // Whether the face is drawn smoothed (pixels between ink and background).
  bool suavizada = false;
};

// `texto` drawn unclipped in `fonte` with the DrawText `formato` (DT_CALCRECT
// decides the rectangle: `largura` wide for a text that wraps, 0 for one
// line), in `cor` on `fundo`.
TintaDoTexto MedirTinta(HFONT fonte, std::wstring_view texto, UINT formato, int largura = 0,
                        COLORREF cor = RGB(0, 0, 0), COLORREF fundo = RGB(255, 255, 255));

}  // namespace drelvano
