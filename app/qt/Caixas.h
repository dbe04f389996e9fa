#pragma once
// How the Qt window shows a box (Caixa.h has the kinds and the recorder):
// a QMessageBox, modal, with its one "OK".

#include "Caixa.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QMessageBox;
class QScreen;
class QWidget;

namespace drelvano {

// The application title: the executable's file name without its folder, cut
// before its first "."; the first character as it is, the rest in lower case.
// "/opt/AbcDef.Old.exe" -> "Abcdef".
QString TituloDoAplicativo(const QString& caminhoDoExecutavel);
// The same for the running executable.
QString TituloDoAplicativo();

// A box of the shared kinds in Qt's strings.
CaixaDe<QString> EmQt(const Caixa& caixa);


class Caixas {
 public:
  using Icone = drelvano::Icone;
  using Caixa = CaixaDe<QString>;

  // Plain message: the application title, no icon.
  static void Mensagem(QWidget* dono, const QString& texto);
  // "Warning" with the warning icon.
  static void Aviso(QWidget* dono, const QString& texto);
  // "Information" with the information icon.
  static void Informacao(QWidget* dono, const QString& texto);

  // Shows `caixa` modally over `dono` with its one "OK" button and returns
  // when it is closed; while a recorder is set, records it instead.
  static void Mostrar(QWidget* dono, const Caixa& caixa);

  // The box that Mostrar would show, built but not shown.
  static std::unique_ptr<QMessageBox> Montar(QWidget* dono, const Caixa& caixa);

  // A question titled `titulo`, with the question icon and "Sim" and "Não"
  // (Caixa.h), Não the default button and Escape's; built but not shown.
  static std::unique_ptr<QMessageBox> MontarPergunta(QWidget* dono, const QString& titulo, const QString& texto);
  // Shows that question modally over `dono` and returns once it is closed:
  // true for Sim. While it is up `aberta` (when given) points to it, so that
  // it can be taken away, answered Não. While a responder of questions is
  // set, it answers instead.
  static bool Perguntar(QWidget* dono, const QString& titulo, const QString& texto,
                        QPointer<QMessageBox>* aberta = nullptr);

  // The least width of a box titled `titulo`, frame included, so that the
  // window manager's title bar has room for the whole title beside its
  // buttons; at most the screen's width. 0 for no title.
  static int LarguraParaOTitulo(const QString& titulo, const QScreen* tela);

  // For tests: while set, every box is handed to `resposta` and answered
  // "OK" when it returns, without a window. nullptr shows them again.
  static void Responder(std::function<void(const Caixa&)> resposta);
  // Responder that appends every box to `gravadas`.
  static void Gravar(std::vector<Caixa>* gravadas);
  // For tests: while set, every question is handed to `resposta`, whose
  // answer it takes (true: Sim), without a window. nullptr shows them again.
  static void ResponderPerguntas(std::function<bool(const QString& titulo, const QString& texto)> resposta);
};

}  // namespace drelvano
