#pragma once
// How the Win32 window shows a box (Caixa.h has the kinds and the
// recorder): the three user notices as task dialogs and the general error
// report as a message box, each at least as wide as its title needs in the
// title bar.

#include "Caixa.h"

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace drelvano {

// The application title of the running executable.
std::u16string TituloDoAplicativo();
// The same rule on any path, with the system's lower case.
std::u16string TituloDoAplicativo(std::u16string_view caminhoDoExecutavel);

class Caixas {
 public:
  using Icone = drelvano::Icone;
  using Caixa = drelvano::Caixa;

  // Plain message: the application title, no icon.
  static void Mensagem(const std::u16string& texto);
  // "Warning" with the warning icon.
  static void Aviso(const std::u16string& texto);
  // "Information" with the information icon.
  static void Informacao(const std::u16string& texto);
  // The general error report's box: the application title, the error icon,
  // `texto` as it stands (the full-stop rule is applied before).
  static void Erro(const std::u16string& texto);

  // Shows `caixa` modally over the active window and returns when it is
  // closed; while a recorder is set, records it instead.
  static void Mostrar(const Caixa& caixa);

  // For tests: while set, every box is appended to `gravadas` and answered
  // at once, without a window, `aoGravar` (when given) called with it where
  // the box would be shown. nullptr shows them again.
  static void Gravar(std::vector<Caixa>* gravadas, std::function<void(const Caixa&)> aoGravar = {});
};

}  // namespace drelvano
