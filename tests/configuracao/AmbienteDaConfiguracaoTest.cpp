#include "Configuracao.h"
#include "PaginaDeCodigo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace drelvano {
namespace {

Configuracao ComConteudo(const QTemporaryDir& pasta, const QByteArray& conteudo) {
  QString caminho = pasta.filePath(QStringLiteral("drelvano.ini"));
  QFile f(caminho);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(conteudo);
  return Configuracao({caminho});
}

int Pagina(const Configuracao& configuracao) {
  return AmbienteDaConfiguracao(configuracao, {}).Pagina()->Numero();
}

TEST(AmbienteDaConfiguracao, NumeroAusenteOuInvalido) {
  QTemporaryDir pasta;
  EXPECT_EQ(Pagina(ComConteudo(pasta, "[General]\nPaginaDeCodigo=28591\n")), 28591);
  EXPECT_EQ(Pagina(ComConteudo(pasta, "[General]\n")), PaginaDeCodigoDoLocal());

  // Neither stops the start: every command fails, naming the setting.
  for (const char* ruim : {"[General]\nPaginaDeCodigo=utf8\n", "[General]\nPaginaDeCodigo=99999\n"}) {
    AmbienteDeTexto ambiente = AmbienteDaConfiguracao(ComConteudo(pasta, ruim), {});
    try {
      ambiente.Pagina();
      ADD_FAILURE() << ruim;
    } catch (const ErroDePaginaDeCodigo& e) {
      EXPECT_NE(std::string(e.what()).find("PaginaDeCodigo"), std::string::npos) << e.what();
    }
  }

  EXPECT_EQ(Pagina(ComConteudo(pasta, "[General]\nPaginaDeCodigo=1252\n")), 1252);
}

}  // namespace
}  // namespace drelvano
