#include "Janela.h"

#include "DialogoAbrir.h"
#include "Posicao.h"

#include <QAccessible>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <map>
#include <optional>

namespace drelvano::teste {
namespace {

struct Controle {
  const char* nome;
  const char* classe;
  int esquerda, topo, largura, altura;  // labels: esquerda is ignored (sized to text)
  const char* texto;
  int ordemDeTab;  // -1: takes no focus
};

// The layout of the window: every control, in the order of creation.
const Controle kControles[] = {
    {"Label1", "QLabel", 0, 13, 0, 13, "Arquivo original", -1},
    {"Label2", "QLabel", 0, 45, 0, 13, "Arquivo de resultado", -1},
    {"SpeedButton1", "QToolButton", 560, 7, 24, 25, "", -1},
    {"SpeedButton2", "QToolButton", 560, 39, 24, 25, "", -1},
    {"Bevel1", "QFrame", 3, 72, 585, 2, "", -1},
    {"edOriginal", "QLineEdit", 109, 9, 445, 21, "", 0},
    {"edDescript", "QLineEdit", 109, 41, 445, 21, "", 1},
    {"Button1", "QPushButton", 5, 81, 107, 25, "Descriptografar", 2},
    {"Button2", "QPushButton", 477, 81, 107, 25, "Sair", 3},
    {"Button3", "QPushButton", 229, 80, 107, 25, "Zupreta!", 4},
    {"Button4", "QPushButton", 116, 81, 107, 25, "Criptografar", 5},
    {"Button5", "QPushButton", 337, 81, 137, 25, "Valor Auditoria (Tessmora)", 6},
};

QString Texto(QWidget* w) {
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  return {};
}

// Against the layout table, which tests/comum/FormularioTest.cpp holds to
// the window's description.
void ConferirPosicoes(TForm1& janela) {
  for (const Controle& c : kControles) {
    SCOPED_TRACE(c.nome);
    auto* w = janela.findChild<QWidget*>(QString::fromLatin1(c.nome), Qt::FindDirectChildrenOnly);
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->metaObject()->className(), c.classe);
    EXPECT_EQ(Texto(w), QString::fromUtf8(c.texto));
    if (qobject_cast<QLabel*>(w)) {
      // Right-aligned and sized to its text in whatever font the machine has.
      EXPECT_EQ(w->x() + w->width(), 104);
      EXPECT_GE(w->width(), w->fontMetrics().horizontalAdvance(Texto(w)));
      EXPECT_EQ(w->y(), c.topo);
      EXPECT_EQ(w->height(), c.altura);
    } else {
      EXPECT_EQ(w->geometry(), QRect(c.esquerda, c.topo, c.largura, c.altura));
    }
  }
}

TEST_F(JanelaTeste, CadaControleComSeuTipoPosicaoTamanhoETexto) {
  EXPECT_EQ(janela.windowTitle(), QStringLiteral("Utilitário de Drelvano"));
  EXPECT_EQ(janela.size(), QSize(670, 131));
  EXPECT_TRUE(janela.isWindow());
  ConferirPosicoes(janela);
  // The fields and the dialog are what the window declares.
  EXPECT_EQ(janela.edOriginal->objectName(), QStringLiteral("edOriginal"));
  EXPECT_EQ(janela.odAbrir.Dialogo().objectName(), QStringLiteral("odAbrir"));
  EXPECT_EQ(janela.odAbrir.Dialogo().parent(), &janela);
  EXPECT_TRUE(janela.edOriginal->text().isEmpty());
  EXPECT_TRUE(janela.edDescript->text().isEmpty());
  for (auto* b : {janela.SpeedButton1, janela.SpeedButton2}) {
    EXPECT_FALSE(b->autoRaise());
    EXPECT_FALSE(b->icon().isNull());
    EXPECT_EQ(b->iconSize(), QSize(20, 20));
  }
  EXPECT_EQ(janela.Bevel1->frameShape(), QFrame::HLine);
  EXPECT_EQ(janela.Bevel1->frameShadow(), QFrame::Sunken);
  for (auto* l : {janela.Label1, janela.Label2}) EXPECT_EQ(l->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST_F(JanelaTeste, RedimensionarOuMaximizarNaoMoveNada) {
  janela.resize(1000, 500);
  ConferirPosicoes(janela);
  janela.showMaximized();
  QCoreApplication::processEvents();
  ConferirPosicoes(janela);
  janela.showNormal();
  janela.resize(200, 60);
  ConferirPosicoes(janela);
}

// The frame, not the client area, is centred, as on Windows.
TEST_F(JanelaTeste, CentradaNaTela) {
  const QRect tela = janela.screen()->geometry();
  const QRect quadro = janela.geometry().marginsAdded(MolduraProvavel(janela));
  EXPECT_LE((quadro.center() - tela.center()).manhattanLength(), 1);
}

TEST_F(JanelaTeste, FonteComSoButton1EmNegrito) {
  const QFont fonte = janela.font();
  EXPECT_EQ(fonte.family(), QStringLiteral("MS Sans Serif"));
  EXPECT_EQ(fonte.pixelSize(), 11);
  EXPECT_EQ(fonte.styleHint(), QFont::SansSerif);
  EXPECT_EQ(QFontInfo(fonte).pixelSize(), 11);
  for (QWidget* w : janela.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (w->isWindow()) continue;  // the dialog
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_EQ(w->font().pixelSize(), 11);
    EXPECT_EQ(w->font().bold(), w == janela.Button1);
  }
}

TEST_F(JanelaTeste, CursorComecaEmEdOriginalETabSegueAOrdem) {
  EXPECT_EQ(QApplication::focusWidget(), janela.edOriginal);

  std::map<int, QWidget*> porOrdem;
  for (const Controle& c : kControles) {
    auto* w = janela.findChild<QWidget*>(QString::fromLatin1(c.nome));
    if (c.ordemDeTab < 0)
      EXPECT_EQ(w->focusPolicy() & Qt::TabFocus, 0) << c.nome;
    else
      porOrdem[c.ordemDeTab] = w;
  }
  ASSERT_EQ(porOrdem.size(), 7u);

  // Forward through every control and around to edOriginal again.
  for (size_t passo = 1; passo <= porOrdem.size(); ++passo) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), porOrdem[static_cast<int>(passo % porOrdem.size())])
        << "Tab " << passo;
  }
  // And back.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), janela.Button5);
}

TEST_F(JanelaTeste, EnterEEscapeNaoFazemNada) {
  int cliques = 0;
  for (auto* b : janela.findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
    QObject::connect(b, &QAbstractButton::clicked, [&cliques] { ++cliques; });
  for (auto* b : janela.findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
    EXPECT_FALSE(b->isDefault());
    EXPECT_FALSE(b->autoDefault());
  }

  for (QLineEdit* campo : {janela.edOriginal, janela.edDescript}) {
    campo->setFocus();
    campo->setText(QStringLiteral("algum texto"));
    for (auto tecla : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(campo, tecla);
  }
  QTest::keyClick(janela.Button3, Qt::Key_Escape);
  QCoreApplication::processEvents();

  EXPECT_EQ(cliques, 0);
  EXPECT_TRUE(caixas.empty());
  EXPECT_TRUE(janela.isVisible());
  EXPECT_EQ(janela.edOriginal->text(), QStringLiteral("algum texto"));
}

// Enter and keypad Enter press the button that has the focus and run its
// command, once per press: a held key does not repeat it, and Enter with
// Ctrl, Alt or Shift presses nothing. ("Sair" is in the test of the ways out.)
TEST_F(JanelaTeste, EnterPressionaOBotaoComFoco) {
  std::map<QAbstractButton*, int> cliques;
  for (auto* b : janela.findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
    QObject::connect(b, &QAbstractButton::clicked, [&cliques, b] { ++cliques[b]; });
  // With both fields empty every command stops at once with its notice.
  const Caixas::Caixa semArquivo{TituloDoAplicativo(), Caixas::Icone::Erro, QStringLiteral("I/O error 105.")};
  const Caixas::Caixa naoEncontrado{QStringLiteral("Warning"), Caixas::Icone::Aviso,
                                    QStringLiteral("Arquivo não encontrado.")};
  const struct {
    QPushButton* botao;
    std::optional<Caixas::Caixa> caixa;  // none: "Zupreta!" shows what the program's folder holds
  } casos[] = {
      {janela.Button1, semArquivo},
      {janela.Button4, semArquivo},
      {janela.Button3, std::nullopt},
      {janela.Button5, naoEncontrado},
  };
  const std::pair<Qt::Key, Qt::KeyboardModifiers> enters[] = {{Qt::Key_Return, Qt::NoModifier},
                                                              {Qt::Key_Enter, Qt::KeypadModifier}};
  for (const auto& c : casos) {
    for (const auto& [tecla, modificador] : enters) {
      SCOPED_TRACE(c.botao->text().toStdString() + (tecla == Qt::Key_Enter ? ", teclado numérico" : ""));
      c.botao->setFocus();
      cliques.clear();
      caixas.clear();
      QTest::keyClick(c.botao, tecla, modificador);
      EXPECT_EQ(cliques, (std::map<QAbstractButton*, int>{{c.botao, 1}}));
      if (c.caixa) {
        EXPECT_EQ(caixas, std::vector{*c.caixa});
      }
    }
  }

  janela.Button4->setFocus();
  cliques.clear();
  caixas.clear();
  QKeyEvent repetida(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(janela.Button4, &repetida);
  for (auto modificador : {Qt::ControlModifier, Qt::AltModifier, Qt::ShiftModifier}) {
    QTest::keyClick(janela.Button4, Qt::Key_Return, modificador);
    QTest::keyClick(janela.Button4, Qt::Key_Enter, modificador | Qt::KeypadModifier);
  }
  EXPECT_TRUE(cliques.empty());
  EXPECT_TRUE(caixas.empty());
  EXPECT_TRUE(janela.isVisible());
}

TEST_F(JanelaTeste, NadaSeAcrescentaAoTituloDaJanela) {
  // Window titles get the application display name appended once it is set;
  // it must stay unset, so it keeps following the application name.
  const QString nome = QCoreApplication::applicationName();
  QCoreApplication::setApplicationName(QStringLiteral("outro-nome"));
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("outro-nome"));
  QCoreApplication::setApplicationName(nome);
  ASSERT_NE(janela.windowHandle(), nullptr);
  EXPECT_EQ(janela.windowHandle()->title(), QStringLiteral("Utilitário de Drelvano"));
}

TEST_F(JanelaTeste, VersaoDoAplicativo) { EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("1.0.0.0")); }

// "Sair", clicked or pressed with Enter, the close button and Alt+F4 (the
// window system's close) end the loop at once with exit code 0.
TEST_F(JanelaTeste, SairEFecharTerminamComCodigoZero) {
  const std::function<void(TForm1&)> formas[] = {
      [](TForm1& j) { QTest::mouseClick(j.Button2, Qt::LeftButton); },
      [](TForm1& j) {
        j.Button2->setFocus();
        QTest::keyClick(j.Button2, Qt::Key_Return);
      },
      [](TForm1& j) {
        j.Button2->setFocus();
        QTest::keyClick(j.Button2, Qt::Key_Enter, Qt::KeypadModifier);
      },
      [](TForm1& j) { j.windowHandle()->close(); },
  };
  for (const auto& fechar : formas) {
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela, kLimiteMs));
    QTimer::singleShot(0, &janela, [&] { fechar(janela); });
    QTimer seguranca;
    seguranca.setSingleShot(true);
    QObject::connect(&seguranca, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    seguranca.start(kLimiteMs);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(janela.isVisible());
    EXPECT_TRUE(caixas.empty());
  }
}

// Every control has a name a screen reader says: the fields by their labels,
// the browse buttons by what they do, the buttons by their captions.
TEST_F(JanelaTeste, NomesParaLeitoresDeTela) {
  const std::pair<QWidget*, const char*> nomes[] = {
      {janela.edOriginal, "Arquivo original"},
      {janela.edDescript, "Arquivo de resultado"},
      {janela.SpeedButton1, "Escolher o arquivo original"},
      {janela.SpeedButton2, "Escolher o arquivo de resultado"},
      {janela.Button1, "Descriptografar"},
      {janela.Button2, "Sair"},
      {janela.Button3, "Zupreta!"},
      {janela.Button4, "Criptografar"},
      {janela.Button5, "Valor Auditoria (Tessmora)"},
      {janela.Label1, "Arquivo original"},
      {janela.Label2, "Arquivo de resultado"},
  };
  for (const auto& [controle, nome] : nomes) {
    SCOPED_TRACE(controle->objectName().toStdString());
    QAccessibleInterface* acessivel = QAccessible::queryAccessibleInterface(controle);
    ASSERT_NE(acessivel, nullptr);
    EXPECT_EQ(acessivel->text(QAccessible::Name), QString::fromUtf8(nome));
  }
  // The field is still the path; the name is not its text.
  janela.edOriginal->setText(QStringLiteral("/tmp/a.txt"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(janela.edOriginal)->text(QAccessible::Value),
            QStringLiteral("/tmp/a.txt"));
}

// A local file dropped on a path field makes the field's whole text its full
// path (the first of several); anything else is refused and the field keeps
// its text. The drop never moves the file.
TEST_F(JanelaTeste, ArquivoSoltoNoCampoViraOCaminho) {
  const auto uris = [](const QByteArray& lista) {
    auto* dados = new QMimeData;
    dados->setData(QStringLiteral("text/uri-list"), lista);
    return dados;
  };
  const auto texto = [](const char* t) {
    auto* dados = new QMimeData;
    dados->setText(QString::fromUtf8(t));
    return dados;
  };
  const QString naoUtf8 = QString::fromStdU16String(std::u16string(u"/tmp/caf") + char16_t(0xDCE9) + u".txt");
  QTemporaryDir pasta;
  const QByteArray pastaUri = QUrl::fromLocalFile(pasta.path()).toEncoded();
  const struct {
    const char* caso;
    std::function<QMimeData*()> dados;
    Qt::DropActions acoes;
    std::optional<QString> caminho;  // none: refused
  } casos[] = {
      {"um arquivo", [&] { return uris("file:///tmp/pasta%20com%20espa%C3%A7o/a.txt\r\n"); }, Qt::CopyAction,
       QStringLiteral("/tmp/pasta com espaço/a.txt")},
      {"vários: o primeiro", [&] { return uris("file:///tmp/um.txt\r\nfile:///tmp/dois.txt\r\n"); },
       Qt::CopyAction | Qt::MoveAction, QStringLiteral("/tmp/um.txt")},
      {"o primeiro local", [&] { return uris("https://exemplo.com/x.txt\r\nfile:///tmp/local.txt\r\n"); },
       Qt::CopyAction, QStringLiteral("/tmp/local.txt")},
      {"uma pasta e um arquivo", [&] { return uris(pastaUri + "\r\nfile:///tmp/depois.txt\r\n"); }, Qt::CopyAction,
       QStringLiteral("/tmp/depois.txt")},
      {"só uma pasta", [&] { return uris(pastaUri + "\r\n"); }, Qt::CopyAction, std::nullopt},
      {"localhost", [&] { return uris("file://localhost/tmp/b.txt\r\n"); }, Qt::LinkAction,
       QStringLiteral("/tmp/b.txt")},
      {"nome que não é UTF-8", [&] { return uris("file:///tmp/caf%E9.txt\r\n"); }, Qt::CopyAction, naoUtf8},
      {"só endereços remotos", [&] { return uris("https://exemplo.com/x.txt\r\nsmb://servidor/y.txt\r\n"); },
       Qt::CopyAction, std::nullopt},
      {"arquivo de outra máquina", [&] { return uris("file://servidor/tmp/c.txt\r\n"); }, Qt::CopyAction,
       std::nullopt},
      {"texto", [&] { return texto("file:///tmp/texto.txt"); }, Qt::CopyAction, std::nullopt},
      {"só mover", [&] { return uris("file:///tmp/a.txt\r\n"); }, Qt::MoveAction, std::nullopt},
  };
  for (QLineEdit* campo : {janela.edOriginal, janela.edDescript}) {
    for (const auto& c : casos) {
      SCOPED_TRACE(campo->objectName().toStdString() + ": " + c.caso);
      campo->setText(QStringLiteral("texto"));
      const std::unique_ptr<QMimeData> dados(c.dados());
      const QPoint ponto(5, 5);
      QDragEnterEvent entrar(ponto, c.acoes, dados.get(), Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(campo, &entrar);
      EXPECT_EQ(entrar.isAccepted(), c.caminho.has_value());
      QDragMoveEvent mover(ponto, c.acoes, dados.get(), Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(campo, &mover);
      EXPECT_EQ(mover.isAccepted(), c.caminho.has_value());
      QDropEvent soltar(QPointF(ponto), c.acoes, dados.get(), Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(campo, &soltar);
      EXPECT_EQ(soltar.isAccepted(), c.caminho.has_value());
      EXPECT_EQ(campo->text(), c.caminho.value_or(QStringLiteral("texto")));
      if (c.caminho) {
        EXPECT_NE(soltar.dropAction(), Qt::MoveAction);
      }
    }
  }
  EXPECT_TRUE(caixas.empty());
}

// A held key presses the focused button once. The X server repeats a held
// key as a release and a press with one time stamp, which Qt does not always
// mark as a repeat; the box the command shows takes some of them.
TEST_F(JanelaTeste, TeclaSeguraPressionaUmaVez) {
  int cliques = 0;
  QObject::connect(janela.Button4, &QAbstractButton::clicked, [&cliques] { ++cliques; });
  const auto enviar = [](QWidget* alvo, QEvent::Type tipo, Qt::Key tecla, bool repetida, quint64 momento) {
    QKeyEvent evento(tipo, tecla, Qt::NoModifier, tecla == Qt::Key_Space ? QStringLiteral(" ") : QString(), repetida);
    evento.setTimestamp(momento);
    QApplication::sendEvent(alvo, &evento);
  };
  for (Qt::Key tecla : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    for (bool marcada : {true, false}) {
      SCOPED_TRACE(std::to_string(tecla) + (marcada ? " marcada como repetição" : " sem marca"));
      janela.Button4->setFocus();
      cliques = 0;
      caixas.clear();
      quint64 momento = 1000;
      enviar(janela.Button4, QEvent::KeyPress, tecla, false, momento);
      // The repeats, some of their releases reaching the box instead.
      for (int i = 0; i < 5; ++i) {
        momento += 33;
        enviar(i % 2 ? static_cast<QWidget*>(&janela) : janela.Button4, QEvent::KeyRelease, tecla, marcada, momento);
        enviar(janela.Button4, QEvent::KeyPress, tecla, marcada, momento);
      }
      enviar(janela.Button4, QEvent::KeyRelease, tecla, false, momento + 40);
      EXPECT_EQ(cliques, 1);
      EXPECT_EQ(caixas.size(), 1u);
      // Pressed again, after a real release, it presses again.
      enviar(janela.Button4, QEvent::KeyPress, tecla, false, momento + 300);
      enviar(janela.Button4, QEvent::KeyRelease, tecla, false, momento + 380);
      EXPECT_EQ(cliques, 2);
    }
  }
}

// Qt's rectangles in the shared rule's terms (LugarInicial.h): the frame
// placed, the client area inside it.
TEST(PosicaoDaJanela, AMolduraNoLugarInicialEAAreaDentroDela) {
  const QSize janela(670, 131);
  const QMargins moldura(4, 24, 4, 4);  // a frame of 678 x 159
  const struct {
    const char* caso;
    QRect tela, livre;
    QPoint area;
  } casos[] = {
      {"cabe", QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800), QPoint(305, 344)},
      {"painel em cima e à esquerda: centrada na tela", QRect(0, 0, 1280, 800), QRect(60, 30, 1220, 770),
       QPoint(305, 344)},
      {"passaria do painel embaixo", QRect(0, 0, 800, 300), QRect(0, 0, 800, 200), QPoint(65, 65)},
      {"mais estreita que a janela", QRect(0, 0, 640, 400), QRect(0, 0, 640, 400), QPoint(4, 144)},
      {"estreita, painel à esquerda", QRect(0, 0, 640, 400), QRect(48, 0, 592, 400), QPoint(52, 144)},
      {"mais baixa", QRect(0, 0, 1280, 140), QRect(0, 0, 1280, 140), QPoint(305, 24)},
      {"menor nos dois sentidos", QRect(10, 20, 300, 100), QRect(10, 20, 300, 100), QPoint(14, 44)},
      {"justa: a moldura encosta", QRect(0, 0, 678, 400), QRect(0, 0, 678, 400), QPoint(4, 144)},
      {"tela à esquerda da principal", QRect(-1280, 0, 640, 400), QRect(-1280, 0, 640, 400), QPoint(-1276, 144)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const Posicao p = PosicaoDaJanela(janela, moldura, c.tela, c.livre);
    EXPECT_EQ(p.area, c.area);
    EXPECT_EQ(p.moldura, c.area - QPoint(4, 24));
  }
}

// The window as it starts: its frame centred on the screen when it fits, and
// on a screen smaller than it (a scale factor of 2 halves the test screen)
// put at the free area's left edge.
TEST_F(JanelaTeste, ComecaComABarraDeTituloNaTela) {
  const QRect tela = janela.screen()->geometry();
  const QRect livre = janela.screen()->availableGeometry();
  // The frame the window was placed by.
  const QRect quadro = janela.geometry().marginsAdded(MolduraProvavel(janela));
  EXPECT_GE(quadro.left(), livre.left());
  EXPECT_GE(quadro.top(), livre.top());
  if (quadro.width() <= livre.width())
    EXPECT_LE(std::abs(quadro.center().x() - tela.center().x()), 1);
  else
    EXPECT_EQ(quadro.left(), livre.left());
  EXPECT_LE(std::abs(quadro.center().y() - tela.center().y()), 1);
  if (qEnvironmentVariableIsSet("DRELVANO_TESTE_FILHO")) return;

  QProcess filho;
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  ambiente.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
  ambiente.insert(QStringLiteral("DRELVANO_TESTE_FILHO"), QStringLiteral("1"));
  filho.setProcessEnvironment(ambiente);
  filho.setProcessChannelMode(QProcess::MergedChannels);
  filho.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=JanelaTeste.ComecaComABarraDeTituloNaTela")});
  ASSERT_TRUE(filho.waitForFinished(kLimiteMs));
  const QString saida = QString::fromLocal8Bit(filho.readAll());
  EXPECT_EQ(filho.exitCode(), 0) << saida.toStdString();
  EXPECT_TRUE(saida.contains(QStringLiteral("[  PASSED  ] 1 test"))) << saida.toStdString();
}

}  // namespace
}  // namespace drelvano::teste
