#include "Cifra.h"

#include <algorithm>
#include <stdexcept>

namespace drelvano {
namespace {

// The text and the key never overlap, which lets the compiler use vectors.
template <bool Somar>
void Deslocar(char16_t* __restrict t, const char16_t* __restrict k, std::size_t n) {
  for (std::size_t j = 0; j < n; ++j) {
    // char16_t arithmetic promotes to int; the cast keeps the low 16 bits.
    if constexpr (Somar)
      t[j] = static_cast<char16_t>(t[j] + k[j]);
    else
      t[j] = static_cast<char16_t>(t[j] - k[j]);
  }
}

// Returns the key position after the text.
template <bool Somar>
std::size_t Deslocar(char16_t* texto, std::size_t tamanho, std::u16string_view chave, std::size_t posicao) {
  if (tamanho == 0) return posicao;
  if (chave.empty()) throw std::invalid_argument("A chave de criptografia está vazia.");
  posicao %= chave.size();
  // The rest of the key from `posicao`, then one pass of the key at a time:
  // the inner loop has no wrap test, so the compiler can run it on vectors.
  std::size_t inicio = std::min(chave.size() - posicao, tamanho);
  Deslocar<Somar>(texto, chave.data() + posicao, inicio);
  if (inicio < tamanho || posicao + inicio == chave.size()) posicao = 0; else posicao += inicio;
  for (; inicio < tamanho; inicio += chave.size()) {
    const std::size_t n = std::min(chave.size(), tamanho - inicio);
    Deslocar<Somar>(texto + inicio, chave.data(), n);
    posicao = n % chave.size();
  }
  return posicao;
}

}  // namespace

std::size_t CriptografarNoLugar(char16_t* texto, std::size_t tamanho, std::u16string_view chave, std::size_t posicao) {
  return Deslocar<true>(texto, tamanho, chave, posicao);
}

std::size_t DescriptografarNoLugar(char16_t* texto, std::size_t tamanho, std::u16string_view chave,
                                   std::size_t posicao) {
  return Deslocar<false>(texto, tamanho, chave, posicao);
}

void CriptografarNoLugar(std::u16string& texto, std::u16string_view chave) {
  CriptografarNoLugar(texto.data(), texto.size(), chave, 0);
}

void DescriptografarNoLugar(std::u16string& texto, std::u16string_view chave) {
  DescriptografarNoLugar(texto.data(), texto.size(), chave, 0);
}

ChaveRepetida::ChaveRepetida(std::u16string_view chave, std::size_t maximo) : chave_(chave) {
  if (chave.empty()) throw std::invalid_argument("A chave de criptografia está vazia.");
  const std::size_t tamanho = maximo + chave.size();
  repetida_.reserve(tamanho);
  while (repetida_.size() < tamanho) repetida_.append(chave.substr(0, tamanho - repetida_.size()));
}

std::size_t ChaveRepetida::Criptografar(char16_t* texto, std::size_t tamanho, std::size_t posicao) const {
  posicao %= chave_.size();
  if (tamanho > repetida_.size() - chave_.size()) return Deslocar<true>(texto, tamanho, chave_, posicao);
  Deslocar<true>(texto, repetida_.data() + posicao, tamanho);
  return (posicao + tamanho) % chave_.size();
}

std::size_t ChaveRepetida::Descriptografar(char16_t* texto, std::size_t tamanho, std::size_t posicao) const {
  posicao %= chave_.size();
  if (tamanho > repetida_.size() - chave_.size()) return Deslocar<false>(texto, tamanho, chave_, posicao);
  Deslocar<false>(texto, repetida_.data() + posicao, tamanho);
  return (posicao + tamanho) % chave_.size();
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
