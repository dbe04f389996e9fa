#pragma once
// Key-cycling character cipher over 16-bit code units.

#include <cstddef>
#include <string>
#include <string_view>

namespace drelvano {

// Shifts every code unit of `texto` up by the key's code units taken in turn,
// modulo 65536; the key starts over at its first unit on every call.
// Throws std::invalid_argument when `chave` is empty and `texto` is not.
std::u16string CriptografarTexto(std::u16string_view texto, std::u16string_view chave);

// The inverse shift: (c - k) mod 65536.
std::u16string DescriptografarTexto(std::u16string_view texto, std::u16string_view chave);

// In-place forms for a piece of a line: the key taken from its unit
// `posicao` on (0 at the start of a line); returns the position for the next
// piece.
std::size_t CriptografarNoLugar(char16_t* texto, std::size_t tamanho, std::u16string_view chave, std::size_t posicao);
std::size_t DescriptografarNoLugar(char16_t* texto, std::size_t tamanho, std::u16string_view chave,
                                   std::size_t posicao);

// The key laid out again and again, so that a piece of a line of up to
// `maximo` units is shifted in one pass, whatever the key position it starts
// at (a long file goes through here piece by piece). Throws
// std::invalid_argument for an empty key.
class ChaveRepetida {
 public:
  ChaveRepetida(std::u16string_view chave, std::size_t maximo);

  // As CriptografarNoLugar and DescriptografarNoLugar with this key.
  std::size_t Criptografar(char16_t* texto, std::size_t tamanho, std::size_t posicao) const;
  std::size_t Descriptografar(char16_t* texto, std::size_t tamanho, std::size_t posicao) const;

  // The key from its first unit on, laid out for at least `maximo` units.
  const char16_t* Disposta() const { return repetida_.data(); }

 private:
  std::u16string chave_;
  std::u16string repetida_;  // the key from each position on, `maximo` units of it
};

// In-place forms for callers that already own a buffer (one line of a file).
void CriptografarNoLugar(std::u16string& texto, std::u16string_view chave);
void DescriptografarNoLugar(std::u16string& texto, std::u16string_view chave);

}  // namespace drelvano
