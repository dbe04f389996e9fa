#include "AmbienteDeTexto.h"

#include "PaginaDeCodigo.h"

namespace drelvano {

AmbienteDeTexto::AmbienteDeTexto(std::shared_ptr<ConversorDePagina> pagina, std::string erro, FluxosPadrao fluxos)
    : pagina_(std::move(pagina)), erro_(std::move(erro)), fluxos_(fluxos) {}

AmbienteDeTexto::AmbienteDeTexto(std::shared_ptr<ConversorDePagina> pagina, FluxosPadrao fluxos)
    : AmbienteDeTexto(std::move(pagina), {}, fluxos) {}

AmbienteDeTexto AmbienteDeTexto::DaPagina(std::optional<int> numero, FluxosPadrao fluxos) {
  try {
    return AmbienteDeTexto(CriarConversor(numero ? *numero : PaginaDeCodigoDoLocal()), fluxos);
  } catch (const ErroDePaginaDeCodigo& erro) {
    return ComPaginaInvalida(erro.what(), fluxos);
  }
}

AmbienteDeTexto AmbienteDeTexto::ComPaginaInvalida(std::string erro, FluxosPadrao fluxos) {
  if (erro.empty()) erro = "A configuração PaginaDeCodigo é inválida.";
  return AmbienteDeTexto(nullptr, std::move(erro), fluxos);
}

const std::shared_ptr<ConversorDePagina>& AmbienteDeTexto::Pagina() const {
  if (!pagina_) throw ErroDePaginaDeCodigo(erro_);
  return pagina_;
}

}  // namespace drelvano
