#pragma once
// How wide a box must be for the window manager's title bar to show its whole
// title: one rule for the Qt and the Win32 boxes, in pixels.

#include <algorithm>

namespace drelvano {

// The least width of a box whose title is `larguraDoTitulo` pixels wide in
// the title bar's font, where a title-bar button is `ladoDoBotao` pixels
// wide. Beside the title go the window's icon and its buttons (minimise,
// maximise, close), the gaps between them and the frame: window managers
// spend up to six buttons' room there, and some draw the title larger than
// the system's font says. At most `larguraDaTela`; 0 for no title.
constexpr int LarguraParaOTitulo(int larguraDoTitulo, int ladoDoBotao, int larguraDaTela) {
  if (larguraDoTitulo <= 0) return 0;
  return std::min(larguraDoTitulo + 6 * ladoDoBotao + 16, larguraDaTela);
}

}  // namespace drelvano
