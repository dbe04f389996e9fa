#pragma once
// The open-file dialog of the window. One dialog serves both browse buttons,
// and its file name lasts from one use to the next while the program runs.

#include <QFileDialog>
#include <QString>

namespace drelvano {

class DialogoAbrir : public QFileDialog {
  Q_OBJECT

 public:
  explicit DialogoAbrir(QWidget* dono);

  // Shows the dialog modally over its owner, starting from the file name of
  // the last confirmed choice. On confirm the full path of the chosen file
  // (which need not exist yet) becomes the file name and true is returned;
  // on cancel nothing changes.
  bool Executar();

  // Empty until a choice has been confirmed.
  const QString& NomeDoArquivo() const { return nomeDoArquivo_; }

 protected:
  // Closes every popup and window of the dialog's own that is still open.
  void hideEvent(QHideEvent* evento) override;
  void showEvent(QShowEvent* evento) override;

 private:
  // Widens the detail columns to what they show, in the dialog's language.
  void AjustarColunas();

  QString nomeDoArquivo_;
};

}  // namespace drelvano
