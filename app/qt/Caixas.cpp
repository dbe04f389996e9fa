#include "Caixas.h"

#include "Comandos.h"
#include "LarguraDoTitulo.h"
#include "Processo.h"
#include "TextosDeCaminho.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

#include <exception>
#include <limits>

namespace drelvano {

namespace {

using Gravador = GravadorDeCaixas<Caixas::Caixa>;

QString EmTextoQt(const std::u16string& texto) { return QString::fromStdU16String(texto); }

// A box of kind `tipo` with the running executable's title.
Caixas::Caixa DoTipo(TipoDeCaixa tipo, const QString& texto) {
  return EmQt(CaixaDo(tipo, TituloDoAplicativo().toStdU16String(), texto.toStdU16String()));
}

}  // namespace

CaixaDe<QString> EmQt(const Caixa& caixa) { return {EmTextoQt(caixa.titulo), caixa.icone, EmTextoQt(caixa.texto)}; }

QString TituloDoAplicativo(const QString& caminhoDoExecutavel) {
  return QString::fromStdU16String(
      TituloDoAplicativo(caminhoDoExecutavel.toStdU16String(), [](std::u16string_view texto) {
        return QString::fromUtf16(texto.data(), static_cast<qsizetype>(texto.size())).toLower().toStdU16String();
      }));
}

QString TituloDoAplicativo() {
  // The path's bytes as the file system holds them; no title when the
  // system cannot say where the executable lies.
  std::u16string caminho;
  try {
    caminho = TextoDeCaminhoNativo(CaminhoDoPrograma().native());
  } catch (const std::exception&) {
  }
  return TituloDoAplicativo(EmTextoQt(caminho));
}

void Caixas::Mensagem(QWidget* dono, const QString& texto) { Mostrar(dono, DoTipo(TipoDeCaixa::Mensagem, texto)); }
void Caixas::Aviso(QWidget* dono, const QString& texto) { Mostrar(dono, DoTipo(TipoDeCaixa::Aviso, texto)); }
void Caixas::Informacao(QWidget* dono, const QString& texto) {
  Mostrar(dono, DoTipo(TipoDeCaixa::Informacao, texto));
}

namespace {

// A box with `icone`, its text shown as it is, modal, and no button yet.
std::unique_ptr<QMessageBox> NovaCaixa(QWidget* dono, QMessageBox::Icon icone, const QString& titulo,
                                       const QString& texto) {
  auto box = std::make_unique<QMessageBox>(icone, titulo, texto, QMessageBox::NoButton, dono);
  // The message is shown as it is, never read as markup.
  box->setTextFormat(Qt::PlainText);
  box->setWindowModality(Qt::ApplicationModal);
  return box;
}

// The box sizes itself to its message; a short message under a short title
// left the window manager too little title bar for the title.
void AlargarParaOTitulo(QMessageBox& box) {
  if (const int largura = Caixas::LarguraParaOTitulo(box.windowTitle(), box.screen()); largura > 0) {
    auto* grade = qobject_cast<QGridLayout*>(box.layout());
    if (grade)
      grade->addItem(new QSpacerItem(largura - grade->contentsMargins().left() - grade->contentsMargins().right(), 0,
                                     QSizePolicy::Minimum, QSizePolicy::Minimum),
                     grade->rowCount(), 0, 1, grade->columnCount());
  }
}

std::function<bool(const QString&, const QString&)>& RespostaDasPerguntas() {
  static std::function<bool(const QString&, const QString&)> resposta;
  return resposta;
}

}  // namespace

std::unique_ptr<QMessageBox> Caixas::Montar(QWidget* dono, const Caixa& caixa) {
  QMessageBox::Icon icone = QMessageBox::NoIcon;
  switch (caixa.icone) {
    case Icone::Nenhum: icone = QMessageBox::NoIcon; break;
    case Icone::Aviso: icone = QMessageBox::Warning; break;
    case Icone::Informacao: icone = QMessageBox::Information; break;
    case Icone::Erro: icone = QMessageBox::Critical; break;
  }
  auto box = NovaCaixa(dono, icone, caixa.titulo, caixa.texto);
  // "OK" whatever the language: a standard button would take Qt's
  // translation of its text, again at each change of language.
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box->setDefaultButton(ok);
  box->setEscapeButton(ok);
  AlargarParaOTitulo(*box);
  return box;
}

std::unique_ptr<QMessageBox> Caixas::MontarPergunta(QWidget* dono, const QString& titulo, const QString& texto) {
  auto box = NovaCaixa(dono, QMessageBox::Question, titulo, texto);
  // Texts of their own, as "OK": never Qt's translation of Yes and No.
  box->addButton(QString::fromStdU16String(std::u16string(kRespostaSim)), QMessageBox::YesRole);
  QPushButton* nao = box->addButton(QString::fromStdU16String(std::u16string(kRespostaNao)), QMessageBox::NoRole);
  box->setDefaultButton(nao);
  box->setEscapeButton(nao);
  AlargarParaOTitulo(*box);
  return box;
}

bool Caixas::Perguntar(QWidget* dono, const QString& titulo, const QString& texto, QPointer<QMessageBox>* aberta) {
  if (const auto& resposta = RespostaDasPerguntas()) return resposta(titulo, texto);
  const auto box = MontarPergunta(dono, titulo, texto);
  const QAbstractButton* nao = box->escapeButton();
  if (aberta) *aberta = box.get();
  box->exec();
  if (aberta) *aberta = nullptr;
  // Closed by its title bar, by Escape or taken away: Não.
  return box->clickedButton() && box->clickedButton() != nao;
}

int Caixas::LarguraParaOTitulo(const QString& titulo, const QScreen* tela) {
  if (titulo.isEmpty()) return 0;
  // Title bars mostly draw in bold, and some in the system's larger size.
  QFont fonte = QApplication::font("QMdiSubWindowTitleBar");
  fonte.setBold(true);
  const QFontMetrics medida(fonte);
  // A title-bar button is about a line of title high, and square.
  return drelvano::LarguraParaOTitulo(medida.horizontalAdvance(titulo), medida.height() + 4,
                                      tela ? tela->availableGeometry().width() : std::numeric_limits<int>::max());
}

void Caixas::Mostrar(QWidget* dono, const Caixa& caixa) {
  if (Gravador::Atender(caixa)) return;
  Montar(dono, caixa)->exec();
}

void Caixas::Responder(std::function<void(const Caixa&)> resposta) { Gravador::Responder(std::move(resposta)); }

void Caixas::Gravar(std::vector<Caixa>* gravadas) { Gravador::Gravar(gravadas); }

void Caixas::ResponderPerguntas(std::function<bool(const QString&, const QString&)> resposta) {
  RespostaDasPerguntas() = std::move(resposta);
}

}  // namespace drelvano
