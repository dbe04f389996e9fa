#include "Inicio.h"

#include "Configuracao.h"
#include "FluxosETravas.h"
#include "Imagens.h"
#include "Processo.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace drelvano {

bool CarregarTraducoesDoQt(const QLocale& local) {
  // One translator for the whole run, owned by the application.
  static QTranslator* traducoes = nullptr;
  if (!traducoes) traducoes = new QTranslator(QCoreApplication::instance());
  QCoreApplication::removeTranslator(traducoes);
  // qtbase holds the widgets' texts; "pt_BR" falls back to "pt".
  if (!traducoes->load(local, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  return QCoreApplication::installTranslator(traducoes);
}

void PrepararAplicativo() {
  PrepararSinais();
  // The window has no standard streams, but no file may land on theirs.
  PrepararFluxosPadrao();
  QCoreApplication::setApplicationVersion(QStringLiteral(DRELVANO_VERSAO));
  QApplication::setWindowIcon(IconePrincipal());
  CarregarTraducoesDoQt(QLocale::system());
}

}  // namespace drelvano
