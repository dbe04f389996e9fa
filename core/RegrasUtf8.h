#pragma once
// The rules of UTF-8 sequences, once, below everything else: what a
// well-formed sequence is, and the bytes of a code point. The transcoder of
// the text files (Utf8) is the fast form of the same rules.

#include <cstddef>
#include <string>

namespace drelvano {

// The length of the well-formed UTF-8 sequence at the start of [s, s + n),
// or 0 when there is none.
constexpr std::size_t SequenciaUtf8(const unsigned char* s, std::size_t n) {
  const unsigned char c = s[0];
  if (c < 0x80) return 1;
  std::size_t tamanho = 0;
  unsigned char minimo = 0x80, maximo = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) tamanho = 2;
  else if (c == 0xE0) tamanho = 3, minimo = 0xA0;
  else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) tamanho = 3;
  else if (c == 0xED) tamanho = 3, maximo = 0x9F;  // no surrogates
  else if (c == 0xF0) tamanho = 4, minimo = 0x90;
  else if (c >= 0xF1 && c <= 0xF3) tamanho = 4;
  else if (c == 0xF4) tamanho = 4, maximo = 0x8F;
  else return 0;
  if (n < tamanho) return 0;
  for (std::size_t i = 1; i < tamanho; ++i) {
    if (s[i] < minimo || s[i] > maximo) return 0;
    minimo = 0x80, maximo = 0xBF;
  }
  return tamanho;
}

// Appends the UTF-8 bytes of one code point.
inline void AcrescentarUtf8(std::string& destino, char32_t c) {
  if (c < 0x80) {
    destino.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    destino.push_back(static_cast<char>(0xC0 | (c >> 6)));
    destino.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    destino.push_back(static_cast<char>(0xE0 | (c >> 12)));
    destino.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    destino.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    destino.push_back(static_cast<char>(0xF0 | (c >> 18)));
    destino.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    destino.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    destino.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace drelvano
