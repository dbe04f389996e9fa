#include "Janela.h"

#include "Auditoria.h"
#include "Cifra.h"
#include "Configuracao.h"
#include "PaginaDeCodigo.h"
#include "Processo.h"
#include "Regional.h"
#include "Zlib.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <stdexcept>

namespace drelvano::teste {
namespace {

class ComandosTeste : public JanelaTeste {
 protected:
  void TearDown() override {
    QFile::remove(ArquivoDoUsuario());
    JanelaTeste::TearDown();
  }

  // The user's drelvano.ini, in the tests' own configuration folder.
  static QString ArquivoDoUsuario() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Drelvano/drelvano.ini"));
  }
  static void ConfigurarUsuario(const QByteArray& conteudo) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ArquivoDoUsuario()).path()));
    Escrever(ArquivoDoUsuario(), "[General]\n" + conteudo);
  }

  QString Caminho(const char* nome) const { return pasta.filePath(QString::fromLatin1(nome)); }

  void Clicar(QPushButton* botao, const QString& original, const QString& resultado) {
    janela.edOriginal->setText(original);
    janela.edDescript->setText(resultado);
    QTest::mouseClick(botao, Qt::LeftButton);
  }

  static QByteArray Cifrado(const QByteArray& linhas, const std::u16string& chave) {
    QByteArray saida;
    for (const QByteArray& linha : linhas.split('\n')) {
      if (linha.isEmpty()) continue;
      saida += QString::fromStdU16String(CriptografarTexto(QString::fromUtf8(linha.chopped(1)).toStdU16String(), chave))
                   .toUtf8() +
               "\r\n";
    }
    return saida;
  }

  QTemporaryDir pasta;
};

const QByteArray kTexto = "Primeira linha\r\nSegunda, com acentuação\r\n\r\núltima\r\n";

Caixas::Caixa Mensagem(const char* texto) { return {TituloDoAplicativo(), Caixas::Icone::Nenhum, QString::fromUtf8(texto)}; }
Caixas::Caixa Erro(const char* texto) { return {TituloDoAplicativo(), Caixas::Icone::Erro, QString::fromUtf8(texto)}; }

TEST_F(ComandosTeste, CriptografarEDescriptografarOsArquivosDosCampos) {
  Escrever(Caminho("original.txt"), kTexto);

  Clicar(janela.Button4, Caminho("original.txt"), Caminho("cifrado.txt"));
  EXPECT_EQ(caixas, std::vector{Mensagem("Arquivo Criptografado.")});
  // The shipped key, beside the executable.
  EXPECT_EQ(Ler(Caminho("cifrado.txt")), Cifrado(kTexto, u"4062950731840627"));

  caixas.clear();
  Clicar(janela.Button1, Caminho("cifrado.txt"), Caminho("decifrado.txt"));
  EXPECT_EQ(caixas, std::vector{Mensagem("Arquivo Descriptografado.")});
  EXPECT_EQ(Ler(Caminho("decifrado.txt")), kTexto);
  // The fields are only read.
  EXPECT_EQ(janela.edOriginal->text(), Caminho("cifrado.txt"));
  EXPECT_EQ(janela.edDescript->text(), Caminho("decifrado.txt"));
}

TEST_F(ComandosTeste, AChaveELidaACadaClique) {
  Escrever(Caminho("original.txt"), kTexto);
  ConfigurarUsuario("ChaveArquivo=ABC\n");
  Clicar(janela.Button4, Caminho("original.txt"), Caminho("um.txt"));
  ConfigurarUsuario("ChaveArquivo=xyz9\n");
  Clicar(janela.Button4, Caminho("original.txt"), Caminho("dois.txt"));
  EXPECT_EQ(caixas, (std::vector{Mensagem("Arquivo Criptografado."), Mensagem("Arquivo Criptografado.")}));
  EXPECT_EQ(Ler(Caminho("um.txt")), Cifrado(kTexto, u"ABC"));
  EXPECT_EQ(Ler(Caminho("dois.txt")), Cifrado(kTexto, u"xyz9"));
}

TEST_F(ComandosTeste, SemChaveParaAntesDeAbrirQualquerArquivo) {
  Escrever(Caminho("original.txt"), kTexto);
  ConfigurarUsuario("ChaveArquivo=\n");
  for (QPushButton* botao : {janela.Button4, janela.Button1}) {
    caixas.clear();
    Clicar(botao, Caminho("original.txt"), Caminho("resultado.txt"));
    EXPECT_EQ(caixas, std::vector{Erro("A configuração ChaveArquivo está ausente ou vazia.")});
    EXPECT_FALSE(QFileInfo::exists(Caminho("resultado.txt")));
  }
}

// A failed file step reaches the error report with the full stop added; the
// window goes on with its fields as they were, and the next click works.
TEST_F(ComandosTeste, FalhaVaiAoRelatorioEAJanelaContinua) {
  Escrever(Caminho("original.txt"), kTexto);
  Escrever(Caminho("existente.txt"), "intacto");
  const struct {
    QString original, resultado;
    const char* texto;
  } casos[] = {
      {Caminho("nao-existe.txt"), Caminho("existente.txt"), "The specified file was not found."},
      {Caminho("original.txt"), pasta.path(), "File access denied."},
      // No standard streams in the window: an empty path fails at once.
      {QString(), Caminho("vazio.txt"), "I/O error 6."},
      {Caminho("original.txt"), QString(), "I/O error 105."},
      {Caminho("original.txt"), Caminho("original.txt"), "I/O error 32."},
  };
  for (QPushButton* botao : {janela.Button4, janela.Button1}) {
    for (const auto& c : casos) {
      SCOPED_TRACE(c.texto);
      caixas.clear();
      Clicar(botao, c.original, c.resultado);
      EXPECT_EQ(caixas, std::vector{Erro(c.texto)});
      EXPECT_EQ(janela.edOriginal->text(), c.original);
      EXPECT_EQ(janela.edDescript->text(), c.resultado);
      EXPECT_TRUE(janela.isVisible());
    }
  }
  EXPECT_EQ(Ler(Caminho("existente.txt")), "intacto");
  EXPECT_EQ(Ler(Caminho("original.txt")), kTexto);

  caixas.clear();
  Clicar(janela.Button4, Caminho("original.txt"), Caminho("cifrado.txt"));
  EXPECT_EQ(caixas, std::vector{Mensagem("Arquivo Criptografado.")});
}

Caixas::Caixa Informacao(const QString& texto) {
  return {QStringLiteral("Information"), Caixas::Icone::Informacao, texto};
}
Caixas::Caixa Aviso(const char* texto) {
  return {QStringLiteral("Warning"), Caixas::Icone::Aviso, QString::fromUtf8(texto)};
}

// "Zupreta!" works in the executable's folder, not in the fields' paths.
TEST_F(ComandosTeste, ZupretaRestauraNaPastaDoPrograma) {
  const QDir programa(QString::fromStdString(PastaDoPrograma().string()));
  const QString stem = QStringLiteral("janela-%1").arg(QCoreApplication::applicationPid());
  const QByteArray conteudo = "restaurado pela janela\r\n";
  const QByteArray compactado = QByteArray::fromStdString(Deflate(conteudo.toStdString()));
  const QString um = programa.filePath(stem + QStringLiteral(".x.COMPACTADO1"));
  const QString dois = programa.filePath(stem + QStringLiteral(".COMPACTADO2"));
  Escrever(um, compactado);
  Escrever(dois, compactado);

  Clicar(janela.Button3, Caminho("nada"), QString());
  const QString sucesso = QStringLiteral("Arquivo descompactado com sucesso.");
  EXPECT_EQ(caixas, (std::vector{Informacao(sucesso), Informacao(sucesso)}));
  for (const char* sufixo : {"_1.txt", "_2.txt"}) {
    const QString restaurado = programa.filePath(stem + QString::fromLatin1(sufixo));
    EXPECT_EQ(Ler(restaurado), conteudo) << sufixo;
    QFile::remove(restaurado);
  }

  // A file of the kind that fails: its warning, no success box.
  Escrever(um, "isto nao e zlib");
  QFile::remove(dois);
  caixas.clear();
  Clicar(janela.Button3, QString(), QString());
  EXPECT_EQ(caixas, (std::vector<Caixas::Caixa>{
                        {QStringLiteral("Warning"), Caixas::Icone::Aviso,
                         QStringLiteral("Não foi possível restaurar 1 de 1 arquivo *.COMPACTADO1:\n") + stem +
                             QStringLiteral(".x.COMPACTADO1: dados danificados; ") + stem +
                             QStringLiteral("_1.txt ficou vazio.")}}));
  QFile::remove(um);
  QFile::remove(programa.filePath(stem + QStringLiteral("_1.txt")));
}

TEST_F(ComandosTeste, ValorAuditoriaDoArquivoOriginal) {
  const std::u16string chave = u"8102733591026380";
  Escrever(Caminho("auditoria.txt"),
           QString::fromStdU16String(CriptografarTexto(u"12345678", chave)).toUtf8() + "\r\n");
  const Separadores s = SeparadoresRegionais();
  const QString valor = QStringLiteral("Valor: 123") + QChar(s.milhar) + QStringLiteral("456") +
                        QChar(s.decimal) + QStringLiteral("78");

  Clicar(janela.Button5, Caminho("auditoria.txt"), QStringLiteral("ignorado"));
  EXPECT_EQ(caixas, std::vector{Informacao(valor)});

  // A missing file warns, then puts the caret in edOriginal.
  caixas.clear();
  janela.edDescript->setFocus();
  Clicar(janela.Button5, Caminho("nao-existe.txt"), QString());
  EXPECT_EQ(caixas, std::vector{Aviso("Arquivo não encontrado.")});
  EXPECT_EQ(QApplication::focusWidget(), janela.edOriginal);

  // The audit key is read at each click; a missing one is reported by name.
  caixas.clear();
  ConfigurarUsuario("ChaveAuditoria=\n");
  Clicar(janela.Button5, Caminho("auditoria.txt"), QString());
  ASSERT_EQ(caixas.size(), 1u);
  EXPECT_EQ(caixas[0].icone, Caixas::Icone::Erro);
  EXPECT_TRUE(caixas[0].texto.contains(QStringLiteral("ChaveAuditoria"))) << caixas[0].texto.toStdString();
}

// The code page of the window's files, which notes whether the wait cursor
// is up each time a command opens a file with it; `falhar` makes the opening
// fail as a file step would.
class PaginaQueObserva final : public ConversorDePagina {
 public:
  PaginaQueObserva(std::vector<bool>& espera, bool falhar)
      : ConversorDePagina(65001), real_(CriarConversor(65001)), espera_(espera), falhar_(falhar) {}
  std::unique_ptr<LeitorDePagina> NovoLeitor() override {
    Observar();
    return real_->NovoLeitor();
  }
  std::unique_ptr<EscritorDePagina> NovoEscritor() override {
    Observar();
    return real_->NovoEscritor();
  }

 private:
  void Observar() {
    espera_.push_back(QGuiApplication::overrideCursor() != nullptr);
    if (falhar_) throw std::runtime_error("Falha no meio do comando");
  }
  std::shared_ptr<ConversorDePagina> real_;
  std::vector<bool>& espera_;
  bool falhar_;
};

// The wait cursor is up while a file command works, gone while each notice
// and the error report are on the screen, and gone once the command is
// over, however it ended.
TEST_F(ComandosTeste, CursorDeEsperaSoEnquantoOComandoTrabalha) {
  const auto cursor = [] {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? std::optional<Qt::CursorShape>(c->shape()) : std::nullopt;
  };
  std::vector<std::optional<Qt::CursorShape>> nasCaixas;
  Caixas::Responder([&](const Caixas::Caixa& caixa) {
    caixas.push_back(caixa);
    nasCaixas.push_back(cursor());
  });
  Escrever(Caminho("original.txt"), kTexto);
  const std::u16string chave = u"8102733591026380";
  Escrever(Caminho("auditoria.txt"),
           QString::fromStdU16String(CriptografarTexto(u"12345678", chave)).toUtf8() + "\r\n");

  const struct {
    const char* caso;
    QPushButton* botao;
    QString original, resultado;
    bool falhar;
    std::optional<std::size_t> caixas;  // none: whatever the program's folder holds
    std::size_t aberturas;              // files opened with the code page
  } casos[] = {
      {"criptografar", janela.Button4, Caminho("original.txt"), Caminho("c.txt"), false, 1, 2},
      {"descriptografar", janela.Button1, Caminho("c.txt"), Caminho("d.txt"), false, 1, 2},
      {"valor", janela.Button5, Caminho("auditoria.txt"), QString(), false, 1, 1},
      {"aviso e foco", janela.Button5, Caminho("nao-existe.txt"), QString(), false, 1, 0},
      {"relatório de erro", janela.Button4, Caminho("nao-existe.txt"), Caminho("e.txt"), false, 1, 0},
      {"falha no meio", janela.Button4, Caminho("original.txt"), Caminho("f.txt"), true, 1, 1},
      {"zupreta", janela.Button3, QString(), QString(), false, std::nullopt, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    std::vector<bool> aoAbrir;
    janela.Ambiente = AmbienteDeTexto(std::make_shared<PaginaQueObserva>(aoAbrir, c.falhar), FluxosPadrao{});
    caixas.clear();
    nasCaixas.clear();
    Clicar(c.botao, c.original, c.resultado);
    EXPECT_EQ(aoAbrir, std::vector<bool>(c.aberturas, true));
    if (c.caixas) {
      EXPECT_EQ(caixas.size(), *c.caixas);
    }
    EXPECT_EQ(nasCaixas, std::vector<std::optional<Qt::CursorShape>>(caixas.size(), std::nullopt));
    if (c.falhar) {
      EXPECT_EQ(caixas, std::vector{Erro("Falha no meio do comando.")});
    }
    EXPECT_EQ(cursor(), std::nullopt);
  }
  EXPECT_EQ(Ler(Caminho("d.txt")), kTexto);
}

}  // namespace
}  // namespace drelvano::teste
