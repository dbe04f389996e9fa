#include "Cifra.h"

#include <stdexcept>

namespace drelvano {
namespace {

template <bool Somar>
void Deslocar(char16_t* texto, std::size_t tamanho, std::u16string_view chave) {
  if (tamanho == 0) return;
  if (chave.empty()) throw std::invalid_argument("A chave de criptografia está vazia.");
  const std::size_t n = chave.size();
  std::size_t j = 0;
  for (std::size_t i = 0; i < tamanho; ++i) {
    // char16_t arithmetic promotes to int; the cast keeps the low 16 bits.
    if constexpr (Somar)
      texto[i] = static_cast<char16_t>(texto[i] + chave[j]);
    else
      texto[i] = static_cast<char16_t>(texto[i] - chave[j]);
    if (++j == n) j = 0;
  }
}

}  // namespace

void CriptografarNoLugar(std::u16string& texto, std::u16string_view chave) {
  Deslocar<true>(texto.data(), texto.size(), chave);
}

void DescriptografarNoLugar(std::u16string& texto, std::u16string_view chave) {
  Deslocar<false>(texto.data(), texto.size(), chave);
}

std::u16string CriptografarTexto(std::u16string_view texto, std::u16string_view chave) {
  std::u16string resultado(texto);
  CriptografarNoLugar(resultado, chave);
  return resultado;
}

std::u16string DescriptografarTexto(std::u16string_view texto, std::u16string_view chave) {
  std::u16string resultado(texto);
  DescriptografarNoLugar(resultado, chave);
  return resultado;
}

}  // namespace drelvano
