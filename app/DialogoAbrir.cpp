#include "DialogoAbrir.h"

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
}

bool DialogoAbrir::Executar() {
  selectFile(nomeDoArquivo_);
  if (exec() != QDialog::Accepted) return false;
  const QStringList escolhidos = selectedFiles();
  if (escolhidos.isEmpty()) return false;
  nomeDoArquivo_ = escolhidos.first();
  return true;
}

}  // namespace drelvano
