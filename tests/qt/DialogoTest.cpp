#include "Janela.h"

#include "DialogoAbrir.h"
#include "Inicio.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>

#include <functional>
#include <optional>

namespace drelvano::teste {
namespace {

class DialogoTeste : public JanelaTeste {
 protected:
  void SetUp() override {
    JanelaTeste::SetUp();
    ASSERT_TRUE(pasta.isValid());
    Escrever(Caminho("a.txt"), "a");
    Escrever(Caminho("b.txt"), "b");
    janela.odAbrir.MudarPasta(pasta.path());
  }

  QString Caminho(const char* nome) const { return pasta.filePath(QString::fromLatin1(nome)); }

  // Clicks a browse button; inside the dialog notes the file it starts with,
  // then types `nome` and presses Enter, or cancels when there is none.
  QString Escolher(QToolButton* botao, const std::optional<QString>& nome) {
    QString inicial;
    QuandoAbrirModal([&](QWidget* modal) {
      auto* dialogo = qobject_cast<QFileDialog*>(modal);
      ASSERT_EQ(dialogo, janela.odAbrir.Feito());
      auto* campo = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(campo, nullptr);
      // The name box holds the name within the dialog's folder.
      if (!campo->text().isEmpty()) inicial = dialogo->selectedFiles().value(0);
      if (nome) {
        campo->clear();
        QTest::keyClicks(campo, *nome);
        // The completion list may have opened on what was typed (it does
        // when the machine is slow): Enter is for the name box here.
        if (QCompleter* lista = campo->completer(); lista && lista->popup()->isVisible()) lista->popup()->hide();
        QTest::keyClick(campo, Qt::Key_Return);
      } else {
        campo->setText(QStringLiteral("digitado e cancelado"));
        QTest::keyClick(campo, Qt::Key_Escape);
      }
    });
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_TRUE(janela.odAbrir.Feito() && !janela.odAbrir.Feito()->isVisible());
    return inicial;
  }

  QTemporaryDir pasta;
};

TEST_F(DialogoTeste, TituloTipoUnicoEModo) {
  DialogoAbrir* d = &janela.odAbrir.Dialogo();
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Abrir arquivo..."));
  EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(d->fileMode(), QFileDialog::AnyFile);
  EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_TRUE(janela.odAbrir.NomeDoArquivo().isEmpty());
  auto* tipos = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_NE(tipos, nullptr);
  ASSERT_EQ(tipos->count(), 1);
  EXPECT_EQ(tipos->currentText(), QStringLiteral("Todos os arquivos (*.*)"));
}

TEST_F(DialogoTeste, ListaTodoArquivoInclusiveSemPonto) {
  Escrever(Caminho("sem_ponto"), "");
  janela.odAbrir.Dialogo().show();
  auto* modelo = janela.odAbrir.Dialogo().findChild<QFileSystemModel*>();
  ASSERT_NE(modelo, nullptr);
  QStringList nomes;
  const bool listou = EsperarComEventos([&] {
    // Asked anew each time: the model may move its rows while events run.
    const QModelIndex raiz = modelo->index(pasta.path());
    nomes.clear();
    for (int i = 0; i < modelo->rowCount(raiz); ++i) nomes << modelo->index(i, 0, raiz).data().toString();
    return nomes.size() >= 3;
  });
  janela.odAbrir.Dialogo().reject();
  EXPECT_TRUE(listou) << nomes.join(u',').toStdString();
  nomes.sort();
  EXPECT_EQ(nomes, (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("sem_ponto")}));
}

TEST_F(DialogoTeste, NomeEscolhidoValeParaOsDoisBotoesECancelarNaoMudaNada) {
  // SpeedButton1 fills edOriginal with the full path of the choice.
  EXPECT_EQ(Escolher(janela.SpeedButton1, std::nullopt), QString());
  EXPECT_EQ(janela.edOriginal->text(), QString());
  EXPECT_EQ(Escolher(janela.SpeedButton1, Caminho("a.txt")), QString());
  EXPECT_EQ(janela.edOriginal->text(), Caminho("a.txt"));

  // SpeedButton2 starts with it; a cancel leaves the field and the name alone,
  // empty or not.
  janela.edDescript->setText(QStringLiteral("texto à mão"));
  EXPECT_EQ(Escolher(janela.SpeedButton2, std::nullopt), Caminho("a.txt"));
  EXPECT_EQ(janela.edDescript->text(), QStringLiteral("texto à mão"));
  janela.edDescript->clear();
  EXPECT_EQ(Escolher(janela.SpeedButton2, std::nullopt), Caminho("a.txt"));
  EXPECT_EQ(janela.edDescript->text(), QString());
  EXPECT_EQ(janela.odAbrir.NomeDoArquivo(), Caminho("a.txt"));

  // A choice through SpeedButton2 comes back to SpeedButton1.
  EXPECT_EQ(Escolher(janela.SpeedButton2, Caminho("b.txt")), Caminho("a.txt"));
  EXPECT_EQ(janela.edDescript->text(), Caminho("b.txt"));
  EXPECT_EQ(Escolher(janela.SpeedButton1, std::nullopt), Caminho("b.txt"));
  EXPECT_EQ(janela.edOriginal->text(), Caminho("a.txt"));
  EXPECT_TRUE(caixas.empty());
}

// The dialog is made on the first opening, not with the window. What it
// remembers lives without it: the folder given before it was ever made, the
// folder last shown on a cancel, the confirmed name, even across a dialog
// made anew.
TEST_F(DialogoTeste, FeitoNaPrimeiraAberturaSemPerderOQueLembra) {
  EXPECT_EQ(janela.odAbrir.Feito(), nullptr);
  EXPECT_TRUE(janela.findChildren<QFileDialog*>().isEmpty());
  QDir(pasta.path()).mkdir(QStringLiteral("sub"));
  const QString sub = QDir(pasta.path()).absoluteFilePath(QStringLiteral("sub"));

  // Opens with a browse button; notes the folder and the name box, then
  // runs `entao` inside the dialog, or cancels.
  struct Visto {
    QString pasta, nome;
  };
  const auto abrir = [&](const std::function<void(QFileDialog*)>& entao) {
    Visto visto;
    QuandoAbrirModal([&](QWidget* modal) {
      auto* d = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(d, nullptr);
      visto.pasta = d->directory().absolutePath();
      visto.nome = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
      if (entao)
        entao(d);
      else
        d->reject();
    });
    QTest::mouseClick(janela.SpeedButton1, Qt::LeftButton);
    return visto;
  };

  Visto v = abrir(nullptr);
  ASSERT_NE(janela.odAbrir.Feito(), nullptr);
  EXPECT_EQ(v.pasta, QDir(pasta.path()).absolutePath());
  EXPECT_EQ(v.nome, QString());

  // Moved to another folder and cancelled: the next opening is there.
  abrir([&](QFileDialog* d) {
    d->setDirectory(sub);
    d->reject();
  });
  EXPECT_EQ(janela.odAbrir.Pasta(), sub);
  EXPECT_EQ(abrir(nullptr).pasta, sub);
  EXPECT_EQ(janela.edOriginal->text(), QString());

  // A confirmed name, then a dialog made anew: it starts from that name.
  EXPECT_EQ(Escolher(janela.SpeedButton1, Caminho("b.txt")), QString());
  EXPECT_EQ(janela.edOriginal->text(), Caminho("b.txt"));
  delete janela.odAbrir.Feito();
  ASSERT_EQ(janela.odAbrir.Feito(), nullptr);
  v = abrir(nullptr);
  EXPECT_EQ(v.pasta, QDir(pasta.path()).absolutePath());
  EXPECT_EQ(v.nome, QStringLiteral("b.txt"));
  EXPECT_EQ(janela.odAbrir.NomeDoArquivo(), Caminho("b.txt"));
  EXPECT_TRUE(caixas.empty());
}

TEST_F(DialogoTeste, NomeDigitadoDeArquivoQueNaoExisteVoltaComoCaminhoCompleto) {
  Escolher(janela.SpeedButton2, QStringLiteral("novo resultado.txt"));
  EXPECT_EQ(janela.edDescript->text(), Caminho("novo resultado.txt"));
  EXPECT_TRUE(QFileInfo(janela.edDescript->text()).isAbsolute());
  EXPECT_FALSE(QFileInfo::exists(Caminho("novo resultado.txt")));
}

// A key pressed as the window system delivers it: to the open popup, if any,
// else to the focus.
void Teclar(Qt::Key tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
  QTest::keyClick(static_cast<QWidget*>(nullptr), tecla, modificadores);
}

// However the dialog closes, with its completion list or its folder list
// open, nothing of it stays on the screen, and the list works again the next
// time.
TEST_F(DialogoTeste, NadaDoDialogoFicaNaTelaDepoisDeFechado) {
  using Acao = std::function<void(QFileDialog*)>;
  const Acao sugestoes = [](QFileDialog* d) {
    auto* campo = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    campo->setFocus();
    campo->clear();
    QTest::keyClicks(campo, QStringLiteral("a.txt"));
  };
  const Acao pastas = [](QFileDialog* d) { d->findChild<QComboBox*>(QStringLiteral("lookInCombo"))->showPopup(); };
  const auto botao = [](QDialogButtonBox::StandardButton qual) {
    return [qual](QFileDialog* d) { d->findChild<QDialogButtonBox*>()->button(qual)->click(); };
  };
  const struct {
    const char* caso;
    Acao abrir, fechar;
  } casos[] = {
      {"Enter nas sugestões", sugestoes, [](QFileDialog*) { Teclar(Qt::Key_Return); }},
      {"Enter do teclado numérico", sugestoes, [](QFileDialog*) { Teclar(Qt::Key_Enter, Qt::KeypadModifier); }},
      // The first Escape closes the list, the second the dialog.
      {"Escape", sugestoes, [](QFileDialog*) { Teclar(Qt::Key_Escape); Teclar(Qt::Key_Escape); }},
      {"botão de abrir", sugestoes, botao(QDialogButtonBox::Open)},
      {"botão de cancelar", sugestoes, botao(QDialogButtonBox::Cancel)},
      {"fechar a janela", sugestoes, [](QFileDialog* d) { d->windowHandle()->close(); }},
      {"lista de pastas e cancelar", pastas, botao(QDialogButtonBox::Cancel)},
      {"lista de pastas e fechar", pastas, [](QFileDialog* d) { d->windowHandle()->close(); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    bool aberta = false;
    QuandoAbrirModal([&](QWidget* modal) {
      auto* dialogo = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialogo, nullptr);
      c.abrir(dialogo);
      aberta = EsperarComEventos([] { return QApplication::activePopupWidget() != nullptr; });
      c.fechar(dialogo);
      // Whatever is still modal is closed, so that a failure never hangs.
      if (dialogo->isVisible()) dialogo->reject();
    });
    QTest::mouseClick(janela.SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(aberta) << "nenhuma lista se abriu";
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
      EXPECT_FALSE(w != &janela && w->isVisible()) << w->metaObject()->className();
  }
  EXPECT_EQ(janela.edOriginal->text(), Caminho("a.txt"));
}

// Qt's own texts in the dialog follow the language, loaded as the program
// does at start: Portuguese for a Brazilian user, English for an English
// one. The program's own texts (the title, the file type, the notices' titles
// and "OK") stay as they are, and the detail columns show their texts whole.
TEST_F(DialogoTeste, TextosDoQtNaLinguaDoUsuario) {
  const QString traducoes = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!QFileInfo::exists(traducoes + QStringLiteral("/qtbase_pt_BR.qm")))
    GTEST_SKIP() << "sem qtbase_pt_BR.qm em " << traducoes.toStdString()
                 << ": as traduções do Qt não estão instaladas (qt6-translations-l10n)";
  // Back to the run's own language, whatever happens.
  struct Restaurar {
    ~Restaurar() {
      QLocale::setDefault(QLocale::system());
      CarregarTraducoesDoQt(QLocale::system());
    }
  } restaurar;
  Escrever(Caminho("grande.bin"), QByteArray(10 * 1024 + 512, 'x'));

  const struct {
    QLocale local;
    bool traduzido;
    const char *abrir, *cancelar, *nome, *tipos, *procurar, *tamanho;
  } casos[] = {
      {QLocale(QLocale::Portuguese, QLocale::Brazil), true, "Abrir", "Cancelar", "Nome do arquivo:",
       "Arquivos do tipo:", "Procurar em:", "Tamanho"},
      {QLocale(QLocale::English, QLocale::UnitedStates), false, "Open", "Cancel", "File name:", "Files of type:",
       "Look in:", "Size"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.local.name().toStdString());
    QLocale::setDefault(c.local);
    EXPECT_EQ(CarregarTraducoesDoQt(c.local), c.traduzido);
    QCoreApplication::processEvents();
    struct {
      QString abrir, cancelar, nome, tipos, procurar, titulo, tipo;
      QStringList colunas;
      std::vector<std::pair<int, int>> larguras;  // each column: needed, given
    } visto;
    QuandoAbrirModal([&](QWidget* modal) {
      auto* d = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(d, nullptr);
      auto* botoes = d->findChild<QDialogButtonBox*>();
      ASSERT_NE(botoes, nullptr);
      // Without the marks of the Alt keys, which translations place freely.
      visto.abrir = botoes->button(QDialogButtonBox::Open)->text().remove(u'&');
      visto.cancelar = botoes->button(QDialogButtonBox::Cancel)->text().remove(u'&');
      const auto rotulo = [d](const char* nome) {
        auto* l = d->findChild<QLabel*>(QString::fromLatin1(nome));
        return l ? l->text().remove(u'&') : QString();
      };
      visto.nome = rotulo("fileNameLabel");
      visto.tipos = rotulo("fileTypeLabel");
      visto.procurar = rotulo("lookInLabel");
      visto.titulo = d->windowTitle();
      visto.tipo = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
      auto* arvore = d->findChild<QTreeView*>(QStringLiteral("treeView"));
      ASSERT_NE(arvore, nullptr);
      d->setViewMode(QFileDialog::Detail);
      // The folder's listing comes in on its own time.
      // The folder's listing comes in on its own time.
      auto* modelo = d->findChild<QFileSystemModel*>();
      ASSERT_NE(modelo, nullptr);
      const QModelIndex raiz = modelo->index(pasta.path());
      EXPECT_TRUE(EsperarComEventos([&] { return modelo->rowCount(raiz) >= 3; }));
      QCoreApplication::processEvents();
      QHeaderView* cabecalho = arvore->header();
      for (int coluna = 0; coluna < cabecalho->count(); ++coluna)
        visto.colunas << modelo->headerData(coluna, Qt::Horizontal).toString();
      // Size, type: whole texts, the header's and every file's.
      for (int coluna = 1; coluna <= 2; ++coluna) {
        int precisa = cabecalho->sectionSizeHint(coluna);
        for (int linha = 0; linha < modelo->rowCount(raiz); ++linha)
          precisa = std::max(precisa, arvore->fontMetrics().horizontalAdvance(
                                          modelo->index(linha, coluna, raiz).data().toString()));
        visto.larguras.emplace_back(precisa, cabecalho->sectionSize(coluna));
      }
      d->reject();
    });
    QTest::mouseClick(janela.SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(visto.abrir, QString::fromUtf8(c.abrir));
    EXPECT_EQ(visto.cancelar, QString::fromUtf8(c.cancelar));
    EXPECT_EQ(visto.nome, QString::fromUtf8(c.nome));
    EXPECT_EQ(visto.tipos, QString::fromUtf8(c.tipos));
    EXPECT_EQ(visto.procurar, QString::fromUtf8(c.procurar));
    EXPECT_EQ(visto.colunas.value(1), QString::fromUtf8(c.tamanho));
    EXPECT_EQ(visto.titulo, QStringLiteral("Abrir arquivo..."));
    EXPECT_EQ(visto.tipo, QStringLiteral("Todos os arquivos (*.*)"));
    for (std::size_t i = 0; i < visto.larguras.size(); ++i)
      EXPECT_GT(visto.larguras[i].second, visto.larguras[i].first)
          << "coluna " << visto.colunas.value(static_cast<qsizetype>(i + 1)).toStdString();

    auto aviso = Caixas::Montar(&janela, {QStringLiteral("Warning"), Caixas::Icone::Aviso, QStringLiteral("x")});
    EXPECT_EQ(aviso->windowTitle(), QStringLiteral("Warning"));
    ASSERT_EQ(aviso->buttons().size(), 1);
    EXPECT_EQ(aviso->buttons()[0]->text(), QStringLiteral("OK"));
  }
}

}  // namespace
}  // namespace drelvano::teste
