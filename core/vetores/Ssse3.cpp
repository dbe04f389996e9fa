// The SSSE3 level: the SSE2 loops, with SSSE3's byte shuffle for one- and
// two-byte text. Built with -mssse3.

#include "Ssse3.h"

#include "Sse2.h"

#include <cstdint>
#include <tmmintrin.h>

namespace drelvano::vetores {
namespace ssse3 {
namespace {

constexpr Embaralhamentos Fazer(bool deUnidades) {
  Embaralhamentos t{};
  for (unsigned m = 0; m < 256; ++m) {
    unsigned k = 0;
    for (unsigned lane = 0; lane < 8; ++lane) {
      const bool marcada = (m >> lane) & 1u;
      if (!deUnidades) {
        if (marcada) t.indices[m][k++] = static_cast<unsigned char>(lane);
        continue;
      }
      t.indices[m][k++] = static_cast<unsigned char>(2 * lane);
      if (marcada) t.indices[m][k++] = static_cast<unsigned char>(2 * lane + 1);
    }
    t.tamanhos[m] = static_cast<unsigned char>(k);
    for (; k < 16; ++k) t.indices[m][k] = 0x80;
  }
  return t;
}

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

extern constinit const Embaralhamentos kBytesQueFicam = Fazer(false);
extern constinit const Embaralhamentos kBytesDeCadaUnidade = Fazer(true);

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
    // The two bytes of the unit each sequence gives, sixteen lanes at once:
    // ASCII is itself; 110xxxxx 10yyyyyy is 00000xxx xxyyyyyy. The lanes of
    // continuations hold nothing of use and are dropped.
    const __m128i ascii = _mm_cmpgt_epi8(b0, _mm_set1_epi8(-1));
    const __m128i baixoDeDois = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(b0, 6), _mm_set1_epi8(static_cast<char>(0xC0))),
                                             _mm_and_si128(b1, _mm_set1_epi8(0x3F)));
    const __m128i baixo = _mm_or_si128(_mm_and_si128(ascii, b0), _mm_andnot_si128(ascii, baixoDeDois));
    const __m128i alto = _mm_and_si128(lider, _mm_and_si128(_mm_srli_epi16(b0, 2), _mm_set1_epi8(0x07)));
    const unsigned fica = ~mc & ((1u << tomados) - 1);
    for (int h = 0; h < 2; ++h) {
      const unsigned m = (fica >> (8 * h)) & 0xFFu;
      __m128i ordem = _mm_load_si128(reinterpret_cast<const __m128i*>(kBytesQueFicam.indices[m]));
      if (h) ordem = _mm_add_epi8(ordem, _mm_set1_epi8(8));  // 0x80 stays above 0x7F: still zero
      const __m128i unidades = _mm_unpacklo_epi8(_mm_shuffle_epi8(baixo, ordem), _mm_shuffle_epi8(alto, ordem));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), unidades);
      o += kBytesQueFicam.tamanhos[m];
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

}  // namespace ssse3

extern const Nucleos kSsse3 = NucleosSse2<ssse3::Runs, Linhas<Sentido::Cifrar>, Linhas<Sentido::Decifrar>>(Vetores::Ssse3);

}  // namespace drelvano::vetores
