#pragma once
// Where the window starts on the screen.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace drelvano {

struct Posicao {
  QPoint area;     // the client area's top left corner
  QPoint moldura;  // the frame's, `moldura` margins away
  // The centred place would have put the frame's corner off the free area,
  // so the window was moved right or down onto it.
  bool empurrada = false;
  bool operator==(const Posicao&) const = default;
};

// The client area of `tamanho` centred on `livre` (the screen's area without
// panels), then moved right or down as far as needed for the corner of its
// frame, `moldura` around it, to lie on `livre`: a window larger than the
// screen keeps its title bar, with the window's menu, within reach. Only the
// axis that needs it moves; the other stays centred.
Posicao PosicaoDaJanela(QSize tamanho, QMargins moldura, QRect livre);

// The frame a window manager will likely draw around `janela`, before it has
// drawn any: a title bar of the title font, thin borders.
QMargins MolduraProvavel(const QWidget& janela);

}  // namespace drelvano
