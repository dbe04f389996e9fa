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

int PaginaAtual() { return ConversorAtual()->Numero(); }

TEST(AplicarPaginaDeCodigo, NumeroAusenteOuInvalido) {
  QTemporaryDir pasta;
  AplicarPaginaDeCodigo(ComConteudo(pasta, "[General]\nPaginaDeCodigo=28591\n"));
  EXPECT_EQ(PaginaAtual(), 28591);

  AplicarPaginaDeCodigo(ComConteudo(pasta, "[General]\n"));
  EXPECT_EQ(PaginaAtual(), PaginaDeCodigoDoLocal());

  // Neither stops the start: the first command fails, naming the setting.
  for (const char* ruim : {"[General]\nPaginaDeCodigo=utf8\n", "[General]\nPaginaDeCodigo=99999\n"}) {
    EXPECT_NO_THROW(AplicarPaginaDeCodigo(ComConteudo(pasta, ruim)));
    try {
      ConversorAtual();
      ADD_FAILURE() << ruim;
    } catch (const ErroDePaginaDeCodigo& e) {
      EXPECT_NE(std::string(e.what()).find("PaginaDeCodigo"), std::string::npos) << e.what();
    }
  }

  AplicarPaginaDeCodigo(ComConteudo(pasta, "[General]\nPaginaDeCodigo=1252\n"));
  EXPECT_EQ(PaginaAtual(), 1252);
}

}  // namespace
}  // namespace drelvano
