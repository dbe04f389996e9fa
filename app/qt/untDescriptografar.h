#pragma once
// The one window of the program: two path fields with their browse buttons
// and the command buttons, each bound to its command.

#include "AmbienteDeTexto.h"
#include "Avisos.h"
#include "DialogoAbrir.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QCloseEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace drelvano {

class ComandosDaJanela;
class Ligacao;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // Every control is owned by the window and lives and dies with it.
  QLineEdit* edOriginal;
  QLineEdit* edDescript;
  QLabel* Label1;
  QLabel* Label2;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  QToolButton* SpeedButton1;
  QToolButton* SpeedButton2;
  // Made on the first opening; its memory lasts without it.
  AbrirArquivo odAbrir{this};

  // The code page of the text files, read from the settings when the window
  // is made, and no standard streams.
  AmbienteDeTexto Ambiente;
  QPushButton* Button4;
  QFrame* Bevel1;
  QPushButton* Button5;

  // Click handlers: each takes the control that was clicked and ignores it.
  void Button1Click(QObject* Sender);  // "Descriptografar"
  void Button2Click(QObject* Sender);  // "Sair"
  void SpeedButton1Click(QObject* Sender);
  void SpeedButton2Click(QObject* Sender);
  void Button3Click(QObject* Sender);  // "Zupreta!"
  bool DescompactarArquivo(const std::u16string& ls_Comp);
  void Button4Click(QObject* Sender);  // "Criptografar"
  void Button5Click(QObject* Sender);  // "Valor Auditoria (Tessmora)"

  // What the window offers the commands.

  // The user notices, modal over this window; the focus request puts the
  // caret in edOriginal.
  Avisos& AvisosDaJanela();

  // The general error report: runs `comando` and, when a failure leaves it,
  // shows the failure's message in the error box. Nothing escapes; the
  // window goes on as it was.
  void ExecutarComando(const std::function<void()>& comando);

 protected:
  // While a command runs, a request to close asks whether to stop it.
  void closeEvent(QCloseEvent* evento) override;

 private:
  // The window's controls for the shared Ligacao (Ligacao.h).
  class Controles;
  std::unique_ptr<Controles> controles_;
  std::unique_ptr<Ligacao> ligacao_;
  // What the buttons do, shared with the Win32 window.
  std::unique_ptr<ComandosDaJanela> comandos_;
};

}  // namespace drelvano
