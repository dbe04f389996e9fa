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
  bool operator==(const Posicao&) const = default;
};

// Where a window whose client area is `tamanho`, `moldura` around it, starts
// on the screen `tela` whose free area (without panels) is `livre`: its frame
// placed by the rule both windows follow (LugarInicial.h).
Posicao PosicaoDaJanela(QSize tamanho, QMargins moldura, QRect tela, QRect livre);

// The frame a window manager will likely draw around `janela`, before it has
// drawn any: a title bar of the title font, thin borders.
QMargins MolduraProvavel(const QWidget& janela);

}  // namespace drelvano
