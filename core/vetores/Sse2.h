#pragma once
// The SSE2 loops, sixteen bytes or units at a time: the whole of the SSE2
// level, and what the SSSE3 and AVX2 levels take as they are. Each of those
// units includes this and builds it with its own instruction set; a level
// hands its own runs of one- and two-byte UTF-8 to the transcoder's loops
// as `Runs` (a struct of static functions, as in Sse2.cpp).
//
// Internal linkage throughout, as in Escalar.h.

#include "Escalar.h"
#include "Nucleos.h"

#include <cstdint>
#include <cstring>
#include <emmintrin.h>

namespace drelvano::vetores {
namespace {

// ---------------------------------------------------------------------------
// UTF-8.

// For each set of eight lanes (bit k: lane k stays), the lanes that stay in
// order, then anything, and how many they are.
struct Compactacao {
  std::uint8_t lanes[8];
  std::uint8_t quantas;
};

struct Compactacoes {
  Compactacao de[256];
};

constexpr Compactacoes kCompactacoes = [] {
  Compactacoes t{};
  for (unsigned m = 0; m < 256; ++m) {
    Compactacao& c = t.de[m];
    for (std::uint8_t k = 0; k < 8; ++k)
      if (m >> k & 1) c.lanes[c.quantas++] = k;
  }
  return t;
}();

// A block of 16 bytes at p (18 readable) made only of one-, two- and
// three-byte sequences, the first starting at p[0]: writes its units at d
// (16 writable) and returns the bytes taken, 14 to 16 (a sequence cut by the
// block's end is left for the next block). 0: the block holds something
// else, which the portable path must decide, and nothing is taken.
inline std::size_t DecodificarBloco(const unsigned char* p, char16_t*& d) {
  const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
  const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));

  // Byte classes, as signed bytes: 80..BF continuation, C2..DF and E0..EF
  // leads of two and three bytes.
  const __m128i continuacao = _mm_cmplt_epi8(b0, _mm_set1_epi8(-64));
  const __m128i lider2 = _mm_and_si128(_mm_cmpgt_epi8(b0, _mm_set1_epi8(-63)), _mm_cmplt_epi8(b0, _mm_set1_epi8(-32)));
  const __m128i lider3 = _mm_and_si128(_mm_cmpgt_epi8(b0, _mm_set1_epi8(-33)), _mm_cmplt_epi8(b0, _mm_set1_epi8(-16)));
  const unsigned ascii = ~static_cast<unsigned>(_mm_movemask_epi8(b0)) & 0xFFFF;
  const unsigned mc = static_cast<unsigned>(_mm_movemask_epi8(continuacao));
  const unsigned m2 = static_cast<unsigned>(_mm_movemask_epi8(lider2));
  const unsigned m3 = static_cast<unsigned>(_mm_movemask_epi8(lider3));
  // Every byte of a known class, and continuations exactly where the leads
  // want them (a lead where a continuation should be fails too).
  if ((ascii | mc | m2 | m3) != 0xFFFF) return 0;
  if (mc != (((m2 | m3) << 1 | m3 << 2) & 0xFFFF)) return 0;
  const std::size_t tomados = (m3 & 0x4000) ? 14 : ((m2 | m3) & 0x8000) ? 15 : 16;

  // The unit each lane would be if a sequence started there.
  const __m128i zero = _mm_setzero_si128();
  const __m128i seis = _mm_set1_epi16(0x3F);
  alignas(16) std::uint16_t lanes[16];
  __m128i mal = zero;
  for (int h = 0; h < 2; ++h) {
    const __m128i c0 = h ? _mm_unpackhi_epi8(b0, zero) : _mm_unpacklo_epi8(b0, zero);
    const __m128i c1 = _mm_and_si128(h ? _mm_unpackhi_epi8(b1, zero) : _mm_unpacklo_epi8(b1, zero), seis);
    const __m128i e2 = h ? _mm_unpackhi_epi8(lider2, lider2) : _mm_unpacklo_epi8(lider2, lider2);
    const __m128i v2 = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(c0, _mm_set1_epi16(0x1F)), 6), c1);
    __m128i v = _mm_or_si128(_mm_andnot_si128(e2, c0), _mm_and_si128(e2, v2));
    if (m3 != 0) {  // most text has none
      const __m128i c2 = _mm_and_si128(h ? _mm_unpackhi_epi8(b2, zero) : _mm_unpacklo_epi8(b2, zero), seis);
      const __m128i e3 = h ? _mm_unpackhi_epi8(lider3, lider3) : _mm_unpacklo_epi8(lider3, lider3);
      const __m128i v3 = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(c0, 12), _mm_slli_epi16(c1, 6)), c2);
      // Three bytes below U+0800 are overlong; D800..DFFF are surrogates.
      const __m128i topo = _mm_and_si128(v3, _mm_set1_epi16(static_cast<short>(0xF800)));
      const __m128i ruim = _mm_or_si128(_mm_cmpeq_epi16(topo, zero), _mm_cmpeq_epi16(topo, _mm_set1_epi16(static_cast<short>(0xD800))));
      mal = _mm_or_si128(mal, _mm_and_si128(e3, ruim));
      v = _mm_or_si128(_mm_andnot_si128(e3, v), _mm_and_si128(e3, v3));
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes + 8 * h), v);
  }
  if (_mm_movemask_epi8(mal) != 0) return 0;

  // Drop the continuation lanes, eight lanes at a time, by a table of the
  // lanes that stay.
  const unsigned fica = ~mc & ((1u << tomados) - 1);
  for (int h = 0; h < 2; ++h) {
    const Compactacao& c = kCompactacoes.de[(fica >> (8 * h)) & 0xFF];
    for (int k = 0; k < 8; ++k) d[k] = lanes[8 * h + c.lanes[k]];
    d += c.quantas;
  }
  return tomados;
}

// Sixteen units at t holding no surrogate: writes their bytes at d (49
// writable: each unit writes 4) and returns true; false, writing nothing,
// when a surrogate is among them.
inline bool CodificarBloco(const char16_t* t, char*& d) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i seis = _mm_set1_epi16(0x3F);
  const __m128i oitenta = _mm_set1_epi16(0x80);
  alignas(16) std::uint32_t palavras[16];
  alignas(16) std::uint16_t tamanhos[16];
  for (int h = 0; h < 2; ++h) {
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 8 * h));
    const __m128i topo = _mm_and_si128(u, _mm_set1_epi16(static_cast<short>(0xF800)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(topo, _mm_set1_epi16(static_cast<short>(0xD800)))) != 0) return false;
    const __m128i um = _mm_cmpeq_epi16(_mm_and_si128(u, _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
    const __m128i ate2 = _mm_cmpeq_epi16(topo, zero);
    // First two bytes of each form, in a lane's low and high byte.
    const __m128i fim = _mm_or_si128(oitenta, _mm_and_si128(u, seis));  // the last byte of two or three
    const __m128i p2 = _mm_or_si128(_mm_or_si128(_mm_set1_epi16(0xC0), _mm_srli_epi16(u, 6)), _mm_slli_epi16(fim, 8));
    const __m128i meio = _mm_or_si128(oitenta, _mm_and_si128(_mm_srli_epi16(u, 6), seis));
    const __m128i p3 = _mm_or_si128(_mm_or_si128(_mm_set1_epi16(0xE0), _mm_srli_epi16(u, 12)), _mm_slli_epi16(meio, 8));
    __m128i primeiros = _mm_or_si128(_mm_and_si128(ate2, p2), _mm_andnot_si128(ate2, p3));
    primeiros = _mm_or_si128(_mm_and_si128(um, u), _mm_andnot_si128(um, primeiros));
    _mm_store_si128(reinterpret_cast<__m128i*>(palavras + 8 * h), _mm_unpacklo_epi16(primeiros, fim));
    _mm_store_si128(reinterpret_cast<__m128i*>(palavras + 8 * h + 4), _mm_unpackhi_epi16(primeiros, fim));
    // 3, less one for a unit below U+0800, less one more below U+0080.
    _mm_store_si128(reinterpret_cast<__m128i*>(tamanhos + 8 * h), _mm_add_epi16(_mm_set1_epi16(3), _mm_add_epi16(um, ate2)));
  }
  char* o = d;
  for (unsigned k = 0; k < 16; ++k) {
    std::memcpy(o, &palavras[k], 4);  // little-endian: the first byte first
    o += tamanhos[k];
  }
  d = o;
  return true;
}

// Decodes s[i..n) into d; stops at n, or at a sequence cut by n, whose
// start it returns.
template <class Runs>
std::size_t DecodificarUtf8Em(const unsigned char* s, std::size_t n, std::size_t i, char16_t*& d, bool& exato) {
  const std::size_t inicio = i;
  const __m128i zero = _mm_setzero_si128();
  while (i + 18 <= n) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    if (_mm_movemask_epi8(b) == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi8(b, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 8), _mm_unpackhi_epi8(b, zero));
      i += 16;
      d += 16;
      continue;
    }
    if (const std::size_t tomados = Runs::DecodificarAteDoisBytes(s + i, n - i, d)) {
      i += tomados;
      continue;
    }
    if (const std::size_t tomados = DecodificarBloco(s + i, d)) {
      i += tomados;
      continue;
    }
    for (const std::size_t fimDoBloco = i + 16; i < fimDoBloco;) {
      const std::size_t tomados = DecodificarUma(s + i, n - i, d, exato);
      if (tomados == 0) return i;  // cut by n
      i += tomados;
    }
  }
  if (i == n) return i;
  // ASCII to the end: the last 16 bytes once more, over the units that
  // their first bytes already gave.
  if (n - inicio >= 16 && n - i <= 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16));
    if (_mm_movemask_epi8(b) == 0) {
      d -= i - (n - 16);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi8(b, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 8), _mm_unpackhi_epi8(b, zero));
      d += 16;
      return n;
    }
  }
  // Otherwise the last (at most 17) bytes padded with zeros, which are
  // ASCII and give the last units, left out.
  const std::size_t resta = n - i;
  alignas(16) unsigned char bloco[48] = {};
  if (resta > 0) std::memcpy(bloco, s + i, resta);
  char16_t unidades[32];
  char16_t* u = unidades;
  std::size_t j = 0;
  while (j < resta) {
    const std::size_t tomados = DecodificarBloco(bloco + j, u);
    if (tomados == 0) break;
    j += tomados;
  }
  const std::size_t enchimento = j > resta ? j - resta : 0;
  const auto quantas = static_cast<std::size_t>(u - unidades) - enchimento;
  std::memcpy(d, unidades, quantas * sizeof(char16_t));
  d += quantas;
  if (j >= resta) return n;
  return DecodificarUmaAUma(s, n, i + j, d, exato);  // the rest one sequence at a time
}

// Encodes t[i..n) into d; stops at n, or at a high surrogate that ends the
// n, whose place it returns.
template <class Runs>
std::size_t CodificarUtf8Em(const char16_t* t, std::size_t n, std::size_t i, char*& d, bool& exato) {
  const std::size_t inicio = i;
  const __m128i naoAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  while (i + 17 <= n) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + 8));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(_mm_or_si128(a, b), naoAscii), zero)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(a, b));
      i += 16;
      d += 16;
      continue;
    }
    if (const std::size_t tomadas = Runs::CodificarAteDoisBytes(t + i, n - i, d)) {
      i += tomadas;
      continue;
    }
    if (CodificarBloco(t + i, d)) {
      i += 16;
      continue;
    }
    for (const std::size_t fimDoBloco = i + 16; i < fimDoBloco;) i += CodificarUma(t + i, n - i, d, exato);
  }
  if (i == n) return i;
  // ASCII to the end: the last 16 units once more.
  if (n - inicio >= 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + n - 16));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + n - 8));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(_mm_or_si128(a, b), naoAscii), zero)) == 0xFFFF) {
      d -= i - (n - 16);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(a, b));
      d += 16;
      return n;
    }
  }
  // Otherwise the last (at most 16) units padded with zeros, one byte each
  // at the end, left out.
  {
    const std::size_t resta = n - i;
    char16_t bloco[16] = {};
    if (resta > 0) std::memcpy(bloco, t + i, resta * sizeof(char16_t));
    char bytes[64];
    char* b = bytes;
    if (Runs::CodificarAteDoisBytes(bloco, 16, b) == 16 || CodificarBloco(bloco, b)) {
      const auto quantos = static_cast<std::size_t>(b - bytes) - (16 - resta);
      std::memcpy(d, bytes, quantos);
      d += quantos;
      return n;
    }
  }
  return CodificarUmaAUma(t, n, i, d, exato);
}

// The entries of the table work on local copies: a vector store may alias
// anything, the caller's pointer too for all the compiler knows, which it
// would then write back and read again at every block. `Laco` is one of the
// loops above, or a level's own of the same shape.
template <auto Laco, class Entrada, class Saida>
std::size_t EmCopiasLocais(const Entrada* s, std::size_t n, std::size_t i, Saida*& destino, bool& exato) {
  Saida* d = destino;
  bool e = exato;
  i = Laco(s, n, i, d, e);
  destino = d;
  exato = e;
  return i;
}

template <class Runs>
std::size_t DecodificarUtf8(const unsigned char* s, std::size_t n, std::size_t i, char16_t*& destino, bool& exato) {
  return EmCopiasLocais<DecodificarUtf8Em<Runs>>(s, n, i, destino, exato);
}

template <class Runs>
std::size_t CodificarUtf8(const char16_t* t, std::size_t n, std::size_t i, char*& destino, bool& exato) {
  return EmCopiasLocais<CodificarUtf8Em<Runs>>(t, n, i, destino, exato);
}

// ---------------------------------------------------------------------------
// The cipher's pass over whole lines.

// Sixteen units at a time, read beyond a line end too (the text is followed
// by readable units): what lies beyond is written over.
// Its reach beyond the text, the key and what it writes: within the block's slack.
static_assert(16 <= BlocoDeLinhas::kFolga);
template <Sentido S>
LinhasCifradas Linhas(const char16_t* u, std::size_t n, char16_t* v, const char16_t* chave) {
  Cursor c(u, n, v);
  const __m128i lf = _mm_set1_epi16(linhas::kMarcasDoBloco[0]), cr = _mm_set1_epi16(linhas::kMarcasDoBloco[1]);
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

// ---------------------------------------------------------------------------
// Single-byte pages.

inline bool Reversiveis(const bool* reversivel, const unsigned char* s, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k)
    if (!reversivel[s[k]]) return false;
  return true;
}

// ASCII runs, which every page here reads as themselves, sixteen at a time;
// with `latin1`, runs without 80..9F as well. A block with any other byte
// goes by the table.
inline std::size_t DecodificarPagina(const unsigned char* s, std::size_t n, char16_t* d, const char16_t* tabela,
                                     const bool* reversivel, bool latin1, bool& exato) {
  std::size_t i = 0;
  const __m128i zero = _mm_setzero_si128();
  // As signed bytes, 80..9F are those below A0 (-96); ASCII is positive.
  const __m128i a0 = latin1 ? _mm_set1_epi8(-96) : _mm_set1_epi8(0);
  while (n - i >= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    if (_mm_movemask_epi8(_mm_cmplt_epi8(x, a0)) != 0) {
      for (std::size_t k = 0; k < 16; ++k) d[k] = tabela[s[i + k]];
      if (reversivel) exato = exato && Reversiveis(reversivel, s + i, 16);
    } else {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi8(x, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 8), _mm_unpackhi_epi8(x, zero));
    }
    i += 16;
    d += 16;
  }
  return i;
}

// Units that are their own bytes, sixteen or eight at once; it stops before
// eight that are not, or where fewer than eight are left.
inline std::size_t CodificarPagina(const char16_t* t, std::size_t n, char* d, bool latin1) {
  const __m128i zero = _mm_setzero_si128();
  auto proprios = [&](__m128i x) {
    if (latin1) {
      // Below 0x100, and not 0x80..0x9F.
      const __m128i baixos = _mm_cmpeq_epi16(_mm_and_si128(x, _mm_set1_epi16(static_cast<short>(0xFF00))), zero);
      const __m128i controles =
          _mm_cmpeq_epi16(_mm_and_si128(x, _mm_set1_epi16(static_cast<short>(0xFFE0))), _mm_set1_epi16(0x80));
      return _mm_andnot_si128(controles, baixos);
    }
    // Unsigned: a unit above 0x7F stays non-zero after the subtraction.
    return _mm_cmpeq_epi16(_mm_subs_epu16(x, _mm_set1_epi16(0x7F)), zero);
  };
  std::size_t i = 0;
  for (;;) {
    while (n - i >= 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + 8));
      if (_mm_movemask_epi8(_mm_and_si128(proprios(a), proprios(b))) != 0xFFFF) break;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(a, b));
      i += 16;
    }
    if (n - i < 8) return i;
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    if (_mm_movemask_epi8(proprios(x)) != 0xFFFF) return i;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(x, x));
    i += 8;
  }
}

// ---------------------------------------------------------------------------
// Line ends in bytes.

inline const char* ProximaMarca(const char* p, const char* fim) {
  const __m128i lf = _mm_set1_epi8(linhas::kLf), cr = _mm_set1_epi8(linhas::kCr), ctrlZ = _mm_set1_epi8(linhas::kCtrlZ);
  auto marcas = [&](const char* q) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_cmpeq_epi8(x, cr)), _mm_cmpeq_epi8(x, ctrlZ))));
  };
  if (fim - p >= 16) {
    while (fim - p >= 16) {
      if (unsigned bits = marcas(p)) return p + __builtin_ctz(bits);
      p += 16;
    }
    if (p == fim) return fim;
    // The last bytes in one more look at the last sixteen, those already
    // seen masked off.
    const char* ultimo = fim - 16;
    if (unsigned bits = marcas(ultimo) >> (p - ultimo)) return p + __builtin_ctz(bits);
    return fim;
  }
  return MarcaUmaAUma(p, fim);
}

// The table of a level whose only runs of its own are `Runs`, and its lines.
template <class Runs, LinhasCifradas (*Cifrar)(const char16_t*, std::size_t, char16_t*, const char16_t*),
          LinhasCifradas (*Decifrar)(const char16_t*, std::size_t, char16_t*, const char16_t*)>
constexpr Nucleos NucleosSse2(Vetores nivel) {
  return {
      .nivel = nivel,
      .decodificarUtf8 = DecodificarUtf8<Runs>,
      .codificarUtf8 = CodificarUtf8<Runs>,
      .criptografarLinhas = Cifrar,
      .descriptografarLinhas = Decifrar,
      .decodificarPagina = DecodificarPagina,
      .codificarPagina = CodificarPagina,
      .proximaMarca = ProximaMarca,
  };
}

}  // namespace
}  // namespace drelvano::vetores
