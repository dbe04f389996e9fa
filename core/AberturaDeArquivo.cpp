#include "AberturaDeArquivo.h"

namespace drelvano {

ArquivoAberto& ArquivoAberto::operator=(ArquivoAberto&& outro) noexcept {
  if (this != &outro) {
    if (Aberto()) FecharEmSilencio(fd_);
    fd_ = outro.Soltar();
  }
  return *this;
}

ArquivoAberto::~ArquivoAberto() {
  if (Aberto()) FecharEmSilencio(fd_);
}

std::size_t ArquivoAberto::Ler(char* destino, std::size_t tamanho) { return LerDoDescritor(fd_, destino, tamanho); }

void ArquivoAberto::EscreverTudo(const char* origem, std::size_t tamanho) {
  EscreverNoDescritor(fd_, origem, tamanho);
}

}  // namespace drelvano
