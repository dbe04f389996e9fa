// The transcoder, whole and cut into pieces: against texts worked out by
// hand on every system, and on Linux against the C library's converter too,
// byte for byte and flag for flag (the oracle is glibc's iconv).

#include "Utf8.h"
#include "vetores/Vetores.h"
#include "Cifra.h"
#ifndef _WIN32
#include "OraculoUtf8.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace drelvano {
namespace {

using namespace std::string_literals;

template <class T>
struct Resultado {
  T valor;
  bool exato;
  bool operator==(const Resultado&) const = default;
};

// Marks what lies past the room a call was promised.
constexpr char16_t kGuardaUnidade = 0xA5A5;
constexpr char kGuardaByte = '\x5A';
constexpr std::size_t kGuarda = 16;

// Decodes `bytes` cut at `cortes` (increasing), each piece into a buffer of
// exactly the promised room plus a guard that must stay untouched.
Resultado<std::u16string> DecodificarEmPedacos(DecodificadorUtf8& decodificador, std::string_view bytes,
                                               const std::vector<std::size_t>& cortes) {
  std::u16string texto;
  std::size_t inicio = 0;
  for (std::size_t k = 0; k <= cortes.size(); ++k) {
    const std::size_t fim = k < cortes.size() ? cortes[k] : bytes.size();
    const std::string_view pedaco = bytes.substr(inicio, fim - inicio);
    const std::size_t espaco = DecodificadorUtf8::MaximoDeUnidades(pedaco.size());
    std::vector<char16_t> saida(espaco + kGuarda, kGuardaUnidade);
    const char16_t* ate = decodificador.Decodificar(pedaco, saida.data(), k == cortes.size());
    EXPECT_LE(ate - saida.data(), static_cast<std::ptrdiff_t>(espaco));
    EXPECT_TRUE(std::all_of(saida.begin() + static_cast<std::ptrdiff_t>(espaco), saida.end(),
                            [](char16_t u) { return u == kGuardaUnidade; }))
        << "escreveu além do prometido";
    texto.append(saida.data(), static_cast<std::size_t>(ate - saida.data()));
    inicio = fim;
  }
  return {texto, decodificador.Exato()};
}

Resultado<std::string> CodificarEmPedacos(CodificadorUtf8& codificador, std::u16string_view texto,
                                          const std::vector<std::size_t>& cortes) {
  std::string bytes;
  std::size_t inicio = 0;
  for (std::size_t k = 0; k <= cortes.size(); ++k) {
    const std::size_t fim = k < cortes.size() ? cortes[k] : texto.size();
    const std::u16string_view pedaco = texto.substr(inicio, fim - inicio);
    const std::size_t espaco = CodificadorUtf8::MaximoDeBytes(pedaco.size());
    std::vector<char> saida(espaco + kGuarda, kGuardaByte);
    const char* ate = codificador.Codificar(pedaco, saida.data(), k == cortes.size());
    EXPECT_LE(ate - saida.data(), static_cast<std::ptrdiff_t>(espaco));
    EXPECT_TRUE(std::all_of(saida.begin() + static_cast<std::ptrdiff_t>(espaco), saida.end(),
                            [](char b) { return b == kGuardaByte; }))
        << "escreveu além do prometido";
    bytes.append(saida.data(), static_cast<std::size_t>(ate - saida.data()));
    inicio = fim;
  }
  return {bytes, codificador.Exato()};
}

std::string Hex(std::string_view bytes) {
  static const char* digitos = "0123456789ABCDEF";
  std::string s;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    s += {digitos[b >> 4], digitos[b & 15], ' '};
  }
  return s;
}

std::string Hex(std::u16string_view texto) {
  static const char* digitos = "0123456789ABCDEF";
  std::string s;
  for (char16_t u : texto)
    s += {digitos[u >> 12], digitos[u >> 8 & 15], digitos[u >> 4 & 15], digitos[u & 15], ' '};
  return s;
}

// Every test at every level of vectors the processor has, the portable one
// too: each level has paths of its own.
class Utf8 : public testing::TestWithParam<Vetores> {
 protected:
  void SetUp() override {
    if (GetParam() > VetoresDoProcessador()) GTEST_SKIP() << "o processador não tem esses vetores";
    LimitarVetores(GetParam());
  }
  void TearDown() override { LimitarVetores(antes_); }

  const Vetores antes_ = VetoresEmUso();

  // One decoder and one encoder for every text of a test: what a text
  // leaves behind must not reach the next.
  DecodificadorUtf8 decodificador_;
  CodificadorUtf8 codificador_;

#ifndef _WIN32
  // Whole, at every single cut, in pieces of one, and at `cortesAleatorios`
  // random sets of cuts: always the oracle's answer. Returns the count of
  // differences so that a caller looping over many inputs can stop early.
  int VerificarLeitura(std::string_view bytes, int cortesAleatorios = 4) {
    std::u16string esperado;
    const bool exatoEsperado = oraculo_.Decodificar(bytes, esperado);
    const Resultado<std::u16string> oraculo{esperado, exatoEsperado};
    int erros = 0;
    auto comparar = [&](const Resultado<std::u16string>& r, const std::vector<std::size_t>& cortes) {
      if (r == oraculo) return;
      ++erros;
      ADD_FAILURE() << "bytes " << Hex(bytes) << "\ncortes " << testing::PrintToString(cortes) << "\nesperado "
                    << Hex(oraculo.valor) << (oraculo.exato ? "exato" : "inexato") << "\nobtido   " << Hex(r.valor)
                    << (r.exato ? "exato" : "inexato");
    };

    std::u16string todo = u"lixo de antes";  // replaced, never appended to
    const bool exato = DecodificarUtf8(bytes, todo);
    comparar({todo, exato}, {});
    for (std::size_t c = 0; c <= bytes.size() && erros == 0; ++c) comparar(DecodificarEmPedacos(decodificador_, bytes, {c}), {c});
    std::vector<std::size_t> todos(bytes.size());
    for (std::size_t c = 0; c < bytes.size(); ++c) todos[c] = c + 1;
    comparar(DecodificarEmPedacos(decodificador_, bytes, todos), todos);
    for (int k = 0; k < cortesAleatorios && erros == 0; ++k) {
      std::vector<std::size_t> cortes = CortesAleatorios(bytes.size());
      comparar(DecodificarEmPedacos(decodificador_, bytes, cortes), cortes);
    }
    return erros;
  }

  int VerificarEscrita(std::u16string_view texto, int cortesAleatorios = 4) {
    std::string esperado = "antes";
    const bool exatoEsperado = oraculo_.Codificar(texto, esperado);
    const Resultado<std::string> oraculo{esperado.substr(5), exatoEsperado};
    int erros = 0;
    auto comparar = [&](const Resultado<std::string>& r, const std::vector<std::size_t>& cortes) {
      if (r == oraculo) return;
      ++erros;
      ADD_FAILURE() << "texto " << Hex(texto) << "\ncortes " << testing::PrintToString(cortes) << "\nesperado "
                    << Hex(oraculo.valor) << (oraculo.exato ? "exato" : "inexato") << "\nobtido   " << Hex(r.valor)
                    << (r.exato ? "exato" : "inexato");
    };

    std::string todo = "antes";  // appended to
    const bool exato = CodificarUtf8(texto, todo);
    EXPECT_EQ(todo.substr(0, 5), "antes");
    comparar({todo.substr(5), exato}, {});
    for (std::size_t c = 0; c <= texto.size() && erros == 0; ++c) comparar(CodificarEmPedacos(codificador_, texto, {c}), {c});
    std::vector<std::size_t> todos(texto.size());
    for (std::size_t c = 0; c < texto.size(); ++c) todos[c] = c + 1;
    comparar(CodificarEmPedacos(codificador_, texto, todos), todos);
    for (int k = 0; k < cortesAleatorios && erros == 0; ++k) {
      std::vector<std::size_t> cortes = CortesAleatorios(texto.size());
      comparar(CodificarEmPedacos(codificador_, texto, cortes), cortes);
    }
    return erros;
  }

  // Increasing cuts, empty pieces allowed.
  std::vector<std::size_t> CortesAleatorios(std::size_t tamanho) {
    std::vector<std::size_t> cortes(std::uniform_int_distribution<std::size_t>(1, 6)(gerador_));
    for (std::size_t& c : cortes) c = std::uniform_int_distribution<std::size_t>(0, tamanho)(gerador_);
    std::sort(cortes.begin(), cortes.end());
    return cortes;
  }

  teste::OraculoUtf8 oraculo_;
  std::mt19937 gerador_{20240611};
#endif
};

#ifndef _WIN32
// Every kind of ill-formed sequence, and the well-formed ones at the edges
// of each range.
const std::string kFragmentosUtf8[] = {
    "\x7F", "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80", "\xEF\xBF\xBF",
    "\xEF\xBF\xBD",  // a real U+FFFD: exact
    "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF", "\xF3\xBF\xBF\xBF", "\xC3\xA7\xC3\xA3o",
    // Lone continuation bytes, C0/C1 and F5..FF.
    "\x80", "\xBF", "\x80\xBF\x80", "\xC0\x80", "\xC1\xBF", "\xC0", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80",
    "\xFC\x84\x80\x80\x80\x80", "\xFE", "\xFF",
    // Overlongs, surrogates, values above U+10FFFF.
    "\xE0\x80\x80", "\xE0\x9F\xBF", "\xF0\x80\x80\x80", "\xF0\x8F\xBF\xBF", "\xED\xA0\x80", "\xED\xBF\xBF",
    "\xED\xA0\x80\xED\xB0\x80", "\xF4\x90\x80\x80", "\xF7\xBF\xBF\xBF",
    // Cut sequences of every length, then something that is no continuation.
    "\xC3", "\xE2", "\xE2\x82", "\xF0", "\xF0\x9F", "\xF0\x9F\x98", "\xF4\x8F\xBF", "\xC3(", "\xE2\x82x",
    "\xF0\x9F\x98" "a", "\xF0\x9F\x98\xC3\xA9", "\xE1\xC3\xA9", "\xE1\x80\xE1\x80\x80",
};

TEST_P(Utf8, LeituraDeCadaSequenciaEmTodoLugar) {
  // Before, on and after the 16-byte blocks and the bytes a block looks
  // ahead, and at the very end.
  for (const std::string& f : kFragmentosUtf8)
    for (std::size_t antes : std::initializer_list<std::size_t>{0, 1, 2, 12, 13, 14, 15, 16, 17, 18, 19, 30, 31, 32, 33, 47})
      for (std::size_t depois : std::initializer_list<std::size_t>{0, 1, 2, 3, 4, 15, 17, 40}) {
        const std::string bytes = std::string(antes, 'a') + f + std::string(depois, 'z');
        if (VerificarLeitura(bytes, 2) > 0) return;
        // The same among two-byte letters, which the vector path takes.
        std::string acentuado;
        for (std::size_t k = 0; k < antes; ++k) acentuado += k % 3 ? "e" : "\xC3\xA9";
        if (VerificarLeitura(acentuado + f + "\xC3\xA7" + std::string(depois, 'z'), 1) > 0) return;
      }
}

#endif  // _WIN32

TEST_P(Utf8, LeituraDeCasosConhecidos) {
  struct Caso {
    std::string bytes;
    std::u16string texto;
    bool exato;
  };
  const Caso casos[] = {
      {"", u"", true},
      {"a\0b"s, u"a\0b"s, true},
      {"\xEF\xBF\xBD", u"\uFFFD", true},
      {"\xF0\x9F\x98\x80", u"\U0001F600", true},
      {"\xE2\x82", u"\uFFFD", false},
      {"\xED\xA0\x80z", u"\uFFFD\uFFFD\uFFFDz", false},
      {"\xF0\x80\x80", u"\uFFFD\uFFFD\uFFFD", false},
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
  };
  for (const Caso& c : casos) {
    std::u16string texto;
    EXPECT_EQ(DecodificarUtf8(c.bytes, texto), c.exato) << Hex(c.bytes);
    EXPECT_EQ(texto, c.texto) << Hex(c.bytes);
    const Resultado<std::u16string> esperado{c.texto, c.exato};
    for (std::size_t corte = 0; corte <= c.bytes.size(); ++corte)
      EXPECT_EQ(DecodificarEmPedacos(decodificador_, c.bytes, {corte}), esperado)
          << Hex(c.bytes) << "cortado em " << corte << ": " << Hex(c.texto);
#ifndef _WIN32
    VerificarLeitura(c.bytes);
#endif
  }
}

TEST_P(Utf8, EscritaDeCasosConhecidos) {
  struct Caso {
    std::u16string texto;
    std::string bytes;
    bool exato;
  };
  const Caso casos[] = {
      {u"", "", true},
      {u"a\0b"s, "a\0b"s, true},
      {u"\u00E9", "\xC3\xA9", true},
      {u"\u20AC", "\xE2\x82\xAC", true},
      {u"\uFFFD", "\xEF\xBF\xBD", true},
      {u"\U0001F600", "\xF0\x9F\x98\x80", true},
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF", true},
      {u"x\xD800", "x\xEF\xBF\xBD", false},
      {u"\xDC00\xD800" "a", "\xEF\xBF\xBD\xEF\xBF\xBD" "a", false},
  };
  for (const Caso& c : casos) {
    std::string bytes = "antes";  // appended to
    EXPECT_EQ(CodificarUtf8(c.texto, bytes), c.exato) << Hex(c.texto);
    EXPECT_EQ(bytes, "antes" + c.bytes) << Hex(c.texto);
    const Resultado<std::string> esperado{c.bytes, c.exato};
    for (std::size_t corte = 0; corte <= c.texto.size(); ++corte)
      EXPECT_EQ(CodificarEmPedacos(codificador_, c.texto, {corte}), esperado)
          << Hex(c.texto) << "cortado em " << corte << ": " << Hex(c.bytes);
  }
}

TEST_P(Utf8, DecodificadorComecaCadaTextoDoZero) {
  // A text with a replacement and a cut sequence at its end, then a clean
  // one: nothing carries over, and the flag is the second text's own.
  DecodificadorUtf8 d;
  char16_t saida[16];
  char16_t* fim = d.Decodificar("\x80" "a\xF0\x9F", saida, false);
  fim = d.Decodificar("", fim, true);
  EXPECT_EQ(std::u16string(saida, fim), u"\uFFFDa\uFFFD");
  EXPECT_FALSE(d.Exato());
  fim = d.Decodificar("\x98\x80", saida, true);
  EXPECT_EQ(std::u16string(saida, fim), u"\uFFFD\uFFFD");
  fim = d.Decodificar("ok", saida, true);
  EXPECT_EQ(std::u16string(saida, fim), u"ok");
  EXPECT_TRUE(d.Exato());

  CodificadorUtf8 c;
  char bytes[32];
  char* ate = c.Codificar(u"a\xD83D", bytes, true);
  EXPECT_EQ(std::string(bytes, ate), "a\xEF\xBF\xBD");
  EXPECT_FALSE(c.Exato());
  ate = c.Codificar(u"\xDE00", bytes, false);
  ate = c.Codificar(u"b", ate, true);
  EXPECT_EQ(std::string(bytes, ate), "\xEF\xBF\xBD" "b");
  ate = c.Codificar(u"\xD83D", bytes, false);
  ate = c.Codificar(u"\xDE00", ate, true);
  EXPECT_EQ(std::string(bytes, ate), "\xF0\x9F\x98\x80");
  EXPECT_TRUE(c.Exato());
}

#ifndef _WIN32
// Random bytes, mostly of the kinds the rules single out.
std::string BytesAleatorios(std::mt19937& g, std::size_t tamanho) {
  static const std::pair<int, int> classes[] = {
      {0x00, 0x7F}, {0x00, 0x7F}, {0x00, 0x7F}, {0x80, 0xBF}, {0x80, 0xBF}, {0x80, 0x9F}, {0xA0, 0xBF},
      {0xC0, 0xC1}, {0xC2, 0xDF}, {0xE0, 0xE0}, {0xE1, 0xEC}, {0xED, 0xED}, {0xEE, 0xEF}, {0xF0, 0xF0},
      {0xF1, 0xF3}, {0xF4, 0xF4}, {0xF5, 0xFF},
  };
  std::uniform_int_distribution<std::size_t> classe(0, std::size(classes) - 1);
  std::string s;
  for (std::size_t k = 0; k < tamanho; ++k) {
    auto [de, ate] = classes[classe(g)];
    s += static_cast<char>(std::uniform_int_distribution<int>(de, ate)(g));
  }
  return s;
}

// Well-formed text of random characters of 1 to 4 bytes, `ascii` in 100
// of them ASCII.
std::u16string TextoAleatorio(std::mt19937& g, std::size_t tamanho, int ascii) {
  std::u16string t;
  std::uniform_int_distribution<int> pct(0, 99);
  while (t.size() < tamanho) {
    if (pct(g) < ascii) {
      t += static_cast<char16_t>(std::uniform_int_distribution<int>(0, 0x7F)(g));
      continue;
    }
    switch (pct(g) % 4) {
      case 0:
      case 1:
        t += static_cast<char16_t>(std::uniform_int_distribution<int>(0x80, 0x7FF)(g));
        break;
      case 2: {
        int u = std::uniform_int_distribution<int>(0x800, 0xFFFF - 0x800)(g);
        t += static_cast<char16_t>(u >= 0xD800 ? u + 0x800 : u);
        break;
      }
      default: {
        int p = std::uniform_int_distribution<int>(0, 0xFFFFF)(g);
        t += static_cast<char16_t>(0xD800 | p >> 10);
        t += static_cast<char16_t>(0xDC00 | (p & 0x3FF));
      }
    }
  }
  return t;
}

TEST_P(Utf8, LeituraAleatoria) {
  for (int k = 0; k < 3000; ++k) {
    std::size_t tamanho = std::uniform_int_distribution<std::size_t>(0, 80)(gerador_);
    if (VerificarLeitura(BytesAleatorios(gerador_, tamanho)) > 0) return;
  }
  // Long ASCII runs with a few other bytes, often where a block begins or
  // ends; and well-formed text, whole and with one byte changed.
  for (int k = 0; k < 2000; ++k) {
    std::string s(std::uniform_int_distribution<std::size_t>(1, 100)(gerador_), 'q');
    const std::string outros = BytesAleatorios(gerador_, 4);
    for (char b : outros) {
      std::size_t lugar = std::uniform_int_distribution<std::size_t>(0, s.size() - 1)(gerador_);
      if (k % 2) lugar = std::min(s.size() - 1, (lugar & ~std::size_t{15}) + 13 + lugar % 6);
      s[lugar] = b;
    }
    if (VerificarLeitura(s, 2) > 0) return;

    std::string bem;
    oraculo_.Codificar(TextoAleatorio(gerador_, 64, k % 100), bem);
    if (VerificarLeitura(bem, 2) > 0) return;
    bem[std::uniform_int_distribution<std::size_t>(0, bem.size() - 1)(gerador_)] =
        BytesAleatorios(gerador_, 1)[0];
    if (VerificarLeitura(bem, 2) > 0) return;
  }
}

TEST_P(Utf8, EscritaDeCadaUnidadeEmTodoLugar) {
  const std::u16string fragmentos[] = {
      u"\x7F",      u"\x80",          u"\u07FF",    u"\u0800",       u"\uD7FF",        u"\uE000",
      u"\uFFFF",    u"\uFFFD",        u"\U00010000", u"\U0010FFFF",   u"\xD800",        u"\xDBFF",
      u"\xDC00",    u"\xDFFF",        u"\xDC00\xD800", u"\xD800\xD800\xDC00", u"\xD800" "a", u"\xD83D\u00E9",
      u"\u00E7\u00E3", u"\uFF91\uFFA2",
  };
  for (const std::u16string& f : fragmentos)
    for (std::size_t antes : std::initializer_list<std::size_t>{0, 1, 7, 8, 14, 15, 16, 17, 18, 31, 33})
      for (std::size_t depois : std::initializer_list<std::size_t>{0, 1, 2, 15, 16, 17, 40}) {
        if (VerificarEscrita(std::u16string(antes, u'a') + f + std::u16string(depois, u'z'), 2) > 0) return;
        std::u16string misto;
        for (std::size_t k = 0; k < antes; ++k) misto += k % 2 ? u'\u00E9' : k % 3 ? u'\u20AC' : u'x';
        if (VerificarEscrita(misto + f + std::u16string(depois, u'\u00F5'), 1) > 0) return;
      }
}

TEST_P(Utf8, EscritaAleatoria) {
  // Units of each kind, surrogates alone and in pairs.
  static const std::pair<int, int> classes[] = {
      {0x00, 0x7F}, {0x00, 0x7F}, {0x80, 0x7FF}, {0x800, 0xD7FF}, {0xE000, 0xFFFF}, {0xD800, 0xDBFF}, {0xDC00, 0xDFFF},
  };
  std::uniform_int_distribution<std::size_t> classe(0, std::size(classes) - 1);
  for (int k = 0; k < 3000; ++k) {
    std::u16string t(std::uniform_int_distribution<std::size_t>(0, 70)(gerador_), u'\0');
    for (char16_t& u : t) {
      auto [de, ate] = classes[classe(gerador_)];
      u = static_cast<char16_t>(std::uniform_int_distribution<int>(de, ate)(gerador_));
    }
    if (VerificarEscrita(t) > 0) return;
    if (VerificarEscrita(TextoAleatorio(gerador_, 48, k % 100), 2) > 0) return;
  }
}

// Portuguese text, as it is and enciphered (two-byte forms everywhere), and
// deciphered without having been enciphered (three-byte forms).
TEST_P(Utf8, TextoPortugues) {
  const std::string linhas[] = {
      "Não há nada mais difícil do que a tradução de um texto técnico para o português.",
      "A cotação do dólar subiu; a inflação, contudo, caiu pela terceira vez no ano.",
      "Ações, opiniões e decisões: João e Inês só chegarão às três horas à estação.",
      "ÁÉÍÓÚ ÂÊÔ ÃÕ Ç À — “aspas” e reticências… 1.234,56 €",
      "último capítulo: órgão, pão, mãe, coração, ímpeto, útil, açúcar, cônjuge, avô",
  };
  const std::u16string chave = u"4062950731";
  for (const std::string& linha : linhas) {
    VerificarLeitura(linha, 20);
    std::u16string texto;
    ASSERT_TRUE(oraculo_.Decodificar(linha, texto));
    VerificarEscrita(texto, 20);
    for (const std::u16string& outro : {CriptografarTexto(texto, chave), DescriptografarTexto(texto, chave)}) {
      VerificarEscrita(outro, 20);
      std::string bytes;
      ASSERT_TRUE(oraculo_.Codificar(outro, bytes));
      VerificarLeitura(bytes, 20);
    }
  }
}

#endif  // _WIN32

INSTANTIATE_TEST_SUITE_P(Vetores, Utf8,
                         testing::ValuesIn(kTodosOsVetores),
                         [](const testing::TestParamInfo<Vetores>& caso) { return NomeDosVetores(caso.param); });

}  // namespace
}  // namespace drelvano
