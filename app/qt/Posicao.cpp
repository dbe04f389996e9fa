#include "Posicao.h"

#include "LugarInicial.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace drelvano {

Posicao PosicaoDaJanela(QSize tamanho, QMargins moldura, QRect tela, QRect livre) {
  auto retangulo = [](const QRect& r) { return Retangulo{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; };
  const Ponto canto = LugarInicial(tamanho.width() + moldura.left() + moldura.right(),
                                   tamanho.height() + moldura.top() + moldura.bottom(), retangulo(tela),
                                   retangulo(livre));
  Posicao p;
  p.moldura = QPoint(canto.x, canto.y);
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
