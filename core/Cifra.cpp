#include "Cifra.h"

#include <algorithm>
#include <stdexcept>

namespace drelvano {
namespace {

template <bool Somar>
void Deslocar(char16_t* texto, std::size_t tamanho, std::u16string_view chave) {
  if (tamanho == 0) return;
  if (chave.empty()) throw std::invalid_argument("A chave de criptografia está vazia.");
  // One pass of the key at a time: the inner loop has no wrap test, so the
  // compiler can run it on vectors (long files go through here line by line).
  for (std::size_t inicio = 0; inicio < tamanho; inicio += chave.size()) {
    char16_t* t = texto + inicio;
    const std::size_t n = std::min(chave.size(), tamanho - inicio);
    for (std::size_t j = 0; j < n; ++j) {
      // char16_t arithmetic promotes to int; the cast keeps the low 16 bits.
      if constexpr (Somar)
        t[j] = static_cast<char16_t>(t[j] + chave[j]);
      else
        t[j] = static_cast<char16_t>(t[j] - chave[j]);
    }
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
