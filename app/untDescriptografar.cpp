#include "untDescriptografar.h"

#include "ArquivoCifrado.h"
#include "Auditoria.h"
#include "Caixas.h"
#include "Configuracao.h"
#include "Descompactacao.h"
#include "DialogoAbrir.h"
#include "Imagens.h"
#include "Programa.h"
#include "Regional.h"
#include "RelatorioDeErro.h"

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

#include <exception>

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

namespace {

QLabel* NovoRotulo(QWidget* janela, const char* nome, const QString& texto, int topo) {
  auto* rotulo = new QLabel(texto, janela);
  rotulo->setObjectName(QString::fromLatin1(nome));
  rotulo->setAlignment(Qt::AlignRight | Qt::AlignTop);
  // Sized to its text, whatever the font: the right edge stays at 104.
  const int largura = rotulo->sizeHint().width();
  rotulo->setGeometry(104 - largura, topo, largura, 13);
  return rotulo;
}

QToolButton* NovoBotaoDePasta(QWidget* janela, const char* nome, int topo) {
  auto* botao = new QToolButton(janela);
  botao->setObjectName(QString::fromLatin1(nome));
  botao->setGeometry(560, topo, 24, 25);
  botao->setAutoRaise(false);
  botao->setFocusPolicy(Qt::NoFocus);
  botao->setToolButtonStyle(Qt::ToolButtonIconOnly);
  botao->setIcon(QIcon(FiguraDaPasta()));
  botao->setIconSize(QSize(20, 20));
  return botao;
}

QLineEdit* NovoCampo(QWidget* janela, const char* nome, int topo) {
  auto* campo = new QLineEdit(janela);
  campo->setObjectName(QString::fromLatin1(nome));
  campo->setGeometry(109, topo, 445, 21);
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

QPushButton* NovoBotao(QWidget* janela, QObject* enter, const char* nome, const QString& texto, int esquerda,
                       int topo, int largura) {
  auto* botao = new QPushButton(texto, janela);
  botao->setObjectName(QString::fromLatin1(nome));
  botao->setGeometry(esquerda, topo, largura, 25);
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
      avisos_(std::make_unique<Notificacoes>(*this)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Utilitário de Drelvano"));

  // Where the family is missing, a face of the same widths comes first (the
  // layout is sized for them: fontconfig's plain sans-serif runs a fifth
  // wider and clips the captions), then fontconfig's nearest sans-serif.
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                              QStringLiteral("Liberation Sans")});
  QFont fonte(QStringLiteral("MS Sans Serif"));
  fonte.setPixelSize(11);
  fonte.setStyleHint(QFont::SansSerif);
  setFont(fonte);

  // Absolute positions, no layout: resizing the window moves nothing.
  Label1 = NovoRotulo(this, "Label1", QStringLiteral("Arquivo original"), 13);
  Label2 = NovoRotulo(this, "Label2", QStringLiteral("Arquivo de resultado"), 45);
  SpeedButton1 = NovoBotaoDePasta(this, "SpeedButton1", 7);
  SpeedButton2 = NovoBotaoDePasta(this, "SpeedButton2", 39);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setLineWidth(1);
  Bevel1->setGeometry(3, 72, 585, 2);

  edOriginal = NovoCampo(this, "edOriginal", 9);
  edDescript = NovoCampo(this, "edDescript", 41);
  auto* enter = new EnterPressionaBotao(this);
  Button1 = NovoBotao(this, enter, "Button1", QStringLiteral("Descriptografar"), 5, 81, 107);
  QFont negrito = fonte;
  negrito.setBold(true);
  Button1->setFont(negrito);
  Button2 = NovoBotao(this, enter, "Button2", QStringLiteral("Sair"), 477, 81, 107);
  Button3 = NovoBotao(this, enter, "Button3", QStringLiteral("Zupreta!"), 229, 80, 107);
  Button4 = NovoBotao(this, enter, "Button4", QStringLiteral("Criptografar"), 116, 81, 107);
  Button5 = NovoBotao(this, enter, "Button5", QStringLiteral("Valor Auditoria (Tessmora)"), 337, 81, 137);

  odAbrir = new DialogoAbrir(this);
  odAbrir->setObjectName(QStringLiteral("odAbrir"));

  // Tab visits the fields, then the buttons in this order, not left to right.
  QWidget::setTabOrder(edOriginal, edDescript);
  QWidget::setTabOrder(edDescript, Button1);
  QWidget::setTabOrder(Button1, Button2);
  QWidget::setTabOrder(Button2, Button3);
  QWidget::setTabOrder(Button3, Button4);
  QWidget::setTabOrder(Button4, Button5);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(SpeedButton1); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(SpeedButton2); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(Button3); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(Button4); });
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(Button5); });

  // Client area 670 x 131, centred on the screen.
  const QSize tamanho(670, 131);
  if (QScreen* tela = QGuiApplication::primaryScreen())
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, tamanho, tela->availableGeometry()));
  else
    resize(tamanho);

  edOriginal->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1() = default;

Avisos& TForm1::AvisosDaJanela() { return *avisos_; }

void TForm1::ExecutarComando(const std::function<void()>& comando) {
  QString falha;
  try {
    comando();
    return;
  } catch (...) {
    falha = QString::fromStdString(MensagemDaFalha(std::current_exception()));
  }
  try {
    Caixas::Erro(this, falha);
  } catch (...) {
    // Not even the report could be shown (memory is gone); an exception
    // must still never reach Qt's event loop.
  }
}

void TForm1::Button1Click(QObject* /*Sender*/) {
  ExecutarComando([this] {
    const std::u16string original = edOriginal->text().toStdU16String();
    const std::u16string resultado = edDescript->text().toStdU16String();
    const std::u16string chave = Configuracao().Chave(kChaveArquivo);
    DescriptografarArquivo(original, resultado, chave, Ambiente, AvisosDaJanela());
  });
}

void TForm1::Button2Click(QObject* /*Sender*/) { close(); }

void TForm1::SpeedButton1Click(QObject* /*Sender*/) {
  ExecutarComando([this] {
    if (odAbrir->Executar()) edOriginal->setText(odAbrir->NomeDoArquivo());
  });
}

void TForm1::SpeedButton2Click(QObject* /*Sender*/) {
  ExecutarComando([this] {
    if (odAbrir->Executar()) edDescript->setText(odAbrir->NomeDoArquivo());
  });
}

void TForm1::Button3Click(QObject* /*Sender*/) {
  // Restores from the executable's folder, whatever the fields hold: one
  // pass of the window's own per kind.
  ExecutarComando([this] {
    DescompactarTudo([this](std::string_view ls_Comp) { return DescompactarArquivo(std::u16string(ls_Comp.begin(), ls_Comp.end())); },
                     AvisosDaJanela());
  });
}

bool TForm1::DescompactarArquivo(const std::u16string& ls_Comp) {
  return drelvano::DescompactarArquivo(QString::fromStdU16String(ls_Comp).toStdString(),
                                       PastaDoPrograma());
}

void TForm1::Button4Click(QObject* /*Sender*/) {
  ExecutarComando([this] {
    const std::u16string original = edOriginal->text().toStdU16String();
    const std::u16string resultado = edDescript->text().toStdU16String();
    const std::u16string chave = Configuracao().Chave(kChaveArquivo);
    CriptografarArquivo(original, resultado, chave, Ambiente, AvisosDaJanela());
  });
}

void TForm1::Button5Click(QObject* /*Sender*/) {
  ExecutarComando([this] {
    const std::u16string original = edOriginal->text().toStdU16String();
    const std::u16string chave = Configuracao().Chave(kChaveAuditoria);
    MostrarValorAuditoria(original, chave, Ambiente, AvisosDaJanela(), SeparadoresRegionais());
  });
}

}  // namespace drelvano
