#include "RelatorioDeErro.h"

#include <new>

namespace drelvano {

std::string MensagemDaFalha(std::exception_ptr falha) {
  try {
    std::rethrow_exception(falha);
  } catch (const std::bad_alloc&) {
    return "A memória do computador acabou antes que o comando terminasse";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Erro desconhecido";
  }
}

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
