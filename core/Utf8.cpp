#include "Utf8.h"

#include "Vetores.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef DRELVANO_UTF8_SSSE3
#include "Utf8Ssse3.h"
#endif

namespace drelvano {
namespace {

constexpr char16_t kSubstituto = 0xFFFD;

// ---------------------------------------------------------------------------
// The portable path, one sequence at a time. It alone decides what is
// ill-formed; the vector paths only take blocks it would read the same way.

// What a lead byte asks of the bytes after it: how many, and the range of
// the first (E0, ED, F0 and F4 narrow it, so that no overlong, surrogate or
// value above U+10FFFF ever starts). `faltam` 0: not a lead byte.
struct Inicio {
  std::uint8_t faltam;
  std::uint8_t minimo;
  std::uint8_t maximo;
};

constexpr std::array<Inicio, 256> kInicios = [] {
  std::array<Inicio, 256> t{};
  for (int c = 0; c < 256; ++c) {
    Inicio& i = t[static_cast<std::size_t>(c)];
    i = {0, 0x80, 0xBF};
    if (c >= 0xC2 && c <= 0xDF) i.faltam = 1;
    if (c >= 0xE0 && c <= 0xEF) i.faltam = 2;
    if (c >= 0xF0 && c <= 0xF4) i.faltam = 3;
  }
  t[0xE0].minimo = 0xA0;
  t[0xED].maximo = 0x9F;
  t[0xF0].minimo = 0x90;
  t[0xF4].maximo = 0x8F;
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
  const Inicio inicio = kInicios[c];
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

bool EhAlto(char16_t u) { return (u & 0xFC00) == 0xD800; }
bool EhBaixo(char16_t u) { return (u & 0xFC00) == 0xDC00; }

void EscreverSubstituto(char*& d) {
  std::memcpy(d, "\xEF\xBF\xBD", 3);
  d += 3;
}

void EscreverPar(char16_t alto, char16_t baixo, char*& d) {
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

// ---------------------------------------------------------------------------
// SSE2: sixteen bytes, or units, at a time.

#ifdef __SSE2__

// For each set of eight lanes (bit k: lane k stays), the lanes that stay in
// order, then anything, and how many they are.
struct Compactacao {
  std::uint8_t lanes[8];
  std::uint8_t quantas;
};

constexpr std::array<Compactacao, 256> kCompactacoes = [] {
  std::array<Compactacao, 256> t{};
  for (unsigned m = 0; m < 256; ++m) {
    Compactacao& c = t[m];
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
    const Compactacao& c = kCompactacoes[(fica >> (8 * h)) & 0xFF];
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

#endif

std::size_t DecodificarAteDoisBytes([[maybe_unused]] const unsigned char* s, [[maybe_unused]] std::size_t n,
                                    [[maybe_unused]] char16_t*& d) {
#ifdef DRELVANO_UTF8_SSSE3
  const Vetores vetores = VetoresEmUso();
  if (vetores == Vetores::Avx2)
    if (const std::size_t tomados = utf8_ssse3::DecodificarAteDoisBytesAvx2(s, n, d)) return tomados;
  if (vetores >= Vetores::Ssse3) return utf8_ssse3::DecodificarAteDoisBytes(s, n, d);
#endif
  return 0;
}

std::size_t CodificarAteDoisBytes([[maybe_unused]] const char16_t* t, [[maybe_unused]] std::size_t n,
                                  [[maybe_unused]] char*& d) {
#ifdef DRELVANO_UTF8_SSSE3
  const Vetores vetores = VetoresEmUso();
  if (vetores == Vetores::Avx2) return utf8_ssse3::CodificarAteDoisBytesAvx2(t, n, d);
  if (vetores == Vetores::Ssse3) return utf8_ssse3::CodificarAteDoisBytes(t, n, d);
#endif
  return 0;
}

// Decodes s[i..n) into d; stops at n, or at a sequence cut by n, whose
// start it returns.
std::size_t DecodificarCorpo(const unsigned char* s, std::size_t n, std::size_t i, char16_t*& d, bool& exato) {
#ifdef __SSE2__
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
    if (const std::size_t tomados = DecodificarAteDoisBytes(s + i, n - i, d)) {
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
  i += j;  // the rest one sequence at a time
#endif
  while (i < n) {
    const std::size_t tomados = DecodificarUma(s + i, n - i, d, exato);
    if (tomados == 0) break;
    i += tomados;
  }
  return i;
}

// Encodes t[i..n) into d; stops at n, or at a high surrogate that ends the
// n, whose place it returns.
std::size_t CodificarCorpo(const char16_t* t, std::size_t n, std::size_t i, char*& d, bool& exato) {
#ifdef __SSE2__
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
    if (const std::size_t tomadas = CodificarAteDoisBytes(t + i, n - i, d)) {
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
    if (CodificarAteDoisBytes(bloco, 16, b) == 16 || CodificarBloco(bloco, b)) {
      const auto quantos = static_cast<std::size_t>(b - bytes) - (16 - resta);
      std::memcpy(d, bytes, quantos);
      d += quantos;
      return n;
    }
  }
#endif
  while (i < n) {
    const std::size_t tomados = CodificarUma(t + i, n - i, d, exato);
    if (tomados == 0) break;
    i += tomados;
  }
  return i;
}

}  // namespace

char16_t* DecodificadorUtf8::Decodificar(std::string_view pedaco, char16_t* d, bool fim) {
  if (novoTexto_) {
    exato_ = true;
    novoTexto_ = false;
  }
  const auto* s = reinterpret_cast<const unsigned char*>(pedaco.data());
  const std::size_t n = pedaco.size();
  std::size_t i = 0;
  if (quantosPendentes_ > 0) {
    // The carried start with as much of this piece as one sequence can take.
    unsigned char junto[4];
    const std::size_t k = quantosPendentes_;
    const std::size_t m = std::min(n, sizeof junto - k);
    std::memcpy(junto, pendentes_, k);
    if (m > 0) std::memcpy(junto + k, s, m);
    const std::size_t tomados = DecodificarUma(junto, k + m, d, exato_);
    if (tomados == 0) {  // still cut: all of this piece joined it
      std::memcpy(pendentes_, junto, k + m);
      quantosPendentes_ = static_cast<unsigned char>(k + m);
      i = n;
    } else {
      quantosPendentes_ = 0;
      i = tomados - k;  // the carried bytes were well-formed so far: all taken
    }
  }
  if (quantosPendentes_ == 0) {
    i = DecodificarCorpo(s, n, i, d, exato_);
    if (n > i) std::memcpy(pendentes_, s + i, n - i);  // an empty piece may have no bytes at all
    quantosPendentes_ = static_cast<unsigned char>(n - i);
  }
  if (fim) {
    if (quantosPendentes_ > 0) {
      *d++ = kSubstituto;
      exato_ = false;
      quantosPendentes_ = 0;
    }
    novoTexto_ = true;
  }
  return d;
}

char* CodificadorUtf8::Codificar(std::u16string_view pedaco, char* d, bool fim) {
  if (novoTexto_) {
    exato_ = true;
    novoTexto_ = false;
  }
  const char16_t* t = pedaco.data();
  const std::size_t n = pedaco.size();
  std::size_t i = 0;
  if (altoPendente_ != 0 && n > 0) {
    if (EhBaixo(t[0])) {
      EscreverPar(altoPendente_, t[0], d);
      i = 1;
    } else {
      EscreverSubstituto(d);
      exato_ = false;
    }
    altoPendente_ = 0;
  }
  if (altoPendente_ == 0) {
    i = CodificarCorpo(t, n, i, d, exato_);
    if (i < n) altoPendente_ = t[i];
  }
  if (fim) {
    if (altoPendente_ != 0) {
      EscreverSubstituto(d);
      exato_ = false;
      altoPendente_ = 0;
    }
    novoTexto_ = true;
  }
  return d;
}

bool DecodificarUtf8(std::string_view bytes, std::u16string& destino) {
  const std::size_t maximo = DecodificadorUtf8::MaximoDeUnidades(bytes.size());
  if (destino.size() < maximo) destino.resize(maximo);
  DecodificadorUtf8 decodificador;
  const char16_t* fim = decodificador.Decodificar(bytes, destino.data(), true);
  destino.resize(static_cast<std::size_t>(fim - destino.data()));
  return decodificador.Exato();
}

bool CodificarUtf8(std::u16string_view texto, std::string& destino) {
  const std::size_t inicio = destino.size();
  destino.resize(inicio + CodificadorUtf8::MaximoDeBytes(texto.size()));
  CodificadorUtf8 codificador;
  const char* fim = codificador.Codificar(texto, destino.data() + inicio, true);
  destino.resize(static_cast<std::size_t>(fim - destino.data()));
  return codificador.Exato();
}

}  // namespace drelvano
