#pragma once
// The loops that vectors speed up, one table of them for each level of
// vectors: the portable one in plain C++, which every build has, and on
// x86-64 SSE2, SSSE3, AVX2 and AVX-512, each a unit of its own built with its own
// instruction set. Every level gives the same results as the portable one;
// the callers (Utf8, LinhasCifradas, PaginaDeCodigo, ArquivoTexto) go
// through the table in use and hold no vector code themselves.
//
// Plain types only across the table: what a unit built for AVX2 makes must
// never be taken for the same thing made for SSE2.

#include "BlocoDeLinhas.h"
#include "Vetores.h"

#include <cstddef>

namespace drelvano::vetores {

struct Nucleos {
  Vetores nivel;

  // UTF-8 to UTF-16: decodes s[i..n) into d, stops at n or at a sequence
  // cut by n, and returns where it stopped. `exato` turns false at a
  // replacement. Writes at most one unit a byte, and may write beyond what
  // it returns within that room (16 units, and 17 at AVX-512).
  std::size_t (*decodificarUtf8)(const unsigned char* s, std::size_t n, std::size_t i, char16_t*& d, bool& exato);
  // UTF-16 to UTF-8: encodes t[i..n) into d, stops at n or at a high
  // surrogate that ends the n, and returns where it stopped. Writes at most
  // three bytes a unit, and may write beyond what it returns within that.
  std::size_t (*codificarUtf8)(const char16_t* t, std::size_t n, std::size_t i, char*& d, bool& exato);

  // The cipher's shift over n units of whole lines (LinhasCifradas.h says
  // what they hold and what may be read and written beyond them).
  LinhasCifradas (*criptografarLinhas)(const char16_t* u, std::size_t n, char16_t* v, const char16_t* chave);
  LinhasCifradas (*descriptografarLinhas)(const char16_t* u, std::size_t n, char16_t* v, const char16_t* chave);

  // A single-byte page whose bytes below 0x80 read as themselves (and, with
  // `latin1`, A0..FF too): reads bytes of s[0..n) into d, the page's
  // `tabela` for the others, and returns how many it took, perhaps none
  // (the rest is the caller's). `reversivel`, when not null, says which bytes come back as
  // they are; `exato` turns false at a byte that would not.
  std::size_t (*decodificarPagina)(const unsigned char* s, std::size_t n, char16_t* d, const char16_t* tabela,
                                   const bool* reversivel, bool latin1, bool& exato);
  // Units from t[0] that are their own bytes in such a page, written at d;
  // returns how many, perhaps fewer than there are (the caller goes on by
  // the page's table). May write up to n bytes at d whatever it returns.
  std::size_t (*codificarPagina)(const char16_t* t, std::size_t n, char* d, bool latin1);

  // The first LF, CR or Ctrl-Z in [p, fim), or fim.
  const char* (*proximaMarca)(const char* p, const char* fim);
};

// The table of the level in use (VetoresEmUso).
const Nucleos& NucleosEmUso();

// The table of one level this build has, whether the processor has it or
// not (null: not built); for the tests that hold the levels side by side.
const Nucleos* NucleosDe(Vetores nivel);

extern const Nucleos kPortatil;
#if defined(DRELVANO_VETORES_X86)
extern const Nucleos kSse2;
extern const Nucleos kSsse3;
extern const Nucleos kAvx2;
extern const Nucleos kAvx512;
#endif

}  // namespace drelvano::vetores
