#pragma once
// The modal boxes both windows show: the kinds of notice, their titles and
// icons, and the recorder that answers them in tests. Each window keeps only
// how it puts a box on the screen.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace drelvano {

enum class Icone { Nenhum, Aviso, Informacao, Erro };

// A box as the person sees it: its title, its icon, its text and one "OK".
// Each window holds its texts in its own strings.
template <typename Texto>
struct CaixaDe {
  Texto titulo;
  Icone icone = Icone::Nenhum;
  Texto texto;
  bool operator==(const CaixaDe&) const = default;
};
using Caixa = CaixaDe<std::u16string>;

enum class TipoDeCaixa {
  Mensagem,    // the application title, no icon
  Aviso,       // "Warning", the warning icon
  Informacao,  // "Information", the information icon
  Erro,        // the general error report: the application title, the error icon
};

// The box of kind `tipo` with `texto` as it stands: the error report's
// full-stop rule is applied before, where the failure is caught.
inline Caixa CaixaDo(TipoDeCaixa tipo, std::u16string_view tituloDoAplicativo, std::u16string texto) {
  switch (tipo) {
    case TipoDeCaixa::Aviso: return {u"Warning", Icone::Aviso, std::move(texto)};
    case TipoDeCaixa::Informacao: return {u"Information", Icone::Informacao, std::move(texto)};
    case TipoDeCaixa::Erro: return {std::u16string(tituloDoAplicativo), Icone::Erro, std::move(texto)};
    case TipoDeCaixa::Mensagem: break;
  }
  return {std::u16string(tituloDoAplicativo), Icone::Nenhum, std::move(texto)};
}

// The question asked when Escape or a close comes during a command: titled
// with the application title, the question icon, "Sim" and "Não" (the
// default, so a stray Enter lets the command go on).
inline constexpr std::u16string_view kPerguntaDeInterrupcao = u"Interromper a operação?";
inline constexpr std::u16string_view kRespostaSim = u"Sim";
inline constexpr std::u16string_view kRespostaNao = u"Não";

// For tests: while a response is set, every box of type `C` goes to it and
// counts as answered "OK" when it returns, without a window.
template <typename C>
class GravadorDeCaixas {
 public:
  using Resposta = std::function<void(const C&)>;

  // nullptr shows the boxes again.
  static void Responder(Resposta resposta) { Atual() = std::move(resposta); }

  // Appends every box to `gravadas`, then calls `aoGravar` (when given)
  // with it, where the box would be shown. nullptr shows them again.
  static void Gravar(std::vector<C>* gravadas, Resposta aoGravar = {}) {
    if (!gravadas) {
      Responder(nullptr);
      return;
    }
    Responder([gravadas, aoGravar = std::move(aoGravar)](const C& caixa) {
      gravadas->push_back(caixa);
      if (aoGravar) aoGravar(caixa);
    });
  }

  // True when a response took `caixa`; false: the window shows it.
  static bool Atender(const C& caixa) {
    if (!Atual()) return false;
    Atual()(caixa);
    return true;
  }

 private:
  static Resposta& Atual() {
    static Resposta resposta;
    return resposta;
  }
};

}  // namespace drelvano
