#include "untDescriptografar.h"

#include "Caixas.h"
#include "Comandos.h"
#include "Configuracao.h"
#include "DialogoAbrir.h"
#include "Formulario.h"
#include "Imagens.h"
#include "Regional.h"

#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include <optional>
#include <string_view>

namespace drelvano {

// The user notices of the window, for the commands.
class TForm1::Notificacoes : public Avisos {
 public:
  explicit Notificacoes(TForm1& janela) : janela_(janela) {}

  void MostrarMensagem(const std::u16string& texto) override {
    Caixas::Mensagem(&janela_, QString::fromStdU16String(texto));
  }
  void MostrarAviso(const std::u16string& texto) override {
    Caixas::Aviso(&janela_, QString::fromStdU16String(texto));
  }
  void MostrarInformacao(const std::u16string& texto) override {
    Caixas::Informacao(&janela_, QString::fromStdU16String(texto));
  }
  void FocarArquivoOriginal() override { janela_.edOriginal->setFocus(Qt::OtherFocusReason); }

 private:
  TForm1& janela_;
};

// The window's controls, as the shared commands see them.
class TForm1::Ligacao : public JanelaDeComandos {
 public:
  explicit Ligacao(TForm1& janela) : janela_(janela) {}

  std::u16string TextoDoOriginal() const override { return janela_.edOriginal->text().toStdU16String(); }
  std::u16string TextoDoResultado() const override { return janela_.edDescript->text().toStdU16String(); }
  void MudarOriginal(const std::u16string& texto) override {
    janela_.edOriginal->setText(QString::fromStdU16String(texto));
  }
  void MudarResultado(const std::u16string& texto) override {
    janela_.edDescript->setText(QString::fromStdU16String(texto));
  }
  std::optional<std::u16string> EscolherArquivo() override {
    if (!janela_.odAbrir->Executar()) return std::nullopt;
    return janela_.odAbrir->NomeDoArquivo().toStdU16String();
  }
  void Fechar() override { janela_.close(); }
  Avisos& AvisosDaJanela() override { return janela_.AvisosDaJanela(); }
  void MostrarRelatorioDeErro(const std::u16string& texto) override {
    Caixas::Mostrar(&janela_, {TituloDoAplicativo(), Caixas::Icone::Erro, QString::fromStdU16String(texto)});
  }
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

 private:
  TForm1& janela_;
  bool espera_ = false;
};

namespace {

using formulario::ControleDe;

QString Texto(std::u16string_view texto) {
  return QString::fromUtf16(texto.data(), static_cast<qsizetype>(texto.size()));
}

void Posicionar(QWidget* controle, const formulario::Controle& c) {
  controle->setObjectName(QString::fromLatin1(c.nome.data(), static_cast<qsizetype>(c.nome.size())));
  controle->setGeometry(c.esquerda, c.topo, c.largura, c.altura);
}

QLabel* NovoRotulo(QWidget* janela, const char* nome) {
  const formulario::Controle& c = ControleDe(nome);
  auto* rotulo = new QLabel(Texto(c.texto), janela);
  Posicionar(rotulo, c);
  rotulo->setAlignment(Qt::AlignRight | Qt::AlignTop);
  // Sized to its text, whatever the font: the right edge stays put.
  const int largura = rotulo->sizeHint().width();
  rotulo->setGeometry(formulario::kDireitaDosRotulos - largura, c.topo, largura, c.altura);
  return rotulo;
}

QToolButton* NovoBotaoDePasta(QWidget* janela, const char* nome) {
  auto* botao = new QToolButton(janela);
  Posicionar(botao, ControleDe(nome));
  botao->setAutoRaise(false);
  botao->setFocusPolicy(Qt::NoFocus);
  botao->setToolButtonStyle(Qt::ToolButtonIconOnly);
  botao->setIcon(QIcon(FiguraDaPasta()));
  botao->setIconSize(QSize(formulario::kLadoDaFigura, formulario::kLadoDaFigura));
  return botao;
}

QLineEdit* NovoCampo(QWidget* janela, const char* nome) {
  auto* campo = new QLineEdit(janela);
  Posicionar(campo, ControleDe(nome));
  return campo;
}

// Enter and keypad Enter press the button that has the focus, as Space does.
// Qt's push buttons take Enter only as default buttons, and a default button
// would also be pressed by Enter in a field.
class EnterPressionaBotao : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (evento->type() != QEvent::KeyPress) return QObject::eventFilter(objeto, evento);
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    if ((tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter) ||
        (tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return QObject::eventFilter(objeto, evento);
    // Once per press: a held key would run the command again each time its
    // box is closed.
    if (!tecla->isAutoRepeat()) static_cast<QAbstractButton*>(objeto)->click();
    return true;
  }
};

QPushButton* NovoBotao(QWidget* janela, QObject* enter, const char* nome) {
  const formulario::Controle& c = ControleDe(nome);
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
  botao->installEventFilter(enter);
  return botao;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent),
      Ambiente(AmbienteDaConfiguracao(Configuracao(), FluxosPadrao{})),
      avisos_(std::make_unique<Notificacoes>(*this)),
      ligacao_(std::make_unique<Ligacao>(*this)),
      comandos_(std::make_unique<ComandosDaJanela>(*ligacao_)) {
  setObjectName(QString::fromLatin1(formulario::kNome.data(), static_cast<qsizetype>(formulario::kNome.size())));
  setWindowTitle(Texto(formulario::kTitulo));

  // Where the family is missing, a face of the same widths comes first (the
  // layout is sized for them: fontconfig's plain sans-serif runs a fifth
  // wider and clips the captions), then fontconfig's nearest sans-serif.
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                              QStringLiteral("Liberation Sans")});
  QFont fonte(Texto(formulario::kFonte));
  fonte.setPixelSize(formulario::kPixelsDaFonte);
  fonte.setStyleHint(QFont::SansSerif);
  setFont(fonte);

  // Absolute positions, no layout: resizing the window moves nothing.
  Label1 = NovoRotulo(this, "Label1");
  Label2 = NovoRotulo(this, "Label2");
  SpeedButton1 = NovoBotaoDePasta(this, "SpeedButton1");
  SpeedButton2 = NovoBotaoDePasta(this, "SpeedButton2");

  Bevel1 = new QFrame(this);
  Posicionar(Bevel1, ControleDe("Bevel1"));
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setLineWidth(1);

  edOriginal = NovoCampo(this, "edOriginal");
  edDescript = NovoCampo(this, "edDescript");
  auto* enter = new EnterPressionaBotao(this);
  Button1 = NovoBotao(this, enter, "Button1");
  Button2 = NovoBotao(this, enter, "Button2");
  Button3 = NovoBotao(this, enter, "Button3");
  Button4 = NovoBotao(this, enter, "Button4");
  Button5 = NovoBotao(this, enter, "Button5");

  odAbrir = new DialogoAbrir(this);
  odAbrir->setObjectName(QStringLiteral("odAbrir"));

  // Tab visits the fields, then the buttons in the table's order, not left
  // to right.
  QWidget* anterior = nullptr;
  for (std::string_view nome : formulario::OrdemDeTab()) {
    auto* controle = findChild<QWidget*>(QString::fromLatin1(nome.data(), static_cast<qsizetype>(nome.size())),
                                         Qt::FindDirectChildrenOnly);
    if (anterior) QWidget::setTabOrder(anterior, controle);
    anterior = controle;
  }

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(SpeedButton1); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(SpeedButton2); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(Button3); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(Button4); });
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(Button5); });

  // Client area 670 x 131, centred on the screen.
  const QSize tamanho(formulario::kLarguraDaArea, formulario::kAlturaDaArea);
  if (QScreen* tela = QGuiApplication::primaryScreen())
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, tamanho, tela->availableGeometry()));
  else
    resize(tamanho);

  edOriginal->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1() = default;

Avisos& TForm1::AvisosDaJanela() { return *avisos_; }

void TForm1::ExecutarComando(const std::function<void()>& comando) { comandos_->Executar(comando); }

void TForm1::Button1Click(QObject* /*Sender*/) { comandos_->Descriptografar(); }
void TForm1::Button2Click(QObject* /*Sender*/) { comandos_->Sair(); }
void TForm1::SpeedButton1Click(QObject* /*Sender*/) { comandos_->EscolherOriginal(); }
void TForm1::SpeedButton2Click(QObject* /*Sender*/) { comandos_->EscolherResultado(); }
void TForm1::Button3Click(QObject* /*Sender*/) { comandos_->Descompactar(); }
bool TForm1::DescompactarArquivo(const std::u16string& ls_Comp) { return ComandosDaJanela::DescompactarArquivo(ls_Comp); }
void TForm1::Button4Click(QObject* /*Sender*/) { comandos_->Criptografar(); }
void TForm1::Button5Click(QObject* /*Sender*/) { comandos_->ValorAuditoria(); }

}  // namespace drelvano
