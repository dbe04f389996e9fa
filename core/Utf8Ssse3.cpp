#include "Utf8Ssse3.h"

#include <cstdint>
#include <immintrin.h>

namespace drelvano::utf8_ssse3 {
namespace {

// Byte shuffles by a mask of eight lanes, and how many bytes they give.
// Bytes: the lanes whose bit is set, in order. Units: each 16-bit lane's low
// byte, and its high byte too when its bit is set (a unit's two-byte form).
struct Tabela {
  alignas(16) unsigned char indices[256][16];
  unsigned char tamanhos[256];
  constexpr explicit Tabela(bool deUnidades) : indices{}, tamanhos{} {
    for (unsigned m = 0; m < 256; ++m) {
      unsigned k = 0;
      for (unsigned lane = 0; lane < 8; ++lane) {
        const bool marcada = (m >> lane) & 1u;
        if (!deUnidades) {
          if (marcada) indices[m][k++] = static_cast<unsigned char>(lane);
          continue;
        }
        indices[m][k++] = static_cast<unsigned char>(2 * lane);
        if (marcada) indices[m][k++] = static_cast<unsigned char>(2 * lane + 1);
      }
      tamanhos[m] = static_cast<unsigned char>(k);
      for (; k < 16; ++k) indices[m][k] = 0x80;
    }
  }
};
constexpr Tabela kBytesQueFicam(false);
constexpr Tabela kBytesDeCadaUnidade(true);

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

// The byte shuffles of two sets of eight lanes, one for each 128-bit half.
// (Not a lambda: it would not take the target.)
__attribute__((target("avx2"))) inline __m256i OrdemDeDuasMetades(unsigned baixa, unsigned alta) {
  return _mm256_set_m128i(_mm_load_si128(reinterpret_cast<const __m128i*>(kBytesQueFicam.indices[alta])),
                          _mm_load_si128(reinterpret_cast<const __m128i*>(kBytesQueFicam.indices[baixa])));
}

// The same thirty-two bytes at a time with AVX2, where the processor has it:
// each 128-bit half of the byte shuffle packs two sets of eight lanes.
__attribute__((target("avx2"))) std::size_t DecodificarAteDoisBytesAvx2(const unsigned char* s, std::size_t n,
                                                                         char16_t*& d) {
  std::size_t i = 0;
  char16_t* o = d;
  while (i + 33 <= n) {
    const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const auto altos = static_cast<unsigned>(_mm256_movemask_epi8(b0));
    if (altos == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm256_cvtepu8_epi16(_mm256_castsi256_si128(b0)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 16), _mm256_cvtepu8_epi16(_mm256_extracti128_si256(b0, 1)));
      i += 32;
      o += 32;
      continue;
    }
    const __m256i lider =
        _mm256_and_si256(_mm256_cmpgt_epi8(b0, _mm256_set1_epi8(-63)), _mm256_cmpgt_epi8(_mm256_set1_epi8(-32), b0));
    const auto mc = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(_mm256_set1_epi8(-64), b0)));
    const auto m2 = static_cast<unsigned>(_mm256_movemask_epi8(lider));
    const std::uint64_t trigesimoTerceiro = (s[i + 32] & 0xC0u) == 0x80u ? std::uint64_t{1} << 32 : 0;
    if ((mc | m2) != altos || (mc | trigesimoTerceiro) != std::uint64_t{m2} << 1) break;
    const std::size_t tomados = 32 - (m2 >> 31);
    const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 1));
    const __m256i ascii = _mm256_cmpgt_epi8(b0, _mm256_set1_epi8(-1));
    const __m256i baixoDeDois =
        _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(b0, 6), _mm256_set1_epi8(static_cast<char>(0xC0))),
                        _mm256_and_si256(b1, _mm256_set1_epi8(0x3F)));
    const __m256i baixo = _mm256_blendv_epi8(baixoDeDois, b0, ascii);
    const __m256i alto = _mm256_and_si256(lider, _mm256_and_si256(_mm256_srli_epi16(b0, 2), _mm256_set1_epi8(0x07)));
    const unsigned fica = ~mc & static_cast<unsigned>((std::uint64_t{1} << tomados) - 1);
    const unsigned m[4] = {fica & 0xFFu, fica >> 8 & 0xFFu, fica >> 16 & 0xFFu, fica >> 24};
    // Sets 0 and 2 at the start of each half, 1 and 3 eight bytes in.
    const __m256i ordemA = OrdemDeDuasMetades(m[0], m[2]);
    const __m256i ordemB = _mm256_add_epi8(OrdemDeDuasMetades(m[1], m[3]), _mm256_set1_epi8(8));
    const __m256i a = _mm256_unpacklo_epi8(_mm256_shuffle_epi8(baixo, ordemA), _mm256_shuffle_epi8(alto, ordemA));
    const __m256i b = _mm256_unpacklo_epi8(_mm256_shuffle_epi8(baixo, ordemB), _mm256_shuffle_epi8(alto, ordemB));
    const __m128i oito[4] = {_mm256_castsi256_si128(a), _mm256_castsi256_si128(b), _mm256_extracti128_si256(a, 1),
                             _mm256_extracti128_si256(b, 1)};
    for (int k = 0; k < 4; ++k) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), oito[k]);
      o += kBytesQueFicam.tamanhos[m[k]];
    }
    i += tomados;
  }
  d = o;
  return i;
}

// The same sixteen units in one AVX2 vector, where the processor has it: the
// byte shuffle works inside each half, eight units each.
__attribute__((target("avx2"))) std::size_t CodificarAteDoisBytesAvx2(const char16_t* t, std::size_t n, char*& d) {
  const __m256i acimaDeUmByte = _mm256_set1_epi16(static_cast<short>(0xFF80));
  const __m256i acimaDeDois = _mm256_set1_epi16(static_cast<short>(0xF800));
  std::size_t i = 0;
  char* o = d;
  while (i + 16 <= n) {
    const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i));
    if (!_mm256_testz_si256(u, acimaDeDois)) break;
    if (_mm256_testz_si256(u, acimaDeUmByte)) {
      // packus works inside each half: the quarters 0 and 2 hold the bytes.
      const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(u, u), 0x08);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(bytes));
      i += 16;
      o += 16;
      continue;
    }
    const __m256i um = _mm256_cmpgt_epi16(_mm256_set1_epi16(0x80), u);
    const __m256i dois = _mm256_or_si256(
        _mm256_or_si256(_mm256_srli_epi16(u, 6), _mm256_slli_epi16(_mm256_and_si256(u, _mm256_set1_epi16(0x3F)), 8)),
        _mm256_set1_epi16(static_cast<short>(0x80C0)));
    const __m256i pares = _mm256_blendv_epi8(dois, u, um);
    const unsigned longos = ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_packs_epi16(um, um)));
    const unsigned baixos = longos & 0xFFu, altos = (longos >> 16) & 0xFFu;
    const __m256i ordem =
        _mm256_set_m128i(_mm_load_si128(reinterpret_cast<const __m128i*>(kBytesDeCadaUnidade.indices[altos])),
                         _mm_load_si128(reinterpret_cast<const __m128i*>(kBytesDeCadaUnidade.indices[baixos])));
    const __m256i bytes = _mm256_shuffle_epi8(pares, ordem);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(bytes));
    o += kBytesDeCadaUnidade.tamanhos[baixos];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_extracti128_si256(bytes, 1));
    o += kBytesDeCadaUnidade.tamanhos[altos];
    i += 16;
  }
  d = o;
  return i;
}

}  // namespace drelvano::utf8_ssse3
