// The AVX-512 level: the SSE2 loops, with sixty-four bytes or thirty-two
// units at a time for one- and two-byte UTF-8 (VBMI2's compress drops the
// continuation bytes or lanes in one step, where the narrower levels need a
// shuffle table), for the cipher's lines and for single-byte pages. Built
// with AVX-512 F, BW, VL, VBMI and VBMI2, used only where the processor and
// the system have them all.

#include "Ssse3.h"

#include "Sse2.h"

#include <cstdint>
#include <immintrin.h>

namespace drelvano::vetores {
namespace {
// This level's own loops, beside the SSE2 ones of the same names.
namespace avx512 {

// The narrower runs, for the last bytes or units of a piece, where the wide
// loops below do not fit.
using ssse3::Runs;

inline __m512i Carregar(const void* p) { return _mm512_loadu_si512(p); }
inline void Guardar(void* p, __m512i x) { _mm512_storeu_si512(p, x); }
inline __m512i Palavras(const unsigned char* p) {
  return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}

// Each unit's low byte. The zero-masked form: GCC 12 takes the plain one's
// undefined source for a value used uninitialized.
inline __m256i Bytes(__m512i x) { return _mm512_maskz_cvtepi16_epi8(~__mmask32{0}, x); }

// ---------------------------------------------------------------------------
// UTF-8.

// Decodes from s[i] while sixty-four bytes at a time hold only one- and
// two-byte sequences (s[i] starts one), and returns where it stopped, before
// n - 64. Writes at d, one unit a byte taken and 64 beyond.
//
// Every block is taken whole, so that where the next one starts never waits
// for what this one holds: a lead at its sixty-fourth byte gives its unit
// with the sixty-fifth, and the next block must start with that
// continuation, which it drops. When it does not, or the run ends there, the
// lead's unit is taken back and the run stops at the lead.
inline std::size_t DecodificarCorrida(const unsigned char* s, std::size_t n, std::size_t i, char16_t*& d) {
  const __m512i bitsDoLider = _mm512_set1_epi16(0x07C0);
  char16_t* o = d;
  std::uint64_t levado = 0;  // 1: this block's first byte belongs to the last block's lead
  for (; i + 65 <= n; i += 64) {
    const unsigned char* p = s + i;
    const __m512i b = Carregar(p);
    const std::uint64_t altos = _mm512_movepi8_mask(b);
    if ((altos | levado) == 0) {
      Guardar(o, Palavras(p));
      Guardar(o + 32, Palavras(p + 32));
      o += 64;
      continue;
    }
    // 80..BF continuations; C2..DF two-byte leads (C0 and C1 would be overlong).
    const std::uint64_t mc = _mm512_cmplt_epi8_mask(b, _mm512_set1_epi8(-64));
    const std::uint64_t m2 = _mm512_cmplt_epu8_mask(_mm512_sub_epi8(b, _mm512_set1_epi8(static_cast<char>(0xC2))),
                                                    _mm512_set1_epi8(0xE0 - 0xC2));
    // Every high byte a lead or a continuation, and continuations exactly
    // after the leads.
    if ((mc | m2) != altos || mc != (m2 << 1 | levado)) break;
    // The unit each lane would be if a sequence started there: the byte, or
    // its five low bits and the next byte's six. 0x07C0 picks bits of the first.
    for (int h = 0; h < 2; ++h) {
      const __m512i w0 = Palavras(p + 32 * h);
      const __m512i w1 = Palavras(p + 32 * h + 1);
      const __m512i dois = _mm512_ternarylogic_epi32(_mm512_slli_epi16(w0, 6), w1, bitsDoLider, 0xE4);
      const auto lideres = static_cast<__mmask32>(m2 >> (32 * h));
      const auto ficam = static_cast<__mmask32>(~mc >> (32 * h));
      Guardar(o, _mm512_maskz_compress_epi16(ficam, _mm512_mask_mov_epi16(w0, lideres, dois)));
      o += __builtin_popcount(ficam);
    }
    levado = m2 >> 63;
  }
  if (levado) {
    --o;
    --i;
  }
  d = o;
  return i;
}

// Decodes as the SSE2 level does, sixty-four bytes at a time where they are
// one- and two-byte sequences; the last bytes by the SSE2 loops.
std::size_t DecodificarUtf8Em(const unsigned char* s, std::size_t n, std::size_t i, char16_t*& d, bool& exato) {
  while (i + 65 <= n) {
    i = DecodificarCorrida(s, n, i, d);
    if (i + 65 > n) break;
    if (const std::size_t tomados = DecodificarBloco(s + i, d)) {
      i += tomados;
      continue;
    }
    // Far from n: no sequence here is cut by it.
    for (const std::size_t fimDoBloco = i + 16; i < fimDoBloco;) i += DecodificarUma(s + i, n - i, d, exato);
  }
  return vetores::DecodificarUtf8Em<Runs>(s, n, i, d, exato);
}

// Thirty-two units at t all below U+0800: writes their bytes at d (64
// writable) and returns true; false, writing nothing, otherwise.
inline bool CodificarAteDoisBytes(const char16_t* t, char*& d) {
  const __m512i u = Carregar(t);
  const std::uint32_t longos = _mm512_test_epi16_mask(u, _mm512_set1_epi16(static_cast<short>(0xFF80)));
  if (longos == 0) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), Bytes(u));
    d += 32;
    return true;
  }
  if (_mm512_test_epi16_mask(u, _mm512_set1_epi16(static_cast<short>(0xF800))) != 0) return false;
  // Two bytes in each lane that takes two: the lead (C0 | the five high
  // bits) low, the continuation (80 | the six low bits) high. The bits are
  // disjoint from 0x80C0, so adding it sets them.
  const __m512i bits = _mm512_ternarylogic_epi32(_mm512_srli_epi16(u, 6), _mm512_slli_epi16(u, 8),
                                                 _mm512_set1_epi16(0x3F00), 0xF8);
  const __m512i pares = _mm512_mask_add_epi16(u, longos, bits, _mm512_set1_epi16(static_cast<short>(0x80C0)));
  // Every low byte, and the high bytes that are not zero: those of two-byte lanes.
  const std::uint64_t ficam = _mm512_test_epi8_mask(pares, pares) | 0x5555555555555555ULL;
  Guardar(d, _mm512_maskz_compress_epi8(ficam, pares));
  d += 32 + __builtin_popcount(longos);
  return true;
}

std::size_t CodificarUtf8Em(const char16_t* t, std::size_t n, std::size_t i, char*& d, bool& exato) {
  while (i + 32 <= n) {
    if (CodificarAteDoisBytes(t + i, d)) {
      i += 32;
      continue;
    }
    if (CodificarBloco(t + i, d)) {
      i += 16;
      continue;
    }
    for (const std::size_t fimDoBloco = i + 16; i < fimDoBloco;) i += CodificarUma(t + i, n - i, d, exato);
  }
  return vetores::CodificarUtf8Em<Runs>(t, n, i, d, exato);
}

std::size_t DecodificarUtf8(const unsigned char* s, std::size_t n, std::size_t i, char16_t*& destino, bool& exato) {
  return EmCopiasLocais<DecodificarUtf8Em>(s, n, i, destino, exato);
}

std::size_t CodificarUtf8(const char16_t* t, std::size_t n, std::size_t i, char*& destino, bool& exato) {
  return EmCopiasLocais<CodificarUtf8Em>(t, n, i, destino, exato);
}

// ---------------------------------------------------------------------------
// The cipher's pass over whole lines, thirty-two units at a time.

// Its reach beyond the text, the key and what it writes: within the block's slack.
static_assert(32 <= BlocoDeLinhas::kFolga);
template <Sentido S>
LinhasCifradas LinhasAvx512(const char16_t* u, std::size_t n, char16_t* v, const char16_t* chave) {
  Cursor c(u, n, v);
  const __m512i lf = _mm512_set1_epi16(linhas::kMarcasDoBloco[0]), cr = _mm512_set1_epi16(linhas::kMarcasDoBloco[1]);
  const __m512i espaco = _mm512_set1_epi16(0x20);
  std::uint32_t controles = 0;
  while (c.p < c.fim) {
    const __m512i x = Carregar(c.p);
    const __m512i k = Carregar(chave + c.k);
    const __m512i y = S == Sentido::Cifrar ? _mm512_add_epi16(x, k) : _mm512_sub_epi16(x, k);
    Guardar(c.o, y);
    const std::uint32_t m = _mm512_cmpeq_epi16_mask(x, lf) | _mm512_cmpeq_epi16_mask(x, cr);
    if (m == 0) {
      if constexpr (S == Sentido::Cifrar) controles |= _mm512_cmplt_epu16_mask(y, espaco);
      c.Avancar(32);
      continue;
    }
    const auto antes = static_cast<unsigned>(__builtin_ctz(m));
    if constexpr (S == Sentido::Cifrar) controles |= _mm512_cmplt_epu16_mask(y, espaco) & ((1u << antes) - 1);
    c.Avancar(antes);
    c.Marca();
  }
  c.r.controle = controles != 0;
  return c.Resultado();
}

// ---------------------------------------------------------------------------
// Single-byte pages.

// Sixty-four bytes at a time: the page's 128 units for 80..FF in four
// vectors, two lookups of sixty-four for each thirty-two bytes; `reversivel`
// for 80..FF in two, one lookup of 128 for the sixty-four.
std::size_t DecodificarPagina(const unsigned char* s, std::size_t n, char16_t* d, const char16_t* tabela,
                              const bool* reversivel, bool, bool& exato) {
  const __m512i t0 = Carregar(tabela + 0x80), t1 = Carregar(tabela + 0xA0);
  const __m512i t2 = Carregar(tabela + 0xC0), t3 = Carregar(tabela + 0xE0);
  __m512i r0 = _mm512_setzero_si512(), r1 = r0;
  if (reversivel) r0 = Carregar(reversivel + 0x80), r1 = Carregar(reversivel + 0xC0);
  const __m512i bit6 = _mm512_set1_epi16(0x40);
  std::uint64_t irreversiveis = 0;
  std::size_t i = 0;
  for (; n - i >= 64; i += 64, d += 64) {
    const __m512i x = Carregar(s + i);
    const std::uint64_t altos = _mm512_movepi8_mask(x);
    if (altos == 0) {
      Guardar(d, Palavras(s + i));
      Guardar(d + 32, Palavras(s + i + 32));
      continue;
    }
    if (reversivel) {
      const __m512i volta = _mm512_permutex2var_epi8(r0, x, r1);
      irreversiveis |= altos & _mm512_testn_epi8_mask(volta, volta);
    }
    for (int h = 0; h < 2; ++h) {
      const __m512i w = Palavras(s + i + 32 * h);
      // Bit 6 of the byte says which half of 80..FF, bits 0..5 where in it.
      const __m512i abaixo = _mm512_permutex2var_epi16(t0, w, t1), acima = _mm512_permutex2var_epi16(t2, w, t3);
      const __m512i daTabela = _mm512_mask_mov_epi16(abaixo, _mm512_test_epi16_mask(w, bit6), acima);
      Guardar(d + 32 * h, _mm512_mask_mov_epi16(w, static_cast<__mmask32>(altos >> (32 * h)), daTabela));
    }
  }
  if (irreversiveis != 0) exato = false;
  return i;
}

// Units that are their own bytes, thirty-two at a time; where thirty-two
// are not, those before the first that is not.
std::size_t CodificarPagina(const char16_t* t, std::size_t n, char* d, bool latin1) {
  const __m512i alto = _mm512_set1_epi16(static_cast<short>(0xFF00)), c1 = _mm512_set1_epi16(0x80);
  const __m512i semCinco = _mm512_set1_epi16(static_cast<short>(0xFFE0)), ascii = _mm512_set1_epi16(0x80);
  std::size_t i = 0;
  for (; n - i >= 32; i += 32) {
    const __m512i x = Carregar(t + i);
    // With latin1: below 0x100 and not 0x80..0x9F; else below 0x80.
    const std::uint32_t proprios =
        latin1 ? _mm512_testn_epi16_mask(x, alto) & ~_mm512_cmpeq_epi16_mask(_mm512_and_si512(x, semCinco), c1)
               : _mm512_cmplt_epu16_mask(x, ascii);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), Bytes(x));
    if (proprios != 0xFFFFFFFFu) return i + static_cast<unsigned>(__builtin_ctz(~proprios));
  }
  return i + vetores::CodificarPagina(t + i, n - i, d + i, latin1);
}

// ---------------------------------------------------------------------------
// Line ends in bytes, sixty-four at a time.

const char* ProximaMarca(const char* p, const char* fim) {
  const __m512i lf = _mm512_set1_epi8(linhas::kLf), cr = _mm512_set1_epi8(linhas::kCr);
  const __m512i ctrlZ = _mm512_set1_epi8(linhas::kCtrlZ);
  while (fim - p >= 64) {
    const __m512i x = Carregar(p);
    const std::uint64_t m = _mm512_cmpeq_epi8_mask(x, lf) | _mm512_cmpeq_epi8_mask(x, cr) |
                            _mm512_cmpeq_epi8_mask(x, ctrlZ);
    if (m != 0) return p + __builtin_ctzll(m);
    p += 64;
  }
  return vetores::ProximaMarca(p, fim);
}

}  // namespace avx512
}  // namespace

extern const Nucleos kAvx512 = {
    .nivel = Vetores::Avx512,
    .decodificarUtf8 = avx512::DecodificarUtf8,
    .codificarUtf8 = avx512::CodificarUtf8,
    .criptografarLinhas = avx512::LinhasAvx512<Sentido::Cifrar>,
    .descriptografarLinhas = avx512::LinhasAvx512<Sentido::Decifrar>,
    .decodificarPagina = avx512::DecodificarPagina,
    .codificarPagina = avx512::CodificarPagina,
    .proximaMarca = avx512::ProximaMarca,
};

}  // namespace drelvano::vetores
