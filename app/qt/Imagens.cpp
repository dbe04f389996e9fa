#include "Imagens.h"

#include <QBitmap>
#include <QImage>

// Q_INIT_RESOURCE must be used outside any namespace. The resources live in a
// static library, whose object would otherwise be left out by the linker.
static void RegistrarRecursosDaJanela() { Q_INIT_RESOURCE(imagens); }

namespace drelvano {

void RegistrarImagens() {
  static const bool registradas = (RegistrarRecursosDaJanela(), true);
  (void)registradas;
}

QPixmap FiguraDaPasta() {
  RegistrarImagens();
  const QImage figura(kArquivoDaPasta);
  if (figura.isNull()) return {};
  QPixmap pixmap = QPixmap::fromImage(figura);
  const QRgb fundo = figura.pixel(0, figura.height() - 1);
  pixmap.setMask(QBitmap::fromImage(figura.createMaskFromColor(fundo, Qt::MaskInColor)));
  return pixmap;
}

QIcon IconePrincipal() {
  RegistrarImagens();
  return QIcon(kArquivoDoIcone);
}

}  // namespace drelvano
