#include "untDescriptografar.h"

#include "Caixas.h"
#include "Comandos.h"
#include "Configuracao.h"
#include "DialogoAbrir.h"
#include "FluxosETravas.h"
#include "Formulario.h"
#include "Imagens.h"
#include "Lancador.h"
#include "Ligacao.h"
#include "Posicao.h"
#include "Progresso.h"
#include "Regional.h"
#include "Soltura.h"
#include "TextosDeCaminho.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

namespace drelvano {

namespace {

// The window's control named `nome`, of its type.
template <typename T>
T* Filho(const QWidget& janela, std::string_view nome) {
  return janela.findChild<T*>(QString::fromLatin1(nome.data(), static_cast<qsizetype>(nome.size())),
                              Qt::FindDirectChildrenOnly);
}

// The window's controls while a command runs: nothing a person does reaches
// them (the look stays, nothing is greyed), but Escape asks whether to stop.
// The whole application is watched, as the events of every control of the
// window pass there first, before the controls' own filters (the drop).
class SemEntrada : public QObject {
 public:
  SemEntrada(QWidget& janela, std::function<void()> aoEscape) : janela_(janela), aoEscape_(std::move(aoEscape)) {
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (!DeEntrada(evento->type())) return false;
    // The window system's events reach the window's QWindow first, which
    // hands them to the controls, giving the focus on a click before any
    // filter of theirs; the events sent to a control itself reach it alone.
    // The boxes the command shows are windows of their own, and answer.
    const auto* controle = qobject_cast<QWidget*>(objeto);
    const auto* janelaDoSistema = qobject_cast<QWindow*>(objeto);
    if (controle ? controle->window() != &janela_ : janelaDoSistema != janela_.windowHandle()) return false;
    switch (evento->type()) {
      case QEvent::ShortcutOverride:
        // Taken, so that no shortcut runs for the key either.
        evento->accept();
        break;
      case QEvent::KeyPress: {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        // A held Escape asks once; its repeats would answer the question.
        if (tecla->key() == Qt::Key_Escape && !tecla->isAutoRepeat()) aoEscape_();
        break;
      }
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        evento->ignore();
        break;
      default:
        break;
    }
    return true;
  }

 private:
  static bool DeEntrada(QEvent::Type tipo) {
    switch (tipo) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::InputMethod:
      case QEvent::ContextMenu:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletMove:
      case QEvent::TabletRelease:
        return true;
      default:
        return false;
    }
  }

  QWidget& janela_;
  std::function<void()> aoEscape_;
};

QString Texto(std::u16string_view texto) {
  return QString::fromUtf16(texto.data(), static_cast<qsizetype>(texto.size()));
}

// The progress bar lies in the free band under the lowest control, as wide
// as the bevel: no control moves for it, and the idle window has none.
constexpr int BaseDosControles() {
  int base = 0;
  for (const formulario::Controle& c : formulario::kControles) base = std::max(base, c.topo + c.altura);
  return base;
}
constexpr int kAlturaDaBarra = 10;
constexpr QRect kLugarDaBarra(formulario::ControleDe("Bevel1").esquerda,
                              BaseDosControles() + (formulario::kAlturaDaArea - BaseDosControles() - kAlturaDaBarra) / 2,
                              formulario::ControleDe("Bevel1").largura, kAlturaDaBarra);
static_assert(kLugarDaBarra.top() > BaseDosControles() && kLugarDaBarra.bottom() < formulario::kAlturaDaArea,
              "the progress bar fits under the controls");

}  // namespace

// The window's controls in Qt.
class TForm1::Controles final : public ControlesDaJanela {
 public:
  explicit Controles(TForm1& janela) : janela_(janela) {}

  std::u16string TextoDoCampo(std::string_view nome) const override {
    return Filho<QLineEdit>(janela_, nome)->text().toStdU16String();
  }
  void MudarCampo(std::string_view nome, const std::u16string& texto) override {
    Filho<QLineEdit>(janela_, nome)->setText(QString::fromStdU16String(texto));
  }
  void Focar(std::string_view nome) override { Filho<QWidget>(janela_, nome)->setFocus(Qt::OtherFocusReason); }
  std::optional<std::u16string> EscolherArquivo() override {
    if (!janela_.odAbrir.Executar()) return std::nullopt;
    return janela_.odAbrir.NomeDoArquivo().toStdU16String();
  }
  void MostrarCaixa(const Caixa& caixa) override { Caixas::Mostrar(&janela_, EmQt(caixa)); }
  std::u16string TituloDoAplicativo() const override { return drelvano::TituloDoAplicativo().toStdU16String(); }
  void Fechar() override { janela_.close(); }
  void MostrarEspera(bool ativa) override {
    if (ativa == espera_) return;
    espera_ = ativa;
    if (ativa)
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QGuiApplication::restoreOverrideCursor();
  }
  const AmbienteDeTexto& AmbienteDaJanela() const override { return janela_.Ambiente; }
  Separadores SeparadoresDaJanela() const override { return SeparadoresRegionais(); }

  void RodarEnquanto(const LacoDeEspera& laco) override {
    QEventLoop espera;
    laco_ = &laco;
    esperaDoLaco_ = &espera;
    struct Fim {
      Controles& c;
      ~Fim() {
        c.laco_ = nullptr;
        c.esperaDoLaco_ = nullptr;
      }
    } fim{*this};
    SemEntrada semEntrada(janela_, [this] { Interromper(false); });
    QTimer relogio;
    relogio.setInterval(kIntervaloDoProgresso);
    QObject::connect(&relogio, &QTimer::timeout, &janela_, [this] {
      if (!laco_) return;
      laco_->instante();
      Conferir();
    });
    relogio.start();
    while (!laco.terminou()) {
      espera.exec();
      // Once the application is quitting every loop returns at once; the
      // command must still end before the window may go on.
      if (!laco.terminou()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  }
  void Acordar() override {
    // A queued call, taken also by a box's own loop; dropped with the window.
    QMetaObject::invokeMethod(
        &janela_,
        [this] {
          if (!laco_) return;
          laco_->acordada();
          Conferir();
        },
        Qt::QueuedConnection);
  }
  void MostrarProgresso(const Progresso& progresso) override {
    const QString titulo = Texto(progresso.titulo);
    if (janela_.windowTitle() != titulo) janela_.setWindowTitle(titulo);
    lancador_.Mostrar(progresso);
    if (!progresso.visivel) {
      delete barra_;
      barra_ = nullptr;
      return;
    }
    if (!barra_) {
      barra_ = new QProgressBar(&janela_);
      barra_->setObjectName(QStringLiteral("Progresso"));
      barra_->setGeometry(kLugarDaBarra);
      // The share is in the title already, and a bar this thin has no room.
      barra_->setTextVisible(false);
      barra_->setAccessibleName(QStringLiteral("Progresso"));
      barra_->show();
    }
    if (progresso.percentual < 0) {
      barra_->setRange(0, 0);  // activity alone: the bar moves on its own
    } else {
      barra_->setRange(0, 100);
      barra_->setValue(progresso.percentual);
    }
    if (const QString descricao = Texto(progresso.descricao); barra_->accessibleDescription() != descricao)
      barra_->setAccessibleDescription(descricao);
  }
  bool PerguntarSeInterrompe() override {
    return Caixas::Perguntar(&janela_, drelvano::TituloDoAplicativo(), Texto(kPerguntaDeInterrupcao), &pergunta_);
  }
  void FecharPergunta() override {
    if (!pergunta_) return;
    if (QAbstractButton* nao = pergunta_->escapeButton()) nao->click();
  }

  // Escape or a close while a command runs; false when none runs.
  bool Interromper(bool fechar) {
    if (!laco_) return false;
    laco_->interromper(fechar);
    Conferir();
    return true;
  }

 private:
  // The loop ends once the command has: checked at each tick and wake.
  void Conferir() {
    if (laco_ && esperaDoLaco_ && laco_->terminou()) esperaDoLaco_->quit();
  }

  TForm1& janela_;
  bool espera_ = false;
  const LacoDeEspera* laco_ = nullptr;  // while RodarEnquanto runs
  QEventLoop* esperaDoLaco_ = nullptr;
  QProgressBar* barra_ = nullptr;       // owned by the window, while shown
  QPointer<QMessageBox> pergunta_;      // the question, while up
  ProgressoNoLancador lancador_;
};

namespace {

void Posicionar(QWidget* controle, const formulario::Controle& c) {
  controle->setObjectName(QString::fromLatin1(c.nome.data(), static_cast<qsizetype>(c.nome.size())));
  controle->setGeometry(c.esquerda, c.topo, c.largura, c.altura);
  // The name a screen reader says: without it the fields and the browse
  // buttons, which have no text, are nameless.
  if (!c.NomeAcessivel.empty()) controle->setAccessibleName(Texto(c.NomeAcessivel));
}

QLabel* NovoRotulo(QWidget* janela, const formulario::Controle& c) {
  auto* rotulo = new QLabel(Texto(c.texto), janela);
  Posicionar(rotulo, c);
  rotulo->setAlignment(Qt::AlignRight | Qt::AlignTop);
  // Sized to its text, whatever the font: the right edge stays put.
  const int largura = rotulo->sizeHint().width();
  rotulo->setGeometry(formulario::kDireitaDosRotulos - largura, c.topo, largura, c.altura);
  return rotulo;
}

QToolButton* NovoBotaoDePasta(QWidget* janela, const formulario::Controle& c) {
  auto* botao = new QToolButton(janela);
  Posicionar(botao, c);
  botao->setAutoRaise(false);
  botao->setFocusPolicy(Qt::NoFocus);
  botao->setToolButtonStyle(Qt::ToolButtonIconOnly);
  botao->setIcon(QIcon(FiguraDaPasta()));
  botao->setIconSize(QSize(formulario::kLadoDaFigura, formulario::kLadoDaFigura));
  return botao;
}

QFrame* NovoChanfro(QWidget* janela, const formulario::Controle& c) {
  auto* chanfro = new QFrame(janela);
  Posicionar(chanfro, c);
  chanfro->setFrameShape(QFrame::HLine);
  chanfro->setFrameShadow(QFrame::Sunken);
  chanfro->setLineWidth(1);
  return chanfro;
}

QLineEdit* NovoCampo(QWidget* janela, QObject* soltar, const formulario::Controle& c) {
  auto* campo = new QLineEdit(janela);
  Posicionar(campo, c);
  campo->installEventFilter(soltar);
  return campo;
}

// The keys that press the focused button, once per press. Enter and keypad
// Enter press it as Space does (Qt's push buttons take Enter only as default
// buttons, and a default button would also be pressed by Enter in a field).
// A held key sends the button press after press: the X server repeats it as
// a release and a press with one time stamp, and Qt marks the pair as a
// repeat only when the press is already queued behind the release, often not
// the case. So a press is taken for a repeat when Qt says so, or when it
// bears the time stamp of the last release of its key, wherever that release
// went (a box the command showed, say); hence the filter watches the whole
// application.
class TeclasDosBotoes : public QObject {
 public:
  explicit TeclasDosBotoes(QWidget* janela) : QObject(janela), janela_(janela) {
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (evento->type() == QEvent::KeyRelease) {
      const auto* tecla = static_cast<QKeyEvent*>(evento);
      soltura_ = {tecla->key(), tecla->timestamp()};
      return false;
    }
    if (evento->type() != QEvent::KeyPress) return false;
    auto* botao = qobject_cast<QPushButton*>(objeto);
    if (!botao || botao->parentWidget() != janela_) return false;
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    const bool repetida = tecla->isAutoRepeat() ||
                          (tecla->timestamp() != 0 && soltura_.tecla == tecla->key() &&
                           soltura_.momento == tecla->timestamp());
    if (tecla->key() == Qt::Key_Space) {
      // The button clicks on the release that follows a press it took; a
      // repeated press it never sees leaves it nothing to release.
      return repetida;
    }
    if ((tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter) ||
        (tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    if (!repetida) botao->click();
    return true;
  }

 private:
  QWidget* janela_;
  struct {
    int tecla = 0;
    quint64 momento = 0;
  } soltura_;
};

// The full path of the first local file among the dropped addresses (a
// folder is no file to name); the name's bytes as the address spells them,
// so a name that is not UTF-8 comes back as the same file.
std::optional<QString> CaminhoSolto(const QMimeData* dados) {
  if (!dados || !dados->hasUrls()) return std::nullopt;
  std::vector<std::optional<std::u16string>> itens;
  for (const QUrl& endereco : dados->urls()) {
    itens.emplace_back();
    if (endereco.scheme() != QLatin1String("file")) continue;
    if (const QString maquina = endereco.host(); !maquina.isEmpty() && maquina != QLatin1String("localhost")) continue;
    const QByteArray bytes = QByteArray::fromPercentEncoding(endereco.path(QUrl::FullyEncoded).toLatin1());
    if (!bytes.startsWith('/')) continue;
    itens.back() = TextoDeCaminhoNativo(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  }
  const std::optional<std::u16string> caminho = drelvano::CaminhoSolto(itens, [](const std::u16string& c) {
    std::error_code erro;
    return std::filesystem::is_directory(std::filesystem::path(NomeDoCaminho(c).value_or(NomeNativo{})), erro);
  });
  if (!caminho) return std::nullopt;
  return QString::fromStdU16String(*caminho);
}

// A local file dropped on a path field makes its whole text that file's
// full path, as a choice in odAbrir does; the first of several. Anything
// else (text, a remote address) is refused and the field keeps its text.
class SoltarArquivo : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    switch (evento->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* arrasto = static_cast<QDragMoveEvent*>(evento);
        if (CaminhoSolto(arrasto->mimeData()) && Copiar(*arrasto))
          arrasto->accept();
        else
          arrasto->ignore();
        return true;
      }
      case QEvent::Drop: {
        auto* soltura = static_cast<QDropEvent*>(evento);
        const std::optional<QString> caminho = CaminhoSolto(soltura->mimeData());
        if (!caminho || !Copiar(*soltura)) {
          soltura->ignore();
          return true;
        }
        static_cast<QLineEdit*>(objeto)->setText(*caminho);
        soltura->accept();
        return true;
      }
      default:
        return QObject::eventFilter(objeto, evento);
    }
  }

 private:
  // The file is only named, never taken: a move would let the source delete
  // it once the drop is accepted.
  static bool Copiar(QDropEvent& evento) {
    for (Qt::DropAction acao : {Qt::CopyAction, Qt::LinkAction}) {
      if (evento.possibleActions() & acao) {
        evento.setDropAction(acao);
        return true;
      }
    }
    return false;
  }
};

QPushButton* NovoBotao(QWidget* janela, const formulario::Controle& c) {
  auto* botao = new QPushButton(Texto(c.texto), janela);
  Posicionar(botao, c);
  if (c.negrito) {
    QFont negrito = janela->font();
    negrito.setBold(true);
    botao->setFont(negrito);
  }
  // No button is pressed by Enter in a field.
  botao->setAutoDefault(false);
  botao->setDefault(false);
  return botao;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent),
      Ambiente(AmbienteDaConfiguracao(Configuracao(), FluxosPadrao{})),
      controles_(std::make_unique<Controles>(*this)),
      ligacao_(std::make_unique<Ligacao>(*controles_)),
      comandos_(std::make_unique<ComandosDaJanela>(*ligacao_)) {
  setObjectName(QString::fromLatin1(formulario::kNome.data(), static_cast<qsizetype>(formulario::kNome.size())));
  setWindowTitle(Texto(formulario::kTitulo));

  // Where the family is missing, a face of the same widths comes first (the
  // layout is sized for them: fontconfig's plain sans-serif runs a fifth
  // wider and clips the captions), then fontconfig's nearest sans-serif.
  QStringList mesmaLargura;
  for (std::u16string_view face : formulario::kFontesDeMesmaLargura) mesmaLargura << Texto(face);
  QFont::insertSubstitutions(Texto(formulario::kFonte), mesmaLargura);
  QFont fonte(Texto(formulario::kFonte));
  fonte.setPixelSize(formulario::kPixelsDaFonte);
  fonte.setStyleHint(QFont::SansSerif);
  setFont(fonte);

  // Absolute positions, no layout: resizing the window moves nothing. In
  // the table's order.
  auto* soltar = new SoltarArquivo(this);
  new TeclasDosBotoes(this);
  for (const formulario::Controle& c : formulario::kControles) {
    switch (c.tipo) {
      case formulario::Tipo::Rotulo: NovoRotulo(this, c); break;
      case formulario::Tipo::BotaoDePasta: NovoBotaoDePasta(this, c); break;
      case formulario::Tipo::Chanfro: NovoChanfro(this, c); break;
      case formulario::Tipo::Campo: NovoCampo(this, soltar, c); break;
      case formulario::Tipo::Botao: NovoBotao(this, c); break;
    }
  }
  Label1 = Filho<QLabel>(*this, "Label1");
  Label2 = Filho<QLabel>(*this, "Label2");
  SpeedButton1 = Filho<QToolButton>(*this, "SpeedButton1");
  SpeedButton2 = Filho<QToolButton>(*this, "SpeedButton2");
  Bevel1 = Filho<QFrame>(*this, "Bevel1");
  edOriginal = Filho<QLineEdit>(*this, "edOriginal");
  edDescript = Filho<QLineEdit>(*this, "edDescript");
  Button1 = Filho<QPushButton>(*this, "Button1");
  Button2 = Filho<QPushButton>(*this, "Button2");
  Button3 = Filho<QPushButton>(*this, "Button3");
  Button4 = Filho<QPushButton>(*this, "Button4");
  Button5 = Filho<QPushButton>(*this, "Button5");

  // Tab visits the fields, then the buttons in the table's order, not left
  // to right.
  QWidget* anterior = nullptr;
  for (std::string_view nome : formulario::OrdemDeTab()) {
    auto* controle = findChild<QWidget*>(QString::fromLatin1(nome.data(), static_cast<qsizetype>(nome.size())),
                                         Qt::FindDirectChildrenOnly);
    if (anterior) QWidget::setTabOrder(anterior, controle);
    anterior = controle;
  }

  // Each button runs its command of the shared table.
  for (const BotaoDeComando& b : kBotoesDeComando)
    connect(Filho<QAbstractButton>(*this, b.nome), &QAbstractButton::clicked, this,
            [this, comando = b.comando] { ((*comandos_).*comando)(); });

  // Client area 670 x 131; the frame centred on the screen, its title bar
  // kept on the screen's free area.
  const QSize tamanho(formulario::kLarguraDaArea, formulario::kAlturaDaArea);
  if (QScreen* tela = QGuiApplication::primaryScreen())
    setGeometry(QRect(
        PosicaoDaJanela(tamanho, MolduraProvavel(*this), tela->geometry(), tela->availableGeometry()).area, tamanho));
  else
    resize(tamanho);

  edOriginal->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1() = default;

Avisos& TForm1::AvisosDaJanela() { return ligacao_->AvisosDaJanela(); }

void TForm1::ExecutarComando(const std::function<void()>& comando) { comandos_->Executar(comando); }

void TForm1::closeEvent(QCloseEvent* evento) {
  // The title bar's button, Alt+F4, the taskbar: the window stays, and the
  // command asks whether to stop (and then closes it).
  if (controles_->Interromper(true)) {
    evento->ignore();
    return;
  }
  QWidget::closeEvent(evento);
}

void TForm1::Button1Click(QObject* /*Sender*/) { comandos_->Descriptografar(); }
void TForm1::Button2Click(QObject* /*Sender*/) { comandos_->Sair(); }
void TForm1::SpeedButton1Click(QObject* /*Sender*/) { comandos_->EscolherOriginal(); }
void TForm1::SpeedButton2Click(QObject* /*Sender*/) { comandos_->EscolherResultado(); }
void TForm1::Button3Click(QObject* /*Sender*/) { comandos_->Descompactar(); }
bool TForm1::DescompactarArquivo(const std::u16string& ls_Comp) { return ComandosDaJanela::DescompactarArquivo(ls_Comp); }
void TForm1::Button4Click(QObject* /*Sender*/) { comandos_->Criptografar(); }
void TForm1::Button5Click(QObject* /*Sender*/) { comandos_->ValorAuditoria(); }

}  // namespace drelvano
