// The AVX2 level: the SSE2 loops, with thirty-two bytes or units at a time
// for one- and two-byte UTF-8 and for the cipher's lines. Built with -mavx2.

#include "Ssse3.h"

#include "Sse2.h"

#include <cstdint>
#include <immintrin.h>

namespace drelvano::vetores {
namespace {

using ssse3::kBytesDeCadaUnidade;
using ssse3::kBytesQueFicam;

// The byte shuffles of two sets of eight lanes, one for each 128-bit half.
inline __m256i OrdemDeDuasMetades(unsigned baixa, unsigned alta) {
  return _mm256_set_m128i(_mm_load_si128(reinterpret_cast<const __m128i*>(kBytesQueFicam.indices[alta])),
                          _mm_load_si128(reinterpret_cast<const __m128i*>(kBytesQueFicam.indices[baixa])));
}

// Decodes as ssse3::DecodificarAteDoisBytes, thirty-two bytes at a time (at
// most n - 33 taken): each 128-bit half of the byte shuffle packs two sets of eight lanes.
std::size_t DecodificarAteDoisBytes(const unsigned char* s, std::size_t n, char16_t*& d) {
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

// Encodes as ssse3::CodificarAteDoisBytes, the sixteen units in one vector:
// the byte shuffle works inside each half, eight units each.
std::size_t CodificarAteDoisBytes(const char16_t* t, std::size_t n, char*& d) {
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

// ---------------------------------------------------------------------------
// The cipher's pass over whole lines, thirty-two units at a time.

inline __m256i Carregar(const char16_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// One bit a unit for two vectors of 0 or 0xFFFF lanes; packs works inside
// each 128-bit half, so the quarters come out 0, 2, 1, 3.
inline unsigned Bits(__m256i a, __m256i b) {
  return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_permute4x64_epi64(_mm256_packs_epi16(a, b), 0xD8)));
}

inline __m256i Marcas(__m256i x) {
  return _mm256_or_si256(_mm256_cmpeq_epi16(x, _mm256_set1_epi16(linhas::kMarcasDoBloco[0])),
                         _mm256_cmpeq_epi16(x, _mm256_set1_epi16(linhas::kMarcasDoBloco[1])));
}

inline __m256i Baixos(__m256i y) {
  return _mm256_cmpeq_epi16(_mm256_subs_epu16(y, _mm256_set1_epi16(0x1F)), _mm256_setzero_si256());
}

// Its reach beyond the text, the key and what it writes: within the block's slack.
static_assert(32 <= BlocoDeLinhas::kFolga);
template <Sentido S>
LinhasCifradas LinhasAvx2(const char16_t* u, std::size_t n, char16_t* v, const char16_t* chave) {
  Cursor c(u, n, v);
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

struct Runs {
  // Where thirty-two bytes do not fit, sixteen may.
  static std::size_t DecodificarAteDoisBytes(const unsigned char* s, std::size_t n, char16_t*& d) {
    if (const std::size_t tomados = vetores::DecodificarAteDoisBytes(s, n, d)) return tomados;
    return ssse3::DecodificarAteDoisBytes(s, n, d);
  }
  static std::size_t CodificarAteDoisBytes(const char16_t* t, std::size_t n, char*& d) {
    return vetores::CodificarAteDoisBytes(t, n, d);
  }
};

}  // namespace

extern const Nucleos kAvx2 =
    NucleosSse2<Runs, LinhasAvx2<Sentido::Cifrar>, LinhasAvx2<Sentido::Decifrar>>(Vetores::Avx2);

}  // namespace drelvano::vetores
