#pragma once
// The plain C++ that every level shares: one UTF-8 sequence or UTF-16 unit
// at a time (the portable path alone decides what is ill-formed; the vector
// paths only take blocks it would read the same way), and the cursor of the
// cipher's line pass.
//
// All of it has internal linkage: each unit that includes it, built with its
// own instruction set, keeps its own copy, and the linker never hands one
// level's code to another. For the same reason no standard template is
// instantiated here on types of ours that the units could share.

#include "Nucleos.h"
#include "RegrasDeLinha.h"

#include <cstdint>
#include <cstring>

namespace drelvano::vetores {
namespace {

constexpr char16_t kSubstituto = 0xFFFD;

// What a lead byte asks of the bytes after it: how many, and the range of
// the first (E0, ED, F0 and F4 narrow it, so that no overlong, surrogate or
// value above U+10FFFF ever starts). `faltam` 0: not a lead byte.
struct Inicio {
  std::uint8_t faltam;
  std::uint8_t minimo;
  std::uint8_t maximo;
};

struct Inicios {
  Inicio de[256];
};

constexpr Inicios kInicios = [] {
  Inicios t{};
  for (int c = 0; c < 256; ++c) {
    Inicio& i = t.de[c];
    i = {0, 0x80, 0xBF};
    if (c >= 0xC2 && c <= 0xDF) i.faltam = 1;
    if (c >= 0xE0 && c <= 0xEF) i.faltam = 2;
    if (c >= 0xF0 && c <= 0xF4) i.faltam = 3;
  }
  t.de[0xE0].minimo = 0xA0;
  t.de[0xED].maximo = 0x9F;
  t.de[0xF0].minimo = 0x90;
  t.de[0xF4].maximo = 0x8F;
  return t;
}();

// Decodes the sequence at s[0] (n >= 1 bytes there), or one U+FFFD for its
// longest well-formed start. Returns the bytes taken; 0 when the n bytes end
// inside a sequence that is well-formed so far.
inline std::size_t DecodificarUma(const unsigned char* s, std::size_t n, char16_t*& d, bool& exato) {
  const unsigned char c = s[0];
  if (c < 0x80) {
    *d++ = c;
    return 1;
  }
  const Inicio inicio = kInicios.de[c];
  if (inicio.faltam == 0) {
    *d++ = kSubstituto;
    exato = false;
    return 1;
  }
  std::uint32_t ponto = c & (0x7Fu >> (inicio.faltam + 1));
  unsigned char minimo = inicio.minimo, maximo = inicio.maximo;
  std::size_t i = 1;
  for (; i <= inicio.faltam; ++i) {
    if (i == n) return 0;
    const unsigned char b = s[i];
    if (b < minimo || b > maximo) {
      *d++ = kSubstituto;
      exato = false;
      return i;
    }
    ponto = ponto << 6 | (b & 0x3Fu);
    minimo = 0x80, maximo = 0xBF;
  }
  if (ponto >= 0x10000) {
    ponto -= 0x10000;
    *d++ = static_cast<char16_t>(0xD800 | ponto >> 10);
    *d++ = static_cast<char16_t>(0xDC00 | (ponto & 0x3FF));
  } else {
    *d++ = static_cast<char16_t>(ponto);
  }
  return i;
}

inline bool EhAlto(char16_t u) { return (u & 0xFC00) == 0xD800; }
inline bool EhBaixo(char16_t u) { return (u & 0xFC00) == 0xDC00; }

inline void EscreverSubstituto(char*& d) {
  std::memcpy(d, "\xEF\xBF\xBD", 3);
  d += 3;
}

inline void EscreverPar(char16_t alto, char16_t baixo, char*& d) {
  const std::uint32_t ponto = 0x10000 + ((alto & 0x3FFu) << 10 | (baixo & 0x3FFu));
  d[0] = static_cast<char>(0xF0 | ponto >> 18);
  d[1] = static_cast<char>(0x80 | (ponto >> 12 & 0x3F));
  d[2] = static_cast<char>(0x80 | (ponto >> 6 & 0x3F));
  d[3] = static_cast<char>(0x80 | (ponto & 0x3F));
  d += 4;
}

// Encodes t[0] (n >= 1 units there), with t[1] when they make a pair.
// Returns the units taken; 0 when t[0] is a high surrogate that ends the n.
inline std::size_t CodificarUma(const char16_t* t, std::size_t n, char*& d, bool& exato) {
  const char16_t u = t[0];
  if (u < 0x80) {
    *d++ = static_cast<char>(u);
  } else if (u < 0x800) {
    d[0] = static_cast<char>(0xC0 | u >> 6);
    d[1] = static_cast<char>(0x80 | (u & 0x3F));
    d += 2;
  } else if ((u & 0xF800) != 0xD800) {
    d[0] = static_cast<char>(0xE0 | u >> 12);
    d[1] = static_cast<char>(0x80 | (u >> 6 & 0x3F));
    d[2] = static_cast<char>(0x80 | (u & 0x3F));
    d += 3;
  } else if (EhAlto(u)) {
    if (n == 1) return 0;
    if (!EhBaixo(t[1])) {
      EscreverSubstituto(d);
      exato = false;
      return 1;
    }
    EscreverPar(u, t[1], d);
    return 2;
  } else {
    EscreverSubstituto(d);
    exato = false;
  }
  return 1;
}

// The rest of a text one sequence, or unit, at a time.
inline std::size_t DecodificarUmaAUma(const unsigned char* s, std::size_t n, std::size_t i, char16_t*& d,
                                      bool& exato) {
  while (i < n) {
    const std::size_t tomados = DecodificarUma(s + i, n - i, d, exato);
    if (tomados == 0) break;
    i += tomados;
  }
  return i;
}

inline std::size_t CodificarUmaAUma(const char16_t* t, std::size_t n, std::size_t i, char*& d, bool& exato) {
  while (i < n) {
    const std::size_t tomados = CodificarUma(t + i, n - i, d, exato);
    if (tomados == 0) break;
    i += tomados;
  }
  return i;
}

inline const char* MarcaUmaAUma(const char* p, const char* fim) {
  while (p != fim && !linhas::EhMarca(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// ---------------------------------------------------------------------------
// The cipher's pass over whole lines.

using drelvano::Sentido;

// Where the pass stands in the text, in what it writes and in the key.
struct Cursor {
  Cursor(const char16_t* u, std::size_t n, char16_t* v) : p(u), fim(u + n), o(v), inicio(v) {}

  void Avancar(std::size_t n) {
    p += n;
    o += n;
    k += n;
  }

  // At a LF or a CR, as the line ends say: a line that ends is written with
  // the written end and the key starts over; a CR dropped is not written, the key goes on.
  void Marca() {
    const linhas::Marca m = linhas::DecidirMarca(*p, p[1]);  // a CR is never the text's last unit
    p += m.unidades;
    if (m.efeito == linhas::Efeito::Termina) {
      for (const char16_t u : linhas::kFimEscritoUtf16) *o++ = u;
      k = 0;
      ++r.linhas;
    }
  }

  LinhasCifradas Resultado() {
    r.unidades = static_cast<std::size_t>(o - inicio);
    return r;
  }

  const char16_t* p;
  const char16_t* const fim;
  char16_t* o;
  char16_t* const inicio;
  std::size_t k = 0;  // the key's position in the line
  LinhasCifradas r{};
};

template <Sentido S>
char16_t Deslocar(char16_t x, char16_t c) {
  return static_cast<char16_t>(S == Sentido::Cifrar ? x + c : x - c);
}

}  // namespace
}  // namespace drelvano::vetores
