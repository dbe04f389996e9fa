// drelvano-cli driven as a separate process: streams, exit codes, piping.

#include "Cifra.h"
#include "Programa.h"
#include "Zlib.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace drelvano {
namespace {

struct Saida {
  int codigo = -1;
  QByteArray out;
  QByteArray err;
};

class Cli : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta_.isValid());
    ASSERT_TRUE(QDir().mkpath(Caminho("config")));
    // The developer's own settings stay out; the shipped ones beside the
    // executable are read.
    ambiente_.insert(QStringLiteral("XDG_CONFIG_HOME"), Caminho("config"));
    ambiente_.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  }

  QString Caminho(const QString& nome) const { return pasta_.filePath(nome); }
  QString Caminho(const char* nome) const { return Caminho(QString::fromUtf8(nome)); }

  static void Escrever(const QString& caminho, const QByteArray& conteudo) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
  }
  static QByteArray Ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
  }

  Saida Rodar(const QStringList& args, const QByteArray& entrada = {},
              const QString& diretorio = {}) {
    QProcess p;
    p.setProcessEnvironment(ambiente_);
    if (!diretorio.isEmpty()) p.setWorkingDirectory(diretorio);
    p.start(QString::fromStdString((PastaDoPrograma() / "drelvano-cli").string()), args);
    EXPECT_TRUE(p.waitForStarted());
    p.write(entrada);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
  }

  // The lines enciphered with `chave`, each followed by CR LF (UTF-8).
  static QByteArray Cifrado(const QStringList& linhas, const std::u16string& chave) {
    QByteArray r;
    for (const QString& l : linhas)
      r += QString::fromStdU16String(CriptografarTexto(l.toStdU16String(), chave)).toUtf8() + "\r\n";
    return r;
  }

  static QByteArray Compactar(const QByteArray& dados) {
    return QByteArray::fromStdString(teste::Deflate(dados.toStdString()));
  }

  QTemporaryDir pasta_;
  QProcessEnvironment ambiente_ = QProcessEnvironment::systemEnvironment();
};

const std::u16string kChave = u"4062950731840627";
const QStringList kLinhas = {QStringLiteral("Primeira linha"), QString(), QStringLiteral("ação e coração")};

TEST_F(Cli, CriptografarEDescriptografarArquivos) {
  Escrever(Caminho("original.txt"), "Primeira linha\n\nação e coração");
  Saida s = Rodar({"criptografar", Caminho("original.txt"), Caminho("cifrado.txt")});
  EXPECT_EQ(s.codigo, 0);
  EXPECT_EQ(s.out, "Arquivo Criptografado.\n");
  EXPECT_EQ(s.err, "");
  EXPECT_EQ(Ler(Caminho("cifrado.txt")), Cifrado(kLinhas, kChave));

  s = Rodar({"descriptografar", Caminho("cifrado.txt"), Caminho("decifrado.txt")});
  EXPECT_EQ(s.codigo, 0);
  EXPECT_EQ(s.out, "Arquivo Descriptografado.\n");
  EXPECT_EQ(Ler(Caminho("decifrado.txt")), "Primeira linha\r\n\r\nação e coração\r\n");
}

// With the data on standard output, the success message goes to standard
// error so that the two never mix.
TEST_F(Cli, DaEntradaPadraoParaASaidaPadrao) {
  for (const QString& vazio : {QStringLiteral("-"), QString()}) {
    Saida s = Rodar({"criptografar", vazio, vazio}, "Primeira linha\r\n\r\nação e coração\r\n");
    EXPECT_EQ(s.codigo, 0);
    EXPECT_EQ(s.out, Cifrado(kLinhas, kChave));
    EXPECT_EQ(s.err, "Arquivo Criptografado.\n");

    Saida volta = Rodar({"descriptografar", vazio, vazio}, s.out);
    EXPECT_EQ(volta.codigo, 0);
    EXPECT_EQ(volta.out, "Primeira linha\r\n\r\nação e coração\r\n");
    EXPECT_EQ(volta.err, "Arquivo Descriptografado.\n");
  }
  // Reading a file to standard output: the message still stays off the data.
  Escrever(Caminho("original.txt"), "x\n");
  Saida s = Rodar({"criptografar", Caminho("original.txt"), "-"});
  EXPECT_EQ(s.out, Cifrado({QStringLiteral("x")}, kChave));
  EXPECT_EQ(s.err, "Arquivo Criptografado.\n");
}

TEST_F(Cli, FalhasVaoParaOErroComPontoFinal) {
  Escrever(Caminho("resultado.txt"), "intacto");
  const struct {
    QStringList args;
    QByteArray err;
  } casos[] = {
      {{"criptografar", Caminho("falta.txt"), Caminho("resultado.txt")}, "The specified file was not found.\n"},
      {{"descriptografar", Caminho("resultado.txt"), Caminho("resultado.txt")}, "I/O error 32.\n"},
      {{"criptografar", Caminho("resultado.txt"), pasta_.path()}, "File access denied.\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.err.toStdString());
    Saida s = Rodar(c.args);
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.out, "");
    EXPECT_EQ(s.err, c.err);
  }
  EXPECT_EQ(Ler(Caminho("resultado.txt")), "intacto");
}

TEST_F(Cli, ConfiguracaoDeUmArquivoSo) {
  Escrever(Caminho("propria.ini"), "[General]\nChaveArquivo=ABC\n");
  Escrever(Caminho("original.txt"), "abc\n");
  Saida s = Rodar({"--configuracao", Caminho("propria.ini"), "criptografar", Caminho("original.txt"), "-"});
  EXPECT_EQ(s.codigo, 0);
  EXPECT_EQ(s.out, Cifrado({QStringLiteral("abc")}, u"ABC"));

  // That file alone: the shipped audit key is not looked at, and the missing
  // setting is named, never a key's value.
  Escrever(Caminho("auditoria.txt"), "12345678\r\n");
  s = Rodar({"--configuracao", Caminho("propria.ini"), "auditoria", Caminho("auditoria.txt")});
  EXPECT_EQ(s.codigo, 1);
  EXPECT_TRUE(s.err.contains("ChaveAuditoria")) << s.err.toStdString();
  EXPECT_FALSE(s.err.contains("ABC"));

  s = Rodar({"--configuracao", Caminho("nao-existe.ini"), "auditoria", Caminho("auditoria.txt")});
  EXPECT_EQ(s.codigo, 1);
  EXPECT_NE(s.err, "");
}

TEST_F(Cli, ArquivoDoUsuarioSobrepoeOPadrao) {
  ASSERT_TRUE(QDir().mkpath(Caminho("config/Drelvano")));
  Escrever(Caminho("config/Drelvano/drelvano.ini"), "[General]\nChaveArquivo=Z\n");
  Saida s = Rodar({"criptografar", "-", "-"}, "a\n");
  EXPECT_EQ(s.out, Cifrado({QStringLiteral("a")}, u"Z"));
}

TEST_F(Cli, Auditoria) {
  const std::u16string chave = u"8102733591026380";
  auto arquivo = [&](const std::u16string& texto) {
    Escrever(Caminho("auditoria.txt"), QString::fromStdU16String(CriptografarTexto(texto, chave)).toUtf8() + "\r\n");
    return Caminho("auditoria.txt");
  };
  Saida s = Rodar({"auditoria", arquivo(u"12345678")});
  EXPECT_EQ(s.codigo, 0);
  EXPECT_EQ(s.out, "Valor: 123,456.78\n");
  EXPECT_EQ(s.err, "");

  // Separators from LC_NUMERIC.
  ambiente_.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8"));
  s = Rodar({"auditoria", arquivo(u"-0000005")});
  EXPECT_EQ(s.out, "Valor: -0,05\n");

  const struct {
    QString caminho;
    QByteArray err;
  } avisos[] = {
      {Caminho("falta.txt"), "Arquivo não encontrado.\n"},
      {arquivo(u"1234567"), "A linha do arquivo não está no padrão.\n"},
  };
  for (const auto& a : avisos) {
    s = Rodar({"auditoria", a.caminho});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.out, "");
    EXPECT_EQ(s.err, a.err);
  }
}

TEST_F(Cli, DescompactarListaCadaEntrada) {
  ASSERT_TRUE(QDir().mkpath(Caminho("z")));
  Escrever(Caminho("z/a.COMPACTADO1"), Compactar("um"));
  Escrever(Caminho("z/b.COMPACTADO2"), Compactar("dois"));
  Saida s = Rodar({"descompactar", Caminho("z")});
  EXPECT_EQ(s.codigo, 0);
  EXPECT_EQ(s.out,
            "a.COMPACTADO1 -> a_1.txt\nArquivo descompactado com sucesso.\n"
            "b.COMPACTADO2 -> b_2.txt\nArquivo descompactado com sucesso.\n");
  EXPECT_EQ(Ler(Caminho("z/a_1.txt")), "um");
  EXPECT_EQ(Ler(Caminho("z/b_2.txt")), "dois");

  // Without a folder: the current directory. A failed entry fails the run.
  Escrever(Caminho("z/b.COMPACTADO2"), "não é zlib");
  s = Rodar({"descompactar"}, {}, Caminho("z"));
  EXPECT_EQ(s.codigo, 1);
  EXPECT_EQ(s.out, "a.COMPACTADO1 -> a_1.txt\nArquivo descompactado com sucesso.\nb.COMPACTADO2: falhou\n");

  // Nothing found is no failure; a missing folder is.
  ASSERT_TRUE(QDir().mkpath(Caminho("vazia")));
  s = Rodar({"descompactar", Caminho("vazia")});
  EXPECT_EQ(s.codigo, 0);
  EXPECT_EQ(s.out, "");
  s = Rodar({"descompactar", Caminho("nao-existe")});
  EXPECT_EQ(s.codigo, 1);
  EXPECT_NE(s.err, "");
}

TEST_F(Cli, ErrosDeUso) {
  const QStringList casos[] = {
      {},
      {"desconhecido"},
      {"--opcao", "auditoria", "x"},
      {"criptografar", "a"},
      {"criptografar", "a", "b", "c"},
      {"auditoria"},
      {"descompactar", "a", "b"},
      {"--configuracao"},
  };
  for (const QStringList& args : casos) {
    SCOPED_TRACE(args.join(' ').toStdString());
    Saida s = Rodar(args);
    EXPECT_EQ(s.codigo, 2);
    EXPECT_EQ(s.out, "");
    EXPECT_TRUE(s.err.contains("Uso:")) << s.err.toStdString();
  }
  Saida ajuda = Rodar({"--help"});
  EXPECT_EQ(ajuda.codigo, 0);
  EXPECT_TRUE(ajuda.out.contains("Uso:"));
  Saida versao = Rodar({"--version"});
  EXPECT_EQ(versao.codigo, 0);
  EXPECT_TRUE(versao.out.startsWith("drelvano-cli "));
}

}  // namespace
}  // namespace drelvano
