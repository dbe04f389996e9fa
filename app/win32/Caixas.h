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

  // A yes-or-no question as the person sees it: the question icon, and the
  // two buttons' captions, the second one the default.
  struct Pergunta {
    std::u16string titulo;
    std::u16string texto;
    std::u16string sim;
    std::u16string nao;
    bool operator==(const Pergunta&) const = default;
  };

  // `texto` asked modally over `dono`, titled with the application title,
  // with "Sim" and "Não" whatever the system's language, "Não" the default:
  // true for Sim. Escape and the close button answer Não. A task dialog;
  // where there is none, or when `caixaDeMensagem` asks for it, a message
  // box with its Yes and No renamed.
  static bool Perguntar(HWND dono, const std::u16string& texto, bool caixaDeMensagem = false);
  // Closes the open question as answered Não; nothing when none is open.
  static void FecharPergunta();

  // For tests: while set, each question goes to `resposta`, on the window's
  // thread where it would be shown, and its return is the answer (true:
  // Sim). nullptr shows them again.
  static void ResponderPerguntas(std::function<bool(const Pergunta&)> resposta);
};

}  // namespace drelvano
