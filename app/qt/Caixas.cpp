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
  if (Gravador::Atender(caixa)) return;
  Montar(dono, caixa)->exec();
}

void Caixas::Responder(std::function<void(const Caixa&)> resposta) { Gravador::Responder(std::move(resposta)); }

void Caixas::Gravar(std::vector<Caixa>* gravadas) { Gravador::Gravar(gravadas); }

}  // namespace drelvano
