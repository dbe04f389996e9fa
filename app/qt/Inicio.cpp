#include "Inicio.h"

#include "ArquivoTexto.h"
#include "Configuracao.h"
#include "Imagens.h"

#include <QApplication>

namespace drelvano {

void PrepararAplicativo() {
  // The window has no standard streams, but no file may land on theirs.
  PrepararFluxosPadrao();
  QCoreApplication::setApplicationVersion(QStringLiteral(DRELVANO_VERSAO));
  QApplication::setWindowIcon(IconePrincipal());
}

}  // namespace drelvano
