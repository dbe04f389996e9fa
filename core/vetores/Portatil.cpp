// The portable level: plain C++, on every processor. What another processor
// than x86-64 runs, and the measure of the other levels in the tests.

#include "Escalar.h"
#include "Nucleos.h"

#include <cstdint>
#include <cstring>

namespace drelvano::vetores {
namespace {

template <Sentido S>
LinhasCifradas Linhas(const char16_t* u, std::size_t n, char16_t* v, const char16_t* chave) {
  Cursor c(u, n, v);
  while (c.p < c.fim) {
    const char16_t x = *c.p;
    if (linhas::EhMarcaDoBloco(x)) {
      c.Marca();
      continue;
    }
    const char16_t y = Deslocar<S>(x, chave[c.k]);
    *c.o = y;
    c.Avancar(1);
    c.r.controle = c.r.controle || (S == Sentido::Cifrar && y < 0x20);
  }
  return c.Resultado();
}

// The table does it all.
std::size_t DecodificarPagina(const unsigned char*, std::size_t, char16_t*, const char16_t*, const bool*, bool,
                              bool&) {
  return 0;
}

std::size_t CodificarPagina(const char16_t* t, std::size_t n, char* d, bool latin1) {
  std::size_t i = 0;
  for (; i < n; ++i) {
    const char16_t u = t[i];
    if (!(u < 0x80 || (latin1 && u >= 0xA0 && u < 0x100))) break;
    d[i] = static_cast<char>(u);
  }
  return i;
}

// Eight bytes at a time in a 64-bit word: a byte of the word is zero where
// it equals the mark it was XORed with.
const char* ProximaMarca(const char* p, const char* fim) {
  constexpr std::uint64_t kUns = 0x0101010101010101ULL;
  constexpr std::uint64_t kAltos = 0x8080808080808080ULL;
  auto temZero = [](std::uint64_t v) { return (v - kUns) & ~v & kAltos; };
  while (fim - p >= 8) {
    std::uint64_t x;
    std::memcpy(&x, p, sizeof x);
    if (temZero(x ^ (kUns * linhas::kLf)) | temZero(x ^ (kUns * linhas::kCr)) | temZero(x ^ (kUns * linhas::kCtrlZ)))
      break;
    p += 8;
  }
  return MarcaUmaAUma(p, fim);
}

}  // namespace

extern const Nucleos kPortatil = {
    .nivel = Vetores::Portatil,
    .decodificarUtf8 = DecodificarUmaAUma,
    .codificarUtf8 = CodificarUmaAUma,
    .criptografarLinhas = Linhas<Sentido::Cifrar>,
    .descriptografarLinhas = Linhas<Sentido::Decifrar>,
    .decodificarPagina = DecodificarPagina,
    .codificarPagina = CodificarPagina,
    .proximaMarca = ProximaMarca,
};

}  // namespace drelvano::vetores
