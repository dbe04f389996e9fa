#include "Inicio.h"

#include "ArquivoTexto.h"
#include "Configuracao.h"
#include "Imagens.h"

#include <QApplication>

namespace drelvano {

void PrepararAplicativo() {
  DeclararSemFluxosPadrao();
  AplicarPaginaDeCodigo();
  QCoreApplication::setApplicationVersion(QStringLiteral(DRELVANO_VERSAO));
  QApplication::setWindowIcon(IconePrincipal());
}

}  // namespace drelvano
