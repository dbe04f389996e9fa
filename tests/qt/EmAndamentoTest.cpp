// The window while a command works on its own thread: its loop runs, its
// controls take nothing, the progress shows and goes, and Escape or a close
// ask whether to stop. The command is held back by a code page whose
// readers wait at each block until the test lets them on, so nothing here
// depends on how fast the machine is.

#include "Janela.h"

#include "Cifra.h"
#include "PaginaDeCodigo.h"

#include <QAccessible>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drelvano::teste {
namespace {

// Where the readers wait: each decoded block takes one pass, until opened.
class Portao {
 public:
  // One more block, when a reader waits for it.
  void Liberar() {
    {
      std::lock_guard trava(mutex_);
      if (esperando_ == 0 || passagens_ > 0) return;
      ++passagens_;
    }
    mudou_.notify_all();
  }
  void Abrir() {
    {
      std::lock_guard trava(mutex_);
      aberto_ = true;
    }
    mudou_.notify_all();
  }
  // A reader waits here now.
  bool Esperando() const {
    std::lock_guard trava(mutex_);
    return esperando_ > 0;
  }
  int Leitores() const {
    std::lock_guard trava(mutex_);
    return leitores_;
  }

  void Passar() {
    std::unique_lock trava(mutex_);
    ++esperando_;
    mudou_.wait(trava, [this] { return aberto_ || passagens_ > 0; });
    --esperando_;
    if (!aberto_) --passagens_;
  }
  void NovoLeitor() {
    std::lock_guard trava(mutex_);
    ++leitores_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable mudou_;
  int passagens_ = 0;
  bool aberto_ = false;
  int esperando_ = 0;
  int leitores_ = 0;
};

class LeitorComPortao final : public LeitorDePagina {
 public:
  LeitorComPortao(std::unique_ptr<LeitorDePagina> real, Portao& portao) : real_(std::move(real)), portao_(portao) {}
  char16_t* Decodificar(std::string_view pedaco, char16_t* destino, bool fim) override {
    if (!pedaco.empty()) portao_.Passar();
    return real_->Decodificar(pedaco, destino, fim);
  }
  bool Exato() const override { return real_->Exato(); }

 private:
  std::unique_ptr<LeitorDePagina> real_;
  Portao& portao_;
};

// UTF-8, its readers behind the gate.
class PaginaComPortao final : public ConversorDePagina {
 public:
  explicit PaginaComPortao(std::shared_ptr<Portao> portao)
      : ConversorDePagina(65001), real_(CriarConversor(65001)), portao_(std::move(portao)) {}
  std::unique_ptr<LeitorDePagina> NovoLeitor() override {
    portao_->NovoLeitor();
    return std::make_unique<LeitorComPortao>(real_->NovoLeitor(), *portao_);
  }
  std::unique_ptr<EscritorDePagina> NovoEscritor() override { return real_->NovoEscritor(); }

 private:
  std::shared_ptr<ConversorDePagina> real_;
  std::shared_ptr<Portao> portao_;
};

constexpr int kLinhas = 20000;  // some forty blocks of 16 KiB
const std::u16string kChave = u"4062950731840627";  // the shipped key, beside the executable

QByteArray Linha(int i) { return QStringLiteral("Linha %1 do arquivo original\r\n").arg(i, 5, 10, QChar(u'0')).toUtf8(); }

QByteArray Cifrada(int i) {
  const QString texto = QString::fromUtf8(Linha(i).chopped(2));
  return QString::fromStdU16String(CriptografarTexto(texto.toStdU16String(), kChave)).toUtf8() + "\r\n";
}

// The whole cipher of the first `n` lines.
QByteArray Cifradas(int n) {
  QByteArray saida;
  for (int i = 0; i < n; ++i) saida += Cifrada(i);
  return saida;
}

Caixas::Caixa Mensagem(const char* texto) {
  return {TituloDoAplicativo(), Caixas::Icone::Nenhum, QString::fromUtf8(texto)};
}

struct Pergunta {
  QString titulo, texto;
  bool operator==(const Pergunta&) const = default;
};
void PrintTo(const Pergunta& p, std::ostream* saida) {
  *saida << "{" << p.titulo.toStdString() << ", " << p.texto.toStdString() << "}";
}

class EmAndamentoTeste : public JanelaTeste {
 protected:
  void SetUp() override {
    JanelaTeste::SetUp();
    janela.Ambiente = AmbienteDeTexto(std::make_shared<PaginaComPortao>(portao), FluxosPadrao{});
    QByteArray texto;
    for (int i = 0; i < kLinhas; ++i) texto += Linha(i);
    Escrever(original, texto);
    for (QWidget* w : janela.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (!w->isWindow()) lugares[w->objectName()] = w->geometry();
  }
  void TearDown() override {
    portao->Abrir();
    Caixas::ResponderPerguntas(nullptr);
    JanelaTeste::TearDown();
  }

  // Runs `passo` inside the window's loop, once `pronto()` holds while the
  // command works (by default: once it waits at the gate); then `soltar`
  // lets the command go on to its end (by default: the gate opens), also
  // when the step failed or never came.
  void Durante(std::function<void()> passo, std::function<bool()> pronto = {}, std::function<void()> soltar = {}) {
    if (!pronto) pronto = [this] { return portao->Esperando(); };
    if (!soltar) soltar = [this] { portao->Abrir(); };
    auto* relogio = new QTimer(&janela);
    relogio->setInterval(5);
    QObject::connect(relogio, &QTimer::timeout, [=, this, limite = QDeadlineTimer(kLimiteMs)] {
      if (!pronto() && !limite.hasExpired()) return;
      relogio->stop();
      relogio->deleteLater();
      if (limite.hasExpired()) {
        ADD_FAILURE() << "o comando não chegou ao ponto esperado";
      } else {
        EXPECT_TRUE(clicando) << "o passo veio depois do comando";
        passo();
      }
      soltar();
    });
    relogio->start();
  }

  // "Criptografar" on the fields; returns once the command is over.
  void Criptografar() {
    janela.edOriginal->setText(original);
    janela.edDescript->setText(resultado);
    clicando = true;
    QTest::mouseClick(janela.Button4, Qt::LeftButton);
    clicando = false;
  }

  // Every question is recorded, and answered from `respostas` (Não when
  // none is left).
  void GravarPerguntas() {
    Caixas::ResponderPerguntas([this](const QString& titulo, const QString& texto) {
      perguntas.push_back({titulo, texto});
      if (respostas.empty()) return false;
      const bool sim = respostas.front();
      respostas.pop_front();
      return sim;
    });
  }

  QProgressBar* Barra() const { return janela.findChild<QProgressBar*>(); }

  // Every control where it was when idle, and nothing else in the window.
  void ConferirLugares() const {
    std::map<QString, QRect> agora;
    for (QWidget* w : janela.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (!w->isWindow() && !qobject_cast<QProgressBar*>(w)) agora[w->objectName()] = w->geometry();
    EXPECT_EQ(agora, lugares);
  }

  // How many lines `conteudo` holds, each whole and as the whole cipher's
  // first lines.
  static int LinhasInteiras(const QByteArray& conteudo) {
    const int n = static_cast<int>(conteudo.count("\r\n"));
    EXPECT_TRUE(conteudo.isEmpty() || conteudo.endsWith("\r\n"));
    EXPECT_EQ(conteudo, Cifradas(n));
    return n;
  }

  std::shared_ptr<Portao> portao = std::make_shared<Portao>();
  QTemporaryDir pasta;
  const QString original = pasta.filePath(QStringLiteral("original.txt"));
  const QString resultado = pasta.filePath(QStringLiteral("resultado.txt"));
  std::map<QString, QRect> lugares;
  std::vector<Pergunta> perguntas;
  std::deque<bool> respostas;
  bool clicando = false;
};

const QString kTituloOcioso = QStringLiteral("Utilitário de Drelvano");

// While the command works, the window's loop runs (a timer's step comes
// while the click has not returned) and nothing a person does reaches a
// control: no click, key, typing or drop; no question either, as no close
// came. The wait cursor stays, and no control is greyed.
TEST_F(EmAndamentoTeste, OLacoRodaEOsControlesNaoRecebemNada) {
  GravarPerguntas();
  std::map<QString, int> cliques;
  for (auto* b : janela.findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
    QObject::connect(b, &QAbstractButton::clicked, [&cliques, b] { ++cliques[b->objectName()]; });
  Durante([&] {
    cliques.clear();
    // A click that got through to a browse button would open odAbrir.
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "abriu " << modal->metaObject()->className();
        modal->close();
      }
    });
    vigia.start(10);
    // Sent to each control, and as the window system sends them, to the
    // window at the control's place.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{janela.Button1, janela.Button2, janela.Button3,
                                                                      janela.Button4, janela.Button5,
                                                                      janela.SpeedButton1, janela.SpeedButton2}) {
      QTest::mouseClick(b, Qt::LeftButton);
      QTest::mouseClick(janela.windowHandle(), Qt::LeftButton, {}, b->geometry().center());
    }
    QTest::mouseDClick(janela.Button4, Qt::LeftButton);
    janela.Button5->setFocus();  // as the window had it, not as a person could
    for (auto tecla : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Tab}) QTest::keyClick(janela.Button5, tecla);
    EXPECT_EQ(QApplication::focusWidget(), janela.Button5);
    janela.edOriginal->setFocus();
    QTest::keyClicks(janela.edOriginal, QStringLiteral("abc"));
    QTest::keyClick(janela.edOriginal, Qt::Key_Backspace);
    QTest::keyClick(janela.edOriginal, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(janela.edOriginal, Qt::Key_X, Qt::ControlModifier);
    QTest::mouseClick(janela.windowHandle(), Qt::LeftButton, {}, janela.edDescript->geometry().center());
    QTest::keyClick(janela.windowHandle(), Qt::Key_Tab);
    QTest::keyClick(janela.windowHandle(), Qt::Key_B);
    EXPECT_EQ(QApplication::focusWidget(), janela.edOriginal);

    QMimeData dados;
    dados.setData(QStringLiteral("text/uri-list"), "file:///tmp/solto.txt\r\n");
    QDragEnterEvent entrar(QPoint(5, 5), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(janela.edDescript, &entrar);
    EXPECT_FALSE(entrar.isAccepted());
    QDropEvent soltar(QPointF(5, 5), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(janela.edDescript, &soltar);
    EXPECT_FALSE(soltar.isAccepted());

    EXPECT_TRUE(cliques.empty());
    EXPECT_EQ(janela.edOriginal->text(), original);
    EXPECT_EQ(janela.edDescript->text(), resultado);
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(portao->Leitores(), 1);  // no second command
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    for (QWidget* w : janela.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    ConferirLugares();
  });
  Criptografar();
  EXPECT_TRUE(perguntas.empty());
  EXPECT_EQ(caixas, std::vector{Mensagem("Arquivo Criptografado.")});
  EXPECT_EQ(Ler(resultado), Cifradas(kLinhas));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // Idle again, the window takes its clicks.
  caixas.clear();
  portao->Abrir();
  QTest::mouseClick(janela.Button4, Qt::LeftButton);
  EXPECT_EQ(caixas, std::vector{Mensagem("Arquivo Criptografado.")});
}

// After half a second the share shows in the title and in a bar under the
// controls, which a screen reader names; it rises as the command reads, and
// at the end the title is the idle one, the bar is gone and nothing moved.
TEST_F(EmAndamentoTeste, OProgressoSobeENoFimSome) {
  EXPECT_EQ(Barra(), nullptr);
  Durante([&] {
    ASSERT_TRUE(EsperarComEventos([&] { return Barra() != nullptr; }));
    QProgressBar* barra = Barra();
    EXPECT_TRUE(barra->isVisible());
    EXPECT_EQ(barra->minimum(), 0);
    EXPECT_EQ(barra->maximum(), 100);
    // Under the lowest control (the buttons end at 106), inside the window.
    EXPECT_GE(barra->y(), 106);
    EXPECT_LE(barra->geometry().bottom(), janela.height() - 1);
    EXPECT_LT(barra->height(), 16);
    ConferirLugares();
    int antes = barra->value();
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("%1% - ").arg(antes) + kTituloOcioso);
    for (int passo = 0; passo < 2; ++passo) {
      // Block after block, until the share read has grown.
      ASSERT_TRUE(EsperarComEventos([&] {
        portao->Liberar();
        return barra->value() > antes;
      })) << "ficou em " << antes;
      antes = barra->value();
      EXPECT_EQ(janela.windowTitle(), QStringLiteral("%1% - ").arg(antes) + kTituloOcioso);
    }
    EXPECT_LT(antes, 100);
    QAccessibleInterface* acessivel = QAccessible::queryAccessibleInterface(barra);
    ASSERT_NE(acessivel, nullptr);
    EXPECT_EQ(acessivel->role(), QAccessible::ProgressBar);
    EXPECT_EQ(acessivel->text(QAccessible::Name), QStringLiteral("Progresso"));
    EXPECT_EQ(acessivel->text(QAccessible::Description), QStringLiteral("%1%").arg(antes));
    ASSERT_NE(acessivel->valueInterface(), nullptr);
    EXPECT_EQ(acessivel->valueInterface()->currentValue().toInt(), antes);
  });
  Criptografar();
  EXPECT_EQ(caixas, std::vector{Mensagem("Arquivo Criptografado.")});
  EXPECT_EQ(Barra(), nullptr);
  EXPECT_EQ(janela.windowTitle(), kTituloOcioso);
  ConferirLugares();
}

// Escape and a close each ask, with the application title; Sim stops at a
// whole line, and the warning names the result and what it holds (a close
// then closes the window); Não lets the command end as ever.
TEST_F(EmAndamentoTeste, EscapeEFecharPerguntamESimParaNumaLinhaInteira) {
  GravarPerguntas();
  const struct {
    const char* caso;
    bool fechar, sim;
  } casos[] = {
      {"Escape, Sim", false, true},
      {"Escape, Não", false, false},
      {"fechar, Não", true, false},
      {"fechar, Sim", true, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    portao = std::make_shared<Portao>();
    janela.Ambiente = AmbienteDeTexto(std::make_shared<PaginaComPortao>(portao), FluxosPadrao{});
    caixas.clear();
    perguntas.clear();
    respostas = {c.sim};
    Durante([&] {
      if (c.fechar)
        janela.windowHandle()->close();
      else
        QTest::keyClick(janela.edOriginal, Qt::Key_Escape);
      // The window stays until the command has ended.
      EXPECT_TRUE(janela.isVisible());
      EXPECT_EQ(perguntas, (std::vector<Pergunta>{{TituloDoAplicativo(), QStringLiteral("Interromper a operação?")}}));
    });
    Criptografar();
    const QByteArray feito = Ler(resultado);
    if (c.sim) {
      const int linhas = LinhasInteiras(feito);
      EXPECT_GT(linhas, 0);
      EXPECT_LT(linhas, kLinhas);
      EXPECT_EQ(caixas, (std::vector<Caixas::Caixa>{
                            {QStringLiteral("Warning"), Caixas::Icone::Aviso,
                             QStringLiteral("Interrompido. O arquivo resultado \"%1\" tem %2 linhas inteiras; nenhuma "
                                            "linha ficou pela metade.")
                                 .arg(resultado)
                                 .arg(linhas)}}));
    } else {
      EXPECT_EQ(feito, Cifradas(kLinhas));
      EXPECT_EQ(caixas, std::vector{Mensagem("Arquivo Criptografado.")});
    }
    EXPECT_EQ(janela.isVisible(), !(c.fechar && c.sim));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Barra(), nullptr);
    EXPECT_EQ(janela.windowTitle(), kTituloOcioso);
  }
}

// The question itself, really shown: modal over the window, the question
// icon, "Sim" and "Não" with Não the default and Escape's. A command that
// ends while it is up takes it away and ends as ever.
TEST_F(EmAndamentoTeste, ComandoQueTerminaComAPerguntaAbertaTiraAPergunta) {
  bool vista = false;
  Durante([&] {
    QuandoAbrirModal([&](QWidget* modal) {
      auto* caixa = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(caixa, nullptr);
      vista = true;
      EXPECT_EQ(caixa->parentWidget(), &janela);
      EXPECT_EQ(caixa->windowModality(), Qt::ApplicationModal);
      EXPECT_EQ(caixa->windowTitle(), TituloDoAplicativo());
      EXPECT_EQ(caixa->icon(), QMessageBox::Question);
      EXPECT_EQ(caixa->text(), QStringLiteral("Interromper a operação?"));
      QStringList textos;
      for (QAbstractButton* b : caixa->buttons()) textos << b->text();
      textos.sort();
      EXPECT_EQ(textos, (QStringList{QStringLiteral("Não"), QStringLiteral("Sim")}));
      ASSERT_NE(caixa->defaultButton(), nullptr);
      EXPECT_EQ(caixa->defaultButton()->text(), QStringLiteral("Não"));
      EXPECT_EQ(caixa->escapeButton(), caixa->defaultButton());
      // No cursor of waiting over a question.
      EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
      // The command goes on to its end while the question is up.
      portao->Abrir();
    });
    QTest::keyClick(janela.edOriginal, Qt::Key_Escape);
    EXPECT_TRUE(vista);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  });
  Criptografar();
  EXPECT_TRUE(vista);
  EXPECT_EQ(caixas, std::vector{Mensagem("Arquivo Criptografado.")});
  EXPECT_EQ(Ler(resultado), Cifradas(kLinhas));
  EXPECT_TRUE(janela.isVisible());
}

// The window system's close, answered Sim on the real question: the warning,
// then the window closes.
TEST_F(EmAndamentoTeste, FecharComSimNaPerguntaFechaDepoisDoAviso) {
  Durante([&] {
    QuandoAbrirModal([&](QWidget* modal) {
      auto* caixa = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(caixa, nullptr);
      for (QAbstractButton* b : caixa->buttons())
        if (b->text() == QStringLiteral("Sim")) QTest::mouseClick(b, Qt::LeftButton);
    });
    janela.windowHandle()->close();
  });
  Criptografar();
  ASSERT_EQ(caixas.size(), 1u);
  EXPECT_EQ(caixas[0].icone, Caixas::Icone::Aviso);
  EXPECT_TRUE(caixas[0].texto.startsWith(QStringLiteral("Interrompido. O arquivo resultado \"%1\" tem ").arg(resultado)))
      << caixas[0].texto.toStdString();
  LinhasInteiras(Ler(resultado));
  EXPECT_FALSE(janela.isVisible());
}

// A FIFO has no size: the bar shows activity alone, the title stays the idle
// one, and a screen reader hears that it goes on. The command reads what a
// writer sends, as it comes, and ends with it.
TEST_F(EmAndamentoTeste, SemTamanhoSoAtividade) {
  janela.Ambiente = AmbienteDeTexto(CriarConversor(65001), FluxosPadrao{});
  const QString fifo = pasta.filePath(QStringLiteral("fifo"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // Held at both ends, the FIFO always has a writer, and ends once closed.
  int escritor = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(escritor, 0);
  const auto escrever = [&](int de, int ate) {
    QByteArray bytes;
    for (int i = de; i < ate; ++i) bytes += Linha(i);
    ASSERT_EQ(::write(escritor, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
  };
  escrever(0, 100);
  Durante(
      [&] {
        QProgressBar* barra = Barra();
        EXPECT_EQ(barra->minimum(), 0);
        EXPECT_EQ(barra->maximum(), 0);
        EXPECT_EQ(janela.windowTitle(), kTituloOcioso);
        EXPECT_EQ(barra->accessibleDescription(), QStringLiteral("em andamento"));
        escrever(100, 200);
      },
      [&] { return Barra() != nullptr; },
      [&] {
        ::close(std::exchange(escritor, -1));
      });
  janela.edOriginal->setText(fifo);
  janela.edDescript->setText(resultado);
  clicando = true;
  QTest::mouseClick(janela.Button4, Qt::LeftButton);
  clicando = false;
  if (escritor >= 0) ::close(escritor);
  EXPECT_EQ(caixas, std::vector{Mensagem("Arquivo Criptografado.")});
  EXPECT_EQ(Ler(resultado), Cifradas(200));
  EXPECT_EQ(Barra(), nullptr);
}

}  // namespace
}  // namespace drelvano::teste
