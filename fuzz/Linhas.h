#pragma once
// What the line text file targets share: how a fuzz input becomes a file, a
// reference splitter and reference code pages written from the line rules,
// and the few calls into the program's line text file.

#include "Comum.h"

#include "ArquivoCifrado.h"
#include "ArquivoTexto.h"
#include "Avisos.h"
#include "PaginaDeCodigo.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace drelvano::fuzz {

// --- The input ----------------------------------------------------------------

// The first byte: bit 0 the code page (65001 or 1252), bit 1 a filler before
// the data, bit 2 the filler's form, bits 3 to 5 a key. With a filler, the
// second byte says how far into the data the first 64 KiB read ends.
struct Entrada {
  int pagina;
  unsigned chave;
  std::string bytes;
};

inline std::optional<Entrada> LerEntrada(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho < 2) return std::nullopt;
  const unsigned opcoes = dados[0];
  Entrada e{(opcoes & 1) ? 1252 : 65001, (opcoes >> 3) & 7, {}};
  std::string_view resto(reinterpret_cast<const char*>(dados + 2), tamanho - 2);
  if (opcoes & 2) {
    // One long line, which the data goes on; or lines of 62 digits and
    // CR LF, the last one left open.
    static const auto kEnchimentos = [] {
      std::array<std::string, 2> r;
      for (std::size_t i = 0; i < 65536; ++i) {
        const char digito = static_cast<char>('0' + i % 10);
        r[0] += i % 64 == 62 ? '\r' : i % 64 == 63 ? '\n' : digito;
        r[1] += digito;
      }
      return r;
    }();
    e.bytes.reserve(65536 + resto.size());
    e.bytes.assign(kEnchimentos[(opcoes >> 2) & 1], 0, 65536 - dados[1]);
  }
  e.bytes.append(resto);
  return e;
}

// --- The line rules -------------------------------------------------------------

// A line ends at LF, CR LF, Ctrl-Z or the end; a CR not followed by LF is
// dropped; a Ctrl-Z where a line would start ends the input.
inline std::vector<std::string> Separar(std::string_view b) {
  std::vector<std::string> linhas;
  std::size_t i = 0;
  while (i < b.size() && b[i] != '\x1A') {
    std::string linha;
    while (i < b.size()) {
      const std::size_t marca = std::min(b.find_first_of("\n\r\x1A", i), b.size());
      linha.append(b.substr(i, marca - i));
      i = marca;
      if (i == b.size()) break;
      const char c = b[i++];
      if (c != '\r') break;  // LF or Ctrl-Z
      if (i < b.size() && b[i] == '\n') {
        ++i;
        break;
      }
    }
    linhas.push_back(std::move(linha));
  }
  return linhas;
}

// --- The code pages ----------------------------------------------------------------

// Windows-1252 from 0x80 to 0x9F; 0 where the page defines nothing, and such
// a byte reads as the code unit of its own value.
inline constexpr char16_t k1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

inline char16_t Unidade1252(unsigned char b) {
  return b >= 0x80 && b <= 0x9F && k1252[b - 0x80] != 0 ? k1252[b - 0x80] : static_cast<char16_t>(b);
}

// UTF-8 as the Unicode standard reads it: one U+FFFD for each maximal part
// of an ill-formed sequence.
inline std::u16string LerUtf8(std::string_view b, bool& exato) {
  std::u16string r;
  r.reserve(b.size());
  exato = true;
  std::size_t i = 0;
  while (i < b.size()) {
    const unsigned char c = static_cast<unsigned char>(b[i]);
    if (c < 0x80) {
      r += c;
      ++i;
      continue;
    }
    std::size_t faltam;
    unsigned char baixo = 0x80, alto = 0xBF;
    char32_t cp;
    if (c >= 0xC2 && c <= 0xDF) faltam = 1, cp = c & 0x1F;
    else if (c == 0xE0) faltam = 2, cp = 0, baixo = 0xA0;
    else if (c == 0xED) faltam = 2, cp = 0xD, alto = 0x9F;
    else if (c >= 0xE1 && c <= 0xEF) faltam = 2, cp = c & 0x0F;
    else if (c == 0xF0) faltam = 3, cp = 0, baixo = 0x90;
    else if (c == 0xF4) faltam = 3, cp = 4, alto = 0x8F;
    else if (c >= 0xF1 && c <= 0xF3) faltam = 3, cp = c & 0x07;
    else faltam = 0, cp = 0;
    std::size_t j = 1;
    while (faltam > 0 && j <= faltam && i + j < b.size()) {
      const unsigned char d = static_cast<unsigned char>(b[i + j]);
      if (d < baixo || d > alto) break;
      cp = cp << 6 | (d & 0x3F);
      baixo = 0x80, alto = 0xBF;
      ++j;
    }
    if (faltam > 0 && j == faltam + 1) {
      if (cp >= 0x10000) {
        r += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        r += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        r += static_cast<char16_t>(cp);
      }
    } else {
      r += u'\uFFFD';
      exato = false;
    }
    i += j;
  }
  return r;
}

// The bytes of `texto`, or nothing when the page cannot hold all of it.
inline std::optional<std::string> EscreverUtf8(std::u16string_view t) {
  std::string r;
  for (std::size_t i = 0; i < t.size(); ++i) {
    char32_t cp = t[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (t[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      return std::nullopt;
    }
    if (cp < 0x80) {
      r += static_cast<char>(cp);
    } else if (cp < 0x800) {
      r += static_cast<char>(0xC0 | cp >> 6);
      r += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      r += static_cast<char>(0xE0 | cp >> 12);
      r += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      r += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      r += static_cast<char>(0xF0 | cp >> 18);
      r += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      r += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      r += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return r;
}

// The text of a line's bytes, and whether it turns back into them.
inline std::u16string Decodificar(int pagina, std::string_view bytes, bool& exato) {
  if (pagina == 65001) return LerUtf8(bytes, exato);
  std::u16string r(bytes.size(), u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) r[i] = Unidade1252(static_cast<unsigned char>(bytes[i]));
  exato = true;
  return r;
}

inline std::optional<std::string> Codificar(int pagina, std::u16string_view texto) {
  if (pagina == 65001) return EscreverUtf8(texto);
  // The byte of each code unit, read off the table the other way round.
  static const std::vector<int> kByte = [] {
    std::vector<int> v(65536, -1);
    for (int b = 0; b < 256; ++b) v[Unidade1252(static_cast<unsigned char>(b))] = b;
    return v;
  }();
  std::string r;
  for (char16_t u : texto) {
    if (kByte[u] < 0) return std::nullopt;
    r += static_cast<char>(kByte[u]);
  }
  return r;
}

// --- The program's line text file ----------------------------------------------
// The only calls into it.

struct LinhaLida {
  std::u16string texto;
  bool exata;
};

// One converter per page for the whole run, as a front end makes at start.
inline const AmbienteDeTexto& Ambiente(int pagina) {
  static const AmbienteDeTexto utf8(CriarConversor(65001), FluxosPadrao{});
  static const AmbienteDeTexto cp1252(CriarConversor(1252), FluxosPadrao{});
  return pagina == 65001 ? utf8 : cp1252;
}

inline std::vector<LinhaLida> LerLinhas(const std::filesystem::path& caminho, int pagina) {
  ArquivoTexto arquivo(Ambiente(pagina));
  arquivo.AbrirLeitura(caminho.u16string());
  std::vector<LinhaLida> linhas;
  while (!arquivo.Fim()) {
    LinhaLida l;
    bool fim = false;
    do {
      const std::span<char16_t> pedaco = arquivo.LerPedaco(fim);
      l.texto.append(pedaco.data(), pedaco.size());
    } while (!fim);
    l.exata = arquivo.UltimaLinhaExata();
    linhas.push_back(std::move(l));
  }
  arquivo.Fechar();
  return linhas;
}

// Notices kept as text, one per line.
struct AvisosEmTexto : Avisos {
  void MostrarMensagem(const std::u16string& t) override { texto += u"mensagem: " + t + u"\n"; }
  void MostrarAviso(const std::u16string& t) override { texto += u"aviso: " + t + u"\n"; }
  void MostrarInformacao(const std::u16string& t) override { texto += u"informacao: " + t + u"\n"; }
  void FocarArquivoOriginal() override { texto += u"foco\n"; }
  std::u16string texto;
};

inline void Criptografar(const std::filesystem::path& original, const std::filesystem::path& resultado,
                         const std::u16string& chave, int pagina, Avisos& avisos) {
  CriptografarArquivo(original.u16string(), resultado.u16string(), chave, Ambiente(pagina), avisos);
}

inline void Descriptografar(const std::filesystem::path& original, const std::filesystem::path& resultado,
                            const std::u16string& chave, int pagina, Avisos& avisos) {
  DescriptografarArquivo(original.u16string(), resultado.u16string(), chave, Ambiente(pagina), avisos);
}

}  // namespace drelvano::fuzz
