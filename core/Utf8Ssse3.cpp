#include "Utf8Ssse3.h"

#include <cstdint>
#include <tmmintrin.h>

namespace drelvano::utf8_ssse3 {
namespace {

// For each set of kept lanes among eight 16-bit lanes, the byte shuffle that
// packs them in order, and how many bytes they are; `dobra`: a lane kept
// gives its two bytes (a unit), otherwise its low byte and, when its bit is
// set, its high byte (an encoded unit).
struct Tabela {
  alignas(16) unsigned char indices[256][16];
  unsigned char tamanhos[256];
  constexpr explicit Tabela(bool unidades) : indices{}, tamanhos{} {
    for (unsigned m = 0; m < 256; ++m) {
      unsigned k = 0;
      for (unsigned lane = 0; lane < 8; ++lane) {
        const bool marcada = (m >> lane) & 1u;
        if (unidades && !marcada) continue;
        indices[m][k++] = static_cast<unsigned char>(2 * lane);
        if (marcada) indices[m][k++] = static_cast<unsigned char>(2 * lane + 1);
      }
      tamanhos[m] = static_cast<unsigned char>(k);
      for (; k < 16; ++k) indices[m][k] = 0x80;
    }
  }
};
constexpr Tabela kUnidadesQueFicam(true);
constexpr Tabela kBytesDeCadaUnidade(false);

inline __m128i Carregar(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }

// Eight units, every one below U+0800, as their bytes at d (16 writable).
inline char* CodificarOito(__m128i u, char* d) {
  const __m128i um = _mm_cmplt_epi16(u, _mm_set1_epi16(0x80));
  // Two bytes in each lane: the lead in the low byte, the other in the high.
  const __m128i dois = _mm_or_si128(_mm_or_si128(_mm_srli_epi16(u, 6), _mm_slli_epi16(_mm_and_si128(u, _mm_set1_epi16(0x3F)), 8)),
                                    _mm_set1_epi16(static_cast<short>(0x80C0)));
  const __m128i pares = _mm_or_si128(_mm_and_si128(um, u), _mm_andnot_si128(um, dois));
  const unsigned longos = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(um, um))) & 0xFFu;
  const __m128i ordem = _mm_load_si128(reinterpret_cast<const __m128i*>(kBytesDeCadaUnidade.indices[longos]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi8(pares, ordem));
  return d + kBytesDeCadaUnidade.tamanhos[longos];
}

}  // namespace

std::size_t DecodificarAteDoisBytes(const unsigned char* s, std::size_t n, char16_t*& d) {
  const __m128i zero = _mm_setzero_si128();
  std::size_t i = 0;
  char16_t* o = d;
  while (i + 17 <= n) {
    const __m128i b0 = Carregar(s + i);
    const unsigned altos = static_cast<unsigned>(_mm_movemask_epi8(b0));
    if (altos == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(b0, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(b0, zero));
      i += 16;
      o += 16;
      continue;
    }
    // As signed bytes: 80..BF continuations, C2..DF leads of two.
    const __m128i lider = _mm_and_si128(_mm_cmpgt_epi8(b0, _mm_set1_epi8(-63)), _mm_cmplt_epi8(b0, _mm_set1_epi8(-32)));
    const unsigned mc = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(b0, _mm_set1_epi8(-64))));
    const unsigned m2 = static_cast<unsigned>(_mm_movemask_epi8(lider));
    // Every byte ASCII, a lead or a continuation, and continuations right
    // after the leads, the last lead's perhaps the seventeenth byte. Without
    // branches on where the leads fall, which in mixed text is anywhere.
    const unsigned decimoSetimo = (s[i + 16] & 0xC0u) == 0x80u ? 1u << 16 : 0u;
    if ((mc | m2) != altos || (mc | decimoSetimo) != m2 << 1) break;
    const std::size_t tomados = 16 - (m2 >> 15);
    const __m128i b1 = Carregar(s + i + 1);
    const unsigned fica = ~mc & ((1u << tomados) - 1);
    for (int h = 0; h < 2; ++h) {
      const __m128i c0 = h ? _mm_unpackhi_epi8(b0, zero) : _mm_unpacklo_epi8(b0, zero);
      const __m128i c1 = h ? _mm_unpackhi_epi8(b1, zero) : _mm_unpacklo_epi8(b1, zero);
      const __m128i e2 = h ? _mm_unpackhi_epi8(lider, lider) : _mm_unpacklo_epi8(lider, lider);
      const __m128i v2 = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(c0, _mm_set1_epi16(0x1F)), 6),
                                      _mm_and_si128(c1, _mm_set1_epi16(0x3F)));
      const __m128i v = _mm_or_si128(_mm_andnot_si128(e2, c0), _mm_and_si128(e2, v2));
      const unsigned m = (fica >> (8 * h)) & 0xFFu;
      const __m128i ordem = _mm_load_si128(reinterpret_cast<const __m128i*>(kUnidadesQueFicam.indices[m]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(v, ordem));
      o += kUnidadesQueFicam.tamanhos[m] / 2;
    }
    i += tomados;
  }
  d = o;
  return i;
}

std::size_t CodificarAteDoisBytes(const char16_t* t, std::size_t n, char*& d) {
  const __m128i acimaDeUmByte = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i acimaDeDois = _mm_set1_epi16(static_cast<short>(0xF800));
  const __m128i zero = _mm_setzero_si128();
  std::size_t i = 0;
  char* o = d;
  while (i + 16 <= n) {
    const __m128i a = Carregar(t + i);
    const __m128i b = Carregar(t + i + 8);
    const __m128i juntos = _mm_or_si128(a, b);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(juntos, acimaDeUmByte), zero)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(a, b));
      i += 16;
      o += 16;
      continue;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(juntos, acimaDeDois), zero)) != 0xFFFF) break;
    o = CodificarOito(b, CodificarOito(a, o));
    i += 16;
  }
  d = o;
  return i;
}

}  // namespace drelvano::utf8_ssse3
