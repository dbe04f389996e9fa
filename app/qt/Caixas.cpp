#include "Caixas.h"

#include "Comandos.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace drelvano {

namespace {
std::vector<Caixas::Caixa>* gravadas_ = nullptr;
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
  QPushButton* ok = box->addButton(QMessageBox::Ok);
  ok->setText(QStringLiteral("OK"));
  box->setDefaultButton(ok);
  box->setEscapeButton(ok);
  box->setWindowModality(Qt::ApplicationModal);
  return box;
}

void Caixas::Mostrar(QWidget* dono, const Caixa& caixa) {
  if (gravadas_) {
    gravadas_->push_back(caixa);
    return;
  }
  Montar(dono, caixa)->exec();
}

void Caixas::Gravar(std::vector<Caixa>* gravadas) { gravadas_ = gravadas; }

}  // namespace drelvano
