#pragma once
// The open-file dialog of the window. One dialog serves both browse buttons,
// and its file name lasts from one use to the next while the program runs.

#include <QFileDialog>
#include <QPointer>
#include <QString>

namespace drelvano {

// Qt's dialog itself, with the window's title, type and columns.
class DialogoAbrir : public QFileDialog {
  Q_OBJECT

 public:
  explicit DialogoAbrir(QWidget* dono);

 protected:
  // Closes every popup and window of the dialog's own that is still open.
  void hideEvent(QHideEvent* evento) override;
  void showEvent(QShowEvent* evento) override;

 private:
  // Widens the detail columns to what they show, in the dialog's language.
  void AjustarColunas();
};

// odAbrir as the window holds it. Qt's dialog costs its folder's listing
// (every file is read to guess its type) and many widgets, so it is made on
// the first opening; what it remembers from one opening to the next, the
// last confirmed name and the folder last shown, lives here without it.
class AbrirArquivo {
 public:
  explicit AbrirArquivo(QWidget* dono) : dono_(dono) {}

  // Shows the dialog modally over the owner, starting from the file name of
  // the last confirmed choice, or with none in the folder last shown. On
  // confirm the full path of the chosen file (which need not exist yet)
  // becomes the file name and true is returned; on cancel nothing changes
  // but the folder.
  bool Executar();

  // Empty until a choice has been confirmed.
  const QString& NomeDoArquivo() const { return nomeDoArquivo_; }

  // The folder the next opening shows when there is no name to start from:
  // the one shown last; empty before the first opening, when Qt's own choice
  // (the working folder) holds.
  const QString& Pasta() const { return pasta_; }
  void MudarPasta(const QString& pasta) { pasta_ = pasta; }

  // The dialog, made now if it is not yet; a child of the owner named
  // odAbrir.
  DialogoAbrir& Dialogo();
  // Null until the first opening.
  DialogoAbrir* Feito() const { return dialogo_; }

 private:
  QWidget* dono_;
  QPointer<DialogoAbrir> dialogo_;  // owned by dono_
  QString nomeDoArquivo_;
  QString pasta_;
};

}  // namespace drelvano
