#include "Caixas.h"

#include "Comandos.h"
#include "LarguraDoTitulo.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

#include <limits>

namespace drelvano {

namespace {
std::function<void(const Caixas::Caixa&)> resposta_;
}  // namespace

QString TituloDoAplicativo(const QString& caminhoDoExecutavel) {
  return QString::fromStdU16String(
      TituloDoAplicativo(caminhoDoExecutavel.toStdU16String(), [](std::u16string_view texto) {
        return QString::fromUtf16(texto.data(), static_cast<qsizetype>(texto.size())).toLower().toStdU16String();
      }));
}

QString TituloDoAplicativo() { return TituloDoAplicativo(QCoreApplication::applicationFilePath()); }

void Caixas::Mensagem(QWidget* dono, const QString& texto) {
  Mostrar(dono, {TituloDoAplicativo(), Icone::Nenhum, texto});
}

void Caixas::Aviso(QWidget* dono, const QString& texto) {
  Mostrar(dono, {QStringLiteral("Warning"), Icone::Aviso, texto});
}

void Caixas::Informacao(QWidget* dono, const QString& texto) {
  Mostrar(dono, {QStringLiteral("Information"), Icone::Informacao, texto});
}

void Caixas::Erro(QWidget* dono, const QString& mensagem) {
  Mostrar(dono, {TituloDoAplicativo(), Icone::Erro, TextoDoRelatorioDeErro(mensagem)});
}

std::unique_ptr<QMessageBox> Caixas::Montar(QWidget* dono, const Caixa& caixa) {
  QMessageBox::Icon icone = QMessageBox::NoIcon;
  switch (caixa.icone) {
    case Icone::Nenhum: icone = QMessageBox::NoIcon; break;
    case Icone::Aviso: icone = QMessageBox::Warning; break;
    case Icone::Informacao: icone = QMessageBox::Information; break;
    case Icone::Erro: icone = QMessageBox::Critical; break;
  }
  auto box = std::make_unique<QMessageBox>(icone, caixa.titulo, caixa.texto, QMessageBox::NoButton, dono);
  // The message is shown as it is, never read as markup.
  box->setTextFormat(Qt::PlainText);
  // "OK" whatever the language: a standard button would take Qt's
  // translation of its text, again at each change of language.
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box->setDefaultButton(ok);
  box->setEscapeButton(ok);
  box->setWindowModality(Qt::ApplicationModal);
  // The box sizes itself to its message; a short message under a short
  // title left the window manager too little title bar for the title.
  if (const int largura = LarguraParaOTitulo(caixa.titulo, box->screen()); largura > 0) {
    auto* grade = qobject_cast<QGridLayout*>(box->layout());
    if (grade)
      grade->addItem(new QSpacerItem(largura - grade->contentsMargins().left() - grade->contentsMargins().right(), 0,
                                     QSizePolicy::Minimum, QSizePolicy::Minimum),
                     grade->rowCount(), 0, 1, grade->columnCount());
  }
  return box;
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
  if (resposta_) {
    resposta_(caixa);
    return;
  }
  Montar(dono, caixa)->exec();
}

void Caixas::Responder(std::function<void(const Caixa&)> resposta) { resposta_ = std::move(resposta); }

void Caixas::Gravar(std::vector<Caixa>* gravadas) {
  if (gravadas)
    Responder([gravadas](const Caixa& caixa) { gravadas->push_back(caixa); });
  else
    Responder(nullptr);
}

}  // namespace drelvano
