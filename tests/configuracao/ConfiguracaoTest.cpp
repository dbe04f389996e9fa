#include "Configuracao.h"
#include "Programa.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace drelvano {
namespace {

const QString kAoLadoDoPrograma = QString::fromStdString((PastaDoPrograma() / "drelvano.ini").string());

QString Escrever(const QTemporaryDir& pasta, const char* nome, const QByteArray& conteudo) {
  QString caminho = pasta.filePath(QString::fromLatin1(nome));
  QFile f(caminho);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(conteudo);
  return caminho;
}

TEST(Configuracao, PadroesAoLadoDoExecutavel) {
  Configuracao c({kAoLadoDoPrograma});
  EXPECT_EQ(c.Chave(kChaveArquivo), u"4062950731840627");
  EXPECT_EQ(c.Chave(kChaveAuditoria), u"8102733591026380");
  EXPECT_EQ(c.PaginaDeCodigo(), std::nullopt);
}

TEST(Configuracao, ArquivosPadraoTerminamAoLadoDoExecutavel) {
  QStringList arquivos = Configuracao::ArquivosPadrao();
  ASSERT_EQ(arquivos.size(), 2);
  EXPECT_TRUE(arquivos[0].endsWith(QStringLiteral("/Drelvano/drelvano.ini")));
  EXPECT_EQ(arquivos[1], kAoLadoDoPrograma);
}

TEST(Configuracao, ArquivoDoUsuarioSobrepoeChavePorChave) {
  QTemporaryDir pasta;
  QString usuario = Escrever(pasta, "drelvano.ini", "[General]\nChaveArquivo=123\nPaginaDeCodigo=1252\n");
  Configuracao c({usuario, kAoLadoDoPrograma});
  EXPECT_EQ(c.Chave(kChaveArquivo), u"123");
  EXPECT_EQ(c.Chave(kChaveAuditoria), u"8102733591026380");
  EXPECT_EQ(c.PaginaDeCodigo(), 1252);
}

TEST(Configuracao, ArquivoAusenteEIgnorado) {
  QTemporaryDir pasta;
  Configuracao c({pasta.filePath(QStringLiteral("nao-existe.ini")), kAoLadoDoPrograma});
  EXPECT_EQ(c.Chave(kChaveArquivo), u"4062950731840627");
}

TEST(Configuracao, ChaveVaziaOuAusenteNomeiaAConfiguracaoSemMostrarValores) {
  QTemporaryDir pasta;
  QString vazia = Escrever(pasta, "vazia.ini", "[General]\nChaveArquivo=\nChaveAuditoria=987654\n");
  for (const char* nome : {kChaveArquivo, kChaveAuditoria}) {
    // A user file with an empty value wins over the shipped default.
    Configuracao c(nome == kChaveArquivo ? QStringList{vazia, kAoLadoDoPrograma} : QStringList{});
    try {
      c.Chave(nome);
      ADD_FAILURE() << nome << " foi aceita";
    } catch (const ErroDeConfiguracao& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find(nome), std::string::npos) << msg;
      EXPECT_EQ(msg.find("4062950731840627"), std::string::npos) << msg;
      EXPECT_EQ(msg.find("987654"), std::string::npos) << msg;
    }
  }
}

TEST(Configuracao, PaginaDeCodigoInvalida) {
  QTemporaryDir pasta;
  QString ruim = Escrever(pasta, "ruim.ini", "[General]\nPaginaDeCodigo=utf8\n");
  Configuracao c({ruim});
  EXPECT_THROW(c.PaginaDeCodigo(), ErroDeConfiguracao);
}

}  // namespace
}  // namespace drelvano
