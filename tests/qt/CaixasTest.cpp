#include "Janela.h"

#include <QLineEdit>
#include <QFontMetrics>
#include <QPushButton>
#include <QMessageBox>

#include <stdexcept>

namespace drelvano::teste {
namespace {

// The rule itself is tested once, in tests/comum; here, Qt's lower case and
// the running executable.
TEST(TituloDoAplicativo, ComAsMinusculasDoQtEOExecutavelQueRoda) {
  EXPECT_EQ(TituloDoAplicativo(QString::fromUtf8("/opt/ÉDIFÍCIO.bin")), QString::fromUtf8("Édifício"));
  EXPECT_EQ(TituloDoAplicativo(QString::fromUtf8("/opt/Pasta.Com.Ponto/AbcDef.Old.exe")), QStringLiteral("Abcdef"));
  // The running executable: the tests' own.
  EXPECT_EQ(TituloDoAplicativo(), QStringLiteral("drelvano_app_tests"));
}

TEST_F(JanelaTeste, CadaCaixaComSeuTituloIconeEUmSoOK) {
  const struct {
    std::function<void(QWidget*, const QString&)> mostrar;
    Caixas::Caixa esperada;
    QMessageBox::Icon icone;
  } casos[] = {
      {&Caixas::Mensagem, {TituloDoAplicativo(), Caixas::Icone::Nenhum, QStringLiteral("<b>texto</b>")},
       QMessageBox::NoIcon},
      {&Caixas::Aviso, {QStringLiteral("Warning"), Caixas::Icone::Aviso, QStringLiteral("<b>texto</b>")},
       QMessageBox::Warning},
      {&Caixas::Informacao,
       {QStringLiteral("Information"), Caixas::Icone::Informacao, QStringLiteral("<b>texto</b>")},
       QMessageBox::Information},
      // The error report, as a failing command gives it: the full stop added
      // where the failure is caught.
      {[this](QWidget*, const QString& texto) {
         janela.ExecutarComando([&] { throw std::runtime_error(texto.toStdString()); });
       },
       {TituloDoAplicativo(), Caixas::Icone::Erro, QStringLiteral("<b>texto</b>.")}, QMessageBox::Critical},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.esperada.titulo.toStdString());
    caixas.clear();
    c.mostrar(&janela, QStringLiteral("<b>texto</b>"));
    ASSERT_EQ(caixas.size(), 1u);
    EXPECT_EQ(caixas[0], c.esperada);

    auto caixa = Caixas::Montar(&janela, c.esperada);
    EXPECT_EQ(caixa->windowTitle(), c.esperada.titulo);
    EXPECT_EQ(caixa->icon(), c.icone);
    EXPECT_EQ(caixa->text(), c.esperada.texto);
    EXPECT_EQ(caixa->textFormat(), Qt::PlainText);  // shown as it is, not as markup
    ASSERT_EQ(caixa->buttons().size(), 1);
    EXPECT_EQ(caixa->buttons()[0]->text(), QStringLiteral("OK"));
    EXPECT_EQ(caixa->defaultButton(), caixa->buttons()[0]);
    EXPECT_EQ(caixa->escapeButton(), caixa->buttons()[0]);
    EXPECT_EQ(caixa->parentWidget(), &janela);
    EXPECT_EQ(caixa->windowModality(), Qt::ApplicationModal);
  }
}

// Without the recorder the box really opens, modal over the window, and the
// call returns once it is closed.
TEST_F(JanelaTeste, SemGravadorACaixaAbreModalEEsperaOOK) {
  Caixas::Gravar(nullptr);
  QString titulo, texto;
  bool janelaBloqueada = false;
  QuandoAbrirModal([&](QWidget* modal) {
    auto* caixa = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(caixa, nullptr);
    titulo = caixa->windowTitle();
    texto = caixa->text();
    janelaBloqueada = caixa->parentWidget() == &janela && QApplication::activeModalWidget() == caixa;
    QTest::mouseClick(caixa->buttons().at(0), Qt::LeftButton);
  });
  Caixas::Informacao(&janela, QStringLiteral("Arquivo descompactado com sucesso."));
  EXPECT_EQ(titulo, QStringLiteral("Information"));
  EXPECT_EQ(texto, QStringLiteral("Arquivo descompactado com sucesso."));
  EXPECT_TRUE(janelaBloqueada);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A short message under a short title: the box is wide enough for its whole
// title in a bold title font beside the title bar's icon and three buttons;
// a long message keeps the width its text gives it.
TEST_F(JanelaTeste, CaixaLargaOBastanteParaOTitulo) {
  QFont fonte = QApplication::font("QMdiSubWindowTitleBar");
  fonte.setBold(true);
  const QFontMetrics medida(fonte);
  const QString longo = QStringLiteral("Uma mensagem bem mais longa que qualquer título de caixa, numa linha.");
  const struct {
    const char* titulo;
    const char* texto;
    Caixas::Icone icone;
  } casos[] = {
      {"Information", "Ok.", Caixas::Icone::Informacao},
      {"Warning", "Ok.", Caixas::Icone::Aviso},
      {"drelvano", "Ok.", Caixas::Icone::Nenhum},
      {"drelvano", "Ok.", Caixas::Icone::Erro},
      {"Information", "", Caixas::Icone::Nenhum},
  };
  for (const auto& c : casos) {
    const QString titulo = QString::fromUtf8(c.titulo);
    SCOPED_TRACE(c.titulo);
    auto caixa = Caixas::Montar(&janela, {titulo, c.icone, QString::fromUtf8(c.texto)});
    caixa->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(caixa.get(), kLimiteMs));
    // The title, an icon and three buttons of a title's height each.
    EXPECT_GE(caixa->width(), medida.horizontalAdvance(titulo) + 4 * medida.height());
    EXPECT_EQ(caixa->width(), Caixas::LarguraParaOTitulo(titulo, caixa->screen()));
    // Still a small box.
    EXPECT_LE(caixa->width(), medida.horizontalAdvance(titulo) + 12 * medida.height());
  }
  // The title takes nothing from a box its message already makes wide.
  auto comTitulo = Caixas::Montar(&janela, {QStringLiteral("Warning"), Caixas::Icone::Aviso, longo});
  auto semTitulo = Caixas::Montar(&janela, {QString(), Caixas::Icone::Aviso, longo});
  for (auto* caixa : {comTitulo.get(), semTitulo.get()}) {
    caixa->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(caixa, kLimiteMs));
  }
  EXPECT_EQ(comTitulo->width(), semTitulo->width());
  EXPECT_GT(comTitulo->width(), Caixas::LarguraParaOTitulo(QStringLiteral("Warning"), comTitulo->screen()));
}

TEST_F(JanelaTeste, AvisosDaJanelaUsamAsCaixasEOFoco) {
  Avisos& avisos = janela.AvisosDaJanela();
  avisos.MostrarMensagem(u"Arquivo Criptografado.");
  avisos.MostrarAviso(u"Arquivo não encontrado.");
  avisos.MostrarInformacao(u"Valor: 1,00");
  const std::vector<Caixas::Caixa> esperadas = {
      {TituloDoAplicativo(), Caixas::Icone::Nenhum, QStringLiteral("Arquivo Criptografado.")},
      {QStringLiteral("Warning"), Caixas::Icone::Aviso, QStringLiteral("Arquivo não encontrado.")},
      {QStringLiteral("Information"), Caixas::Icone::Informacao, QStringLiteral("Valor: 1,00")},
  };
  EXPECT_EQ(caixas, esperadas);

  janela.Button5->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), janela.Button5);
  avisos.FocarArquivoOriginal();
  EXPECT_EQ(QApplication::focusWidget(), janela.edOriginal);
}

TEST_F(JanelaTeste, FalhaDeUmComandoVaiAoRelatorioDeErroENadaEscapa) {
  const struct {
    std::function<void()> comando;
    const char* texto;
  } casos[] = {
      {[] { throw std::runtime_error("File access denied"); }, "File access denied."},
      {[] { throw std::runtime_error("A configuração ChaveArquivo está ausente ou vazia."); },
       "A configuração ChaveArquivo está ausente ou vazia."},
      {[] { throw std::bad_alloc(); }, "A memória do computador acabou antes que o comando terminasse."},
      {[] { throw 42; }, "Erro desconhecido."},
  };
  for (const auto& c : casos) {
    caixas.clear();
    EXPECT_NO_THROW(janela.ExecutarComando(c.comando));
    ASSERT_EQ(caixas.size(), 1u);
    EXPECT_EQ(caixas[0], (Caixas::Caixa{TituloDoAplicativo(), Caixas::Icone::Erro, QString::fromUtf8(c.texto)}));
  }
  caixas.clear();
  janela.ExecutarComando([] {});
  EXPECT_TRUE(caixas.empty());
}

}  // namespace
}  // namespace drelvano::teste
