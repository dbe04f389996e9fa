#include "LinhasCifradas.h"

#include "Vetores.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#define DRELVANO_LINHAS_AVX2 1
#include <immintrin.h>
#endif

namespace drelvano {
namespace {

enum class Sentido { Cifrar, Decifrar };

// Where the pass stands in the text, in what it writes and in the key.
struct Cursor {
  Cursor(std::span<const char16_t> u, char16_t* v) : p(u.data()), fim(u.data() + u.size()), o(v), inicio(v) {}

  void Avancar(std::size_t n) {
    p += n;
    o += n;
    k += n;
  }

  // At a LF or a CR: LF and CR LF end the line, which is written with CR LF,
  // and the key starts over; a CR inside a line is dropped, the key goes on.
  void Marca() {
    if (*p == u'\n' || p[1] == u'\n') {  // a CR is never the text's last unit
      p += *p == u'\n' ? 1 : 2;
      o[0] = u'\r';
      o[1] = u'\n';
      o += 2;
      k = 0;
      ++r.linhas;
    } else {
      ++p;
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
  LinhasCifradas r;
};

template <Sentido S>
char16_t Deslocar(char16_t x, char16_t c) {
  return static_cast<char16_t>(S == Sentido::Cifrar ? x + c : x - c);
}

template <Sentido S>
LinhasCifradas Portatil(std::span<const char16_t> u, char16_t* v, const char16_t* chave) {
  Cursor c(u, v);
  while (c.p < c.fim) {
    const char16_t x = *c.p;
    if (x == u'\n' || x == u'\r') {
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

#if defined(__SSE2__)

// Sixteen units at a time, read beyond a line end too (the text is followed
// by readable units): what lies beyond is written over.
template <Sentido S>
LinhasCifradas Sse2(std::span<const char16_t> u, char16_t* v, const char16_t* chave) {
  Cursor c(u, v);
  const __m128i lf = _mm_set1_epi16(0x0A), cr = _mm_set1_epi16(0x0D);
  const __m128i abaixoDeEspaco = _mm_set1_epi16(0x1F), zero = _mm_setzero_si128();
  auto marcas = [&](__m128i x) { return _mm_or_si128(_mm_cmpeq_epi16(x, lf), _mm_cmpeq_epi16(x, cr)); };
  auto baixos = [&](__m128i y) { return _mm_cmpeq_epi16(_mm_subs_epu16(y, abaixoDeEspaco), zero); };
  __m128i controles = zero;
  unsigned controlesAntesDoFim = 0;
  while (c.p < c.fim) {
    const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c.p));
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c.p + 8));
    const __m128i k0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chave + c.k));
    const __m128i k1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chave + c.k + 8));
    const __m128i y0 = S == Sentido::Cifrar ? _mm_add_epi16(x0, k0) : _mm_sub_epi16(x0, k0);
    const __m128i y1 = S == Sentido::Cifrar ? _mm_add_epi16(x1, k1) : _mm_sub_epi16(x1, k1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(c.o), y0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(c.o + 8), y1);
    // One bit a unit.
    const auto m = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(marcas(x0), marcas(x1))));
    if (m == 0) {
      if constexpr (S == Sentido::Cifrar) controles = _mm_or_si128(controles, _mm_or_si128(baixos(y0), baixos(y1)));
      c.Avancar(16);
      continue;
    }
    const auto antes = static_cast<unsigned>(__builtin_ctz(m));
    if constexpr (S == Sentido::Cifrar)
      controlesAntesDoFim |= static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(baixos(y0), baixos(y1)))) &
                             ((1u << antes) - 1);
    c.Avancar(antes);
    c.Marca();
  }
  c.r.controle = controlesAntesDoFim != 0 || _mm_movemask_epi8(controles) != 0;
  return c.Resultado();
}

#endif

#if defined(DRELVANO_LINHAS_AVX2)

// The same thirty-two units at a time, where the processor has AVX2 (asked
// at run time: SSE2 is the baseline). No lambdas: they would not take the
// function's target.
#define DRELVANO_AVX2 __attribute__((target("avx2")))

DRELVANO_AVX2 inline __m256i Carregar(const char16_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// One bit a unit for two vectors of 0 or 0xFFFF lanes; packs works inside
// each 128-bit half, so the quarters come out 0, 2, 1, 3.
DRELVANO_AVX2 inline unsigned Bits(__m256i a, __m256i b) {
  return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_permute4x64_epi64(_mm256_packs_epi16(a, b), 0xD8)));
}

DRELVANO_AVX2 inline __m256i Marcas(__m256i x) {
  return _mm256_or_si256(_mm256_cmpeq_epi16(x, _mm256_set1_epi16(0x0A)), _mm256_cmpeq_epi16(x, _mm256_set1_epi16(0x0D)));
}

DRELVANO_AVX2 inline __m256i Baixos(__m256i y) {
  return _mm256_cmpeq_epi16(_mm256_subs_epu16(y, _mm256_set1_epi16(0x1F)), _mm256_setzero_si256());
}

template <Sentido S>
DRELVANO_AVX2 LinhasCifradas Avx2(std::span<const char16_t> u, char16_t* v, const char16_t* chave) {
  Cursor c(u, v);
  __m256i controles = _mm256_setzero_si256();
  unsigned controlesAntesDoFim = 0;
  while (c.p < c.fim) {
    const __m256i x0 = Carregar(c.p), x1 = Carregar(c.p + 16);
    const __m256i k0 = Carregar(chave + c.k), k1 = Carregar(chave + c.k + 16);
    const __m256i y0 = S == Sentido::Cifrar ? _mm256_add_epi16(x0, k0) : _mm256_sub_epi16(x0, k0);
    const __m256i y1 = S == Sentido::Cifrar ? _mm256_add_epi16(x1, k1) : _mm256_sub_epi16(x1, k1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(c.o), y0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(c.o + 16), y1);
    const unsigned m = Bits(Marcas(x0), Marcas(x1));
    if (m == 0) {
      if constexpr (S == Sentido::Cifrar) controles = _mm256_or_si256(controles, _mm256_or_si256(Baixos(y0), Baixos(y1)));
      c.Avancar(32);
      continue;
    }
    const auto antes = static_cast<unsigned>(__builtin_ctz(m));
    if constexpr (S == Sentido::Cifrar) controlesAntesDoFim |= Bits(Baixos(y0), Baixos(y1)) & ((1u << antes) - 1);
    c.Avancar(antes);
    c.Marca();
  }
  c.r.controle = controlesAntesDoFim != 0 || _mm256_movemask_epi8(controles) != 0;
  return c.Resultado();
}

#endif

template <Sentido S>
LinhasCifradas Linhas(std::span<const char16_t> u, char16_t* v, const char16_t* chave) {
#if defined(DRELVANO_LINHAS_AVX2)
  if (VetoresEmUso() == Vetores::Avx2) return Avx2<S>(u, v, chave);
#endif
#if defined(__SSE2__)
  return Sse2<S>(u, v, chave);
#else
  return Portatil<S>(u, v, chave);
#endif
}

}  // namespace

LinhasCifradas CriptografarLinhas(std::span<const char16_t> u, char16_t* v, const char16_t* chave) {
  return Linhas<Sentido::Cifrar>(u, v, chave);
}

LinhasCifradas DescriptografarLinhas(std::span<const char16_t> u, char16_t* v, const char16_t* chave) {
  return Linhas<Sentido::Decifrar>(u, v, chave);
}

}  // namespace drelvano
