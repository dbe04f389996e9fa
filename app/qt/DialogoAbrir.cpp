#include "DialogoAbrir.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDateTime>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHideEvent>
#include <QLineEdit>
#include <QLocale>
#include <QShowEvent>
#include <QTreeView>

#include <algorithm>
#include <iterator>

namespace drelvano {

DialogoAbrir::DialogoAbrir(QWidget* dono) : QFileDialog(dono) {
  // Qt's own dialog on every desktop, and under the offscreen platform too.
  setOption(QFileDialog::DontUseNativeDialog);
  setWindowTitle(QStringLiteral("Abrir arquivo..."));
  setAcceptMode(QFileDialog::AcceptOpen);
  // A typed name of a file that does not exist yet is accepted: that is how
  // a result file is named.
  setFileMode(QFileDialog::AnyFile);
  // The list reads "Todos os arquivos (*.*)", but Qt would take "*.*" to
  // need a dot, hiding names without one. With the details hidden the combo
  // shows the text before the last parentheses and filters by what is in
  // them: every name.
  setOption(QFileDialog::HideNameFilterDetails);
  setNameFilter(QStringLiteral("Todos os arquivos (*.*) (*)"));
  // Qt sizes the size, type and date columns to English samples with no
  // room to spare, so "10,5 KiB" showed as "10....KiB"; a folder's listing
  // comes in after the dialog is shown.
  if (auto* modelo = findChild<QFileSystemModel*>())
    connect(modelo, &QFileSystemModel::directoryLoaded, this, [this] { AjustarColunas(); });
}

void DialogoAbrir::AjustarColunas() {
  auto* arvore = findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!arvore || !arvore->model()) return;
  QHeaderView* cabecalho = arvore->header();
  const QFontMetrics medida(arvore->font());
  // The widest texts each column may show, in this locale.
  const QLocale local = locale();
  const QString amostras[] = {
      QString(),
      local.formattedDataSize(1023 * 1024 + 1023, 2, QLocale::DataSizeTraditionalFormat),
      QStringLiteral("Arquivo Folder"),
      local.toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)), QLocale::ShortFormat),
  };
  const int folga = medida.horizontalAdvance(QStringLiteral("MM"));
  const int colunas = std::min<int>(cabecalho->count(), static_cast<int>(std::size(amostras)));
  for (int coluna = 1; coluna < colunas; ++coluna) {
    const int largura = std::max({cabecalho->sectionSizeHint(coluna),
                                  static_cast<const QAbstractItemView*>(arvore)->sizeHintForColumn(coluna),
                                  medida.horizontalAdvance(amostras[coluna]) + folga});
    if (largura > cabecalho->sectionSize(coluna)) cabecalho->resizeSection(coluna, largura);
  }
}

void DialogoAbrir::showEvent(QShowEvent* evento) {
  QFileDialog::showEvent(evento);
  AjustarColunas();
}

DialogoAbrir& AbrirArquivo::Dialogo() {
  if (!dialogo_) {
    dialogo_ = new DialogoAbrir(dono_);
    dialogo_->setObjectName(QStringLiteral("odAbrir"));
    if (!pasta_.isEmpty()) dialogo_->setDirectory(pasta_);
  }
  return *dialogo_;
}

bool AbrirArquivo::Executar() {
  DialogoAbrir& dialogo = Dialogo();
  if (!nomeDoArquivo_.isEmpty()) {
    dialogo.selectFile(nomeDoArquivo_);
  } else {
    if (!pasta_.isEmpty() && dialogo.directory().absolutePath() != pasta_) dialogo.setDirectory(pasta_);
    // selectFile ignores an empty name: without this, what was typed before
    // a cancel would come back.
    if (auto* nome = dialogo.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) nome->clear();
  }
  const bool aceito = dialogo.exec() == QDialog::Accepted;
  pasta_ = dialogo.directory().absolutePath();
  if (!aceito) return false;
  const QStringList escolhidos = dialogo.selectedFiles();
  if (escolhidos.isEmpty()) return false;
  nomeDoArquivo_ = escolhidos.first();
  return true;
}

void DialogoAbrir::hideEvent(QHideEvent* evento) {
  QFileDialog::hideEvent(evento);
  if (evento->spontaneous()) return;  // minimised, not closed
  // A window of its own is not hidden with the dialog: Enter in the name box
  // accepts from inside the completion list's key handling, which then
  // leaves the list on the screen, holding the mouse. The list is a window
  // without a parent, owned by the completer.
  for (QCompleter* completar : findChildren<QCompleter*>()) {
    QAbstractItemView* lista = completar->popup();
    if (lista && lista->isVisible()) lista->hide();
  }
  for (QWidget* filha : findChildren<QWidget*>()) {
    if (filha->isWindow() && filha->isVisible()) filha->hide();
  }
}

}  // namespace drelvano
