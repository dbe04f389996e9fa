#include "RelatorioDeErro.h"

namespace drelvano {

std::u16string TextoDoRelatorioDeErro(std::u16string_view mensagem) {
  std::u16string texto(mensagem);
  if (!texto.empty() && texto.back() > u'.') texto.push_back(u'.');
  return texto;
}

std::string TextoDoRelatorioDeErro(std::string_view mensagem) {
  std::string texto(mensagem);
  if (!texto.empty() && static_cast<unsigned char>(texto.back()) > '.') texto.push_back('.');
  return texto;
}

}  // namespace drelvano
