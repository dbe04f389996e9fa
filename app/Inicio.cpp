#include "Inicio.h"

#include "ArquivoTexto.h"
#include "Imagens.h"

#include <QApplication>

namespace drelvano {

void PrepararAplicativo() {
  DeclararSemFluxosPadrao();
  // TODO code page from the settings
  QCoreApplication::setApplicationVersion(QStringLiteral(DRELVANO_VERSAO));
  QApplication::setWindowIcon(IconePrincipal());
}

}  // namespace drelvano
