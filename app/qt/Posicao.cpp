#include "Posicao.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace drelvano {

Posicao PosicaoDaJanela(QSize tamanho, QMargins moldura, QRect livre) {
  Posicao p;
  p.area = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, tamanho, livre).topLeft();
  const QPoint canto = p.area - QPoint(moldura.left(), moldura.top());
  p.moldura = QPoint(std::max(canto.x(), livre.left()), std::max(canto.y(), livre.top()));
  p.empurrada = p.moldura != canto;
  p.area = p.moldura + QPoint(moldura.left(), moldura.top());
  return p;
}

QMargins MolduraProvavel(const QWidget& janela) {
  const QFontMetrics titulo(QApplication::font("QMdiSubWindowTitleBar"));
  const int borda = std::max(1, janela.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth));
  const int barra = std::max(titulo.height() + 8, janela.style()->pixelMetric(QStyle::PM_TitleBarHeight));
  return QMargins(borda, barra + borda, borda, borda);
}

}  // namespace drelvano
