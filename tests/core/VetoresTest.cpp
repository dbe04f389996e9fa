// Every level of vectors the processor has against the portable one, loop by
// loop, on generated text that puts every kind of byte or unit (CR, LF,
// Ctrl-Z, NUL, each length of UTF-8 sequence, cut and ill-formed ones,
// surrogates) everywhere, the end of the buffer at every place; and the
// choice of the level from DRELVANO_VETORES.

#include "LinhasCifradas.h"
#include "PaginaDeCodigo.h"
#include "vetores/Nucleos.h"
#include "vetores/Vetores.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace drelvano {
namespace {

using vetores::Nucleos;
using vetores::NucleosDe;

// The levels the processor has beyond the portable one.
std::vector<const Nucleos*> OutrosNiveis() {
  // Stays empty when the processor has just the portable level; the tests that loop over it then
  // pass without comparing anything.
  std::vector<const Nucleos*> niveis;
  // The list is expected to start with the portable level, which subspan(1) drops since it is the
  // reference. The <= relies on the enumerators going from narrowest to widest. A level without
  // kernels is left out quietly here; NivelForcadoPeloAmbiente is the test that fails for it.
  for (Vetores v : std::span(kTodosOsVetores).subspan(1))
    if (v <= VetoresDoProcessador() && NucleosDe(v) != nullptr) niveis.push_back(NucleosDe(v));
  return niveis;
}

// Texts made of pieces: mostly of one family, so that the vector runs get
// long enough to be taken, with any piece at all dropped in among them.
template <class Texto>
class Gerador {
 public:
  // The last family must be the one with all the pieces, because Gerar draws its odd pieces from
  // there. The seed is fixed by the caller, so a failing text comes up again on the next run with
  // the same library.
  Gerador(std::vector<std::vector<Texto>> familias, unsigned semente) : familias_(std::move(familias)), sorte_(semente) {}

  // Picks one family for the whole text, then appends pieces until the size is reached. The draws
  // depend on each other's order: one more or one fewer changes the texts that follow from the
  // same seed.
  Texto Gerar(std::size_t tamanho) {
    const auto& familia = familias_[Sortear(familias_.size())];
    const auto& tudo = familias_.back();  // the last family holds every piece
    Texto t;
    // One piece in raridade, on average, comes from the last family. With 1 every piece does, as
    // Sortear(1) gives 0; with 40 about one in forty does, which leaves long runs of the chosen
    // family.
    const std::size_t raridade = 1 + Sortear(40);
    while (t.size() < tamanho) t += Sortear(raridade) == 0 ? tudo[Sortear(tudo.size())] : familia[Sortear(familia.size())];
    // The last piece may overshoot, so the text is brought back to the exact size. A three-byte
    // piece added at 9 of 10 bytes leaves its first byte alone at the end.
    t.resize(tamanho);  // a sequence cut here too
    return t;
  }

  // Gives 0 to n - 1, both included. n must be at least 1: with 0 the upper bound wraps round to
  // the largest size_t.
  std::size_t Sortear(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(sorte_); }

 private:
  std::vector<std::vector<Texto>> familias_;
  std::mt19937 sorte_;
};

// The families go from plain ASCII to two-byte runs, mixes with ASCII, three-byte sequences and
// marks, so that different paths of a vector loop get runs of their own. The last is the full set
// that Gerador requires in that place.
Gerador<std::string> GeradorDeBytes(unsigned semente) {
  // Built by count, because a "\0" literal turned into a std::string would stop at its terminator
  // and give an empty piece.
  const std::string nul(1, '\0');
  return Gerador<std::string>(
      {
          {"a", "Z", " ", "0", "~"},
          {"\xC3\xA7", "\xC3\xA3", "\xDF\xBF", "\xC2\x80"},
          {"a", "e", " ", "\xC3\xA7", "\xC3\xA3", "\xC3\xA9"},
          {"a", "\xE2\x82\xAC", "\xE3\x81\x82", "\xC3\xA7", "\xEF\xBF\xBD"},
          {"a", "\r", "\n", "\r\n", "\x1A", nul},
          // Every piece: marks and NUL, every length of sequence, and the
          // cut, overlong, surrogate and out-of-range ones, with marks
          // inside them.
          {"a",
           "\r",
           "\n",
           "\r\n",
           "\x1A",
           nul,
           "\x7F",
           "\xC3\xA7",
           "\xE2\x82\xAC",
           "\xF0\x9F\x98\x80",
           "\xF4\x8F\xBF\xBF",
           "\xC3",
           "\xE2\x82",
           "\xF0\x9F\x98",
           "\xC3\r",
           "\xE2\n\x82",
           "\xF0\x9F\x1A\x80",
           "\xE2" + nul + "\x82",
           "\x80",
           "\xBF",
           "\xC0\xAF",
           "\xC1\xBF",
           "\xE0\x80\x80",
           "\xE0\x9F\xBF",
           "\xED\xA0\x80",
           "\xED\xBF\xBF",
           "\xF0\x8F\xBF\xBF",
           "\xF4\x90\x80\x80",
           "\xF5\x80",
           "\xFF",
           "\xFE"},
      },
      semente);
}

Gerador<std::u16string> GeradorDeUnidades(unsigned semente) {
  return Gerador<std::u16string>(
      {
          {u"a", u"Z", u" ", u"0"},
          {u"\u00E7", u"\u00E3", u"\u07FF", u"\u0080"},
          {u"a", u" ", u"\u00E7", u"\u00E3"},
          {u"a", u"\u20AC", u"\u3042", u"\uFFFD", u"\u00E7"},
          {u"a", u"\u00A0", u"\u00FF", u"\u0080", u"\u009F"},
          {u"a", u"\r", u"\n", u"\x1A", std::u16string(1, u'\0'), u"\u00E7", u"\u0800", u"\u20AC", u"\uFFFF",
           u"\U0001F600", std::u16string(1, char16_t{0xD83D}), std::u16string(1, char16_t{0xDE00}),
           std::u16string(1, char16_t{0xD800}) + u"a", u"\u00A0", u"\u0080", u"\u0100", u"\u0141"},
      },
      semente);
}

// What one decoding run leaves behind: the index where it stopped, the units written and the
// exactness flag. The defaulted comparison takes all three, so a level that writes the right text
// but stops elsewhere still counts as different.
struct Decodificado {
  std::size_t parou;
  std::u16string unidades;
  bool exato;
  bool operator==(const Decodificado&) const = default;
};

// The room a piece's caller gives (one unit a byte, and one), and a guard
// after it that nothing may write.
Decodificado Decodificar(const Nucleos& nucleos, std::string_view bytes, std::size_t inicio) {
  constexpr char16_t kGuarda = 0xA5A5;
  // Reading 10 bytes from 3 gives room for 8 units. inicio must not go beyond the size, or the
  // subtraction wraps; the callers' loops keep it within n.
  const std::size_t sala = bytes.size() - inicio + 1;
  // The 64 guard units are real memory of the vector, so a store that runs somewhat past the room
  // lands there and is seen below instead of damaging the heap.
  std::vector<char16_t> saida(sala + 64, kGuarda);
  char16_t* d = saida.data();
  bool exato = true;
  const std::size_t parou = nucleos.decodificarUtf8(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                    bytes.size(), inicio, d, exato);
  // Reports without stopping, once for each changed unit, so the result is still returned and
  // compared.
  for (std::size_t k = sala; k < saida.size(); ++k)
    if (saida[k] != kGuarda) ADD_FAILURE() << NomeDosVetores(nucleos.nivel) << " escreveu além da sala: " << k;
  // d was moved by the call to the end of what it wrote, so the units between the start of saida
  // and d are the result. Whatever lies between d and the end of the room is not compared.
  return {parou, std::u16string(saida.data(), d), exato};
}

// The same three results for the writing direction, with bytes in place of units.
struct Codificado {
  std::size_t parou;
  std::string bytes;
  bool exato;
  bool operator==(const Codificado&) const = default;
};

Codificado Codificar(const Nucleos& nucleos, std::u16string_view texto, std::size_t inicio) {
  constexpr char kGuarda = '\x5A';
  // A unit takes at most three bytes in UTF-8, and a surrogate pair takes four for its two units,
  // so three a unit is enough; three more are spare. Ten units from 1 give 3 * 9 + 3 = 30 bytes.
  const std::size_t sala = 3 * (texto.size() - inicio) + 3;
  std::vector<char> saida(sala + 64, kGuarda);
  char* d = saida.data();
  bool exato = true;
  const std::size_t parou = nucleos.codificarUtf8(texto.data(), texto.size(), inicio, d, exato);
  for (std::size_t k = sala; k < saida.size(); ++k)
    if (saida[k] != kGuarda) ADD_FAILURE() << NomeDosVetores(nucleos.nivel) << " escreveu além da sala: " << k;
  return {parou, std::string(saida.data(), d), exato};
}

std::string Hex(std::string_view bytes) {
  std::string s;
  for (char c : bytes) {
    // Two digits, the space and the terminator.
    char b[4];
    // The cast keeps a byte from 80 up from being sign-extended where char is signed: C3 would
    // otherwise print as FFFFFFC3, cut to fit the buffer.
    std::snprintf(b, sizeof b, "%02X ", static_cast<unsigned char>(c));
    s += b;
  }
  return s;
}

std::string Hex(std::u16string_view texto) {
  std::string s;
  for (char16_t u : texto) {
    // Four digits, the space and the terminator: the widest unit, FFFF, fills it exactly.
    char b[6];
    std::snprintf(b, sizeof b, "%04X ", static_cast<unsigned>(u));
    s += b;
  }
  return s;
}

// Each text read at every length from its start and from the first bytes
// on, as a piece after a carried sequence begins.
TEST(Vetores, Utf8LidoComoNoPortatil) {
  Gerador<std::string> gerador = GeradorDeBytes(1);
  for (const Nucleos* nivel : OutrosNiveis()) {
    SCOPED_TRACE(NomeDosVetores(nivel->nivel));
    // Counted per level. The loops wind down once five differences are reported, so a broken
    // kernel does not bury the log, and the next level still gets its turn.
    int erros = 0;
    for (int k = 0; k < 400 && erros < 5; ++k) {
      // The first 300 texts have 1 to 120 bytes; the other 100 have 200 to 2199, long enough for
      // many blocks in a row.
      const std::string texto = gerador.Gerar(k < 300 ? 1 + gerador.Sortear(120) : 200 + gerador.Sortear(2000));
      // Trying each length costs the square of the size, so texts over 200 bytes advance by a
      // random step of 1 to 37 instead.
      const std::size_t passo = texto.size() > 200 ? 1 + gerador.Sortear(37) : 1;
      for (std::size_t n = 0; n <= texto.size() && erros < 5; n += passo) {
        // A view, not a copy: the bytes after n are still the rest of the text, so a level that
        // lets them count can give a different result.
        const std::string_view bytes(texto.data(), n);
        // Three is the most that can be left of a four-byte sequence once its first byte has been
        // consumed. From there the text may open with continuation bytes.
        for (std::size_t inicio = 0; inicio <= 3 && inicio <= n; ++inicio) {
          const Decodificado esperado = Decodificar(vetores::kPortatil, bytes, inicio);
          const Decodificado obtido = Decodificar(*nivel, bytes, inicio);
          if (obtido == esperado) continue;
          ++erros;
          ADD_FAILURE() << "bytes " << Hex(bytes) << " desde " << inicio << "\nesperado " << esperado.parou << " "
                        << Hex(esperado.unidades) << esperado.exato << "\nobtido   " << obtido.parou << " "
                        << Hex(obtido.unidades) << obtido.exato;
        }
      }
    }
  }
}

TEST(Vetores, Utf8EscritoComoNoPortatil) {
  Gerador<std::u16string> gerador = GeradorDeUnidades(2);
  for (const Nucleos* nivel : OutrosNiveis()) {
    SCOPED_TRACE(NomeDosVetores(nivel->nivel));
    int erros = 0;
    for (int k = 0; k < 400 && erros < 5; ++k) {
      // 1 to 100 units for the first 300 texts, then 200 to 1699.
      const std::u16string texto = gerador.Gerar(k < 300 ? 1 + gerador.Sortear(100) : 200 + gerador.Sortear(1500));
      const std::size_t passo = texto.size() > 200 ? 1 + gerador.Sortear(37) : 1;
      for (std::size_t n = 0; n <= texto.size() && erros < 5; n += passo) {
        const std::u16string_view unidades(texto.data(), n);
        // One unit is enough here: a carried high surrogate lacks just its low half. With 1, a
        // text that opens with a pair is taken from the low half on.
        for (std::size_t inicio = 0; inicio <= 1 && inicio <= n; ++inicio) {
          const Codificado esperado = Codificar(vetores::kPortatil, unidades, inicio);
          const Codificado obtido = Codificar(*nivel, unidades, inicio);
          if (obtido == esperado) continue;
          ++erros;
          ADD_FAILURE() << "unidades " << Hex(unidades) << " desde " << inicio << "\nesperado " << esperado.parou
                        << " " << Hex(esperado.bytes) << esperado.exato << "\nobtido   " << obtido.parou << " "
                        << Hex(obtido.bytes) << obtido.exato;
        }
      }
    }
  }
}

// Every piece at every place of runs long enough for the widest blocks
// (sixty-four bytes, thirty-two units): ASCII, two-byte, and the mix that
// enciphered text is. The piece then lies across each 16, 32 and 64 bytes'
// boundary, and the text is cut inside and just after it.
TEST(Vetores, Utf8PecaEmCadaLugarComoNoPortatil) {
  // Three turns add 1 + 2 + 2 = 5 bytes, so the run ends at exactly 300 with no sequence cut. Five
  // shares no factor with 16, 32 or 64, so the sequences fall at shifting places against the
  // blocks.
  std::string mistura;
  for (int k = 0; mistura.size() < 300; ++k) {
    if (k % 3 == 0) mistura += 'a';
    else mistura += {'\xC2', static_cast<char>(0x80 + k % 0x40)};  // U+0080..U+00BF
  }
  const std::string corridas[] = {std::string(300, 'x'), [] {
                                    std::string s;
                                    while (s.size() < 300) s += "\xC3\xA7";
                                    return s;
                                  }(),
                                  mistura};
  // The last one, C2 C2 80, is a cut sequence right before a whole one: the first C2 must be
  // judged apart from the second.
  const std::vector<std::string> pecas = {
      "\r", "\n", "\x1A", std::string(1, '\0'), "\xC3", "\xE2\x82", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF0\x9F\x98",
      "\xC3\r", "\xE2\n\x82", "\x80", "\xBF", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
      "\xF5\x80", "\xFF", "\xDF\xBF", "\xC2", "\xC2\xC2\x80"};
  for (const Nucleos* nivel : OutrosNiveis()) {
    SCOPED_TRACE(NomeDosVetores(nivel->nivel));
    int erros = 0;
    for (const std::string& corrida : corridas)
      for (const std::string& peca : pecas)
        for (std::size_t lugar = 0; lugar < 140 && erros < 5; ++lugar) {
          // In the two-byte run an odd lugar splits a sequence: with 3, the piece comes after a
          // lone C3 and is followed by a lone A7. So the pieces are tried inside broken sequences
          // as well as between whole ones.
          const std::string texto = corrida.substr(0, lugar) + peca + corrida.substr(lugar);
          // With E2 82 AC at 62, the first lengths are 63, 64, 65 and 66: one byte of the piece,
          // two, all three, and one byte beyond. For a one-byte piece the second length leaves the
          // piece out. The longer ones let whole blocks follow it.
          for (std::size_t n : {lugar + 1, lugar + peca.size() - 1, lugar + peca.size(), lugar + peca.size() + 1,
                                lugar + 64, lugar + 65, lugar + 130, texto.size()}) {
            const std::string_view bytes(texto.data(), std::min(n, texto.size()));
            const Decodificado esperado = Decodificar(vetores::kPortatil, bytes, 0);
            const Decodificado obtido = Decodificar(*nivel, bytes, 0);
            if (obtido == esperado) continue;
            ++erros;
            ADD_FAILURE() << "bytes " << Hex(bytes) << "\nesperado " << esperado.parou << " " << Hex(esperado.unidades)
                          << esperado.exato << "\nobtido   " << obtido.parou << " " << Hex(obtido.unidades)
                          << obtido.exato;
          }
        }
  }
}

TEST(Vetores, Utf8EscritoPecaEmCadaLugarComoNoPortatil) {
  std::u16string mistura;
  // Gives 'a' every third unit and otherwise U+0051 to U+00AF, rising with k: 47 gives U+007F, one
  // byte, and 49 gives U+0081, two. The run thus goes from pure ASCII into a mix and back.
  for (char16_t k = 0; mistura.size() < 200; ++k) mistura += static_cast<char16_t>(k % 3 == 0 ? u'a' : 0x50 + k % 0x60);
  const std::u16string corridas[] = {std::u16string(200, u'x'), std::u16string(200, u'\u00E7'), mistura};
  // U+007F and U+0080, then U+07FF and U+0800, are the two sides of the places where the encoded
  // length grows from one byte to two and from two to three.
  const std::vector<std::u16string> pecas = {
      u"\r", u"\n", std::u16string(1, u'\0'), u"\u007F", u"\u0080", u"\u07FF", u"\u0800", u"\uFFFF", u"\U0001F600",
      std::u16string(1, char16_t{0xD83D}), std::u16string(1, char16_t{0xDE00}), u"\uFFFD"};
  for (const Nucleos* nivel : OutrosNiveis()) {
    SCOPED_TRACE(NomeDosVetores(nivel->nivel));
    int erros = 0;
    for (const std::u16string& corrida : corridas)
      for (const std::u16string& peca : pecas)
        for (std::size_t lugar = 0; lugar < 80 && erros < 5; ++lugar) {
          const std::u16string texto = corrida.substr(0, lugar) + peca + corrida.substr(lugar);
          // lugar + 1 cuts a surrogate pair between its halves, leaving the high one last. With
          // lugar up to 79 the piece also passes the 32 and 64 unit boundaries.
          for (std::size_t n : {lugar + 1, lugar + peca.size(), lugar + peca.size() + 1, lugar + 32, lugar + 33,
                                lugar + 70, texto.size()}) {
            const std::u16string_view unidades(texto.data(), std::min(n, texto.size()));
            const Codificado esperado = Codificar(vetores::kPortatil, unidades, 0);
            const Codificado obtido = Codificar(*nivel, unidades, 0);
            if (obtido == esperado) continue;
            ++erros;
            ADD_FAILURE() << "unidades " << Hex(unidades) << "\nesperado " << esperado.parou << " "
                          << Hex(esperado.bytes) << esperado.exato << "\nobtido   " << obtido.parou << " "
                          << Hex(obtido.bytes) << obtido.exato;
          }
        }
  }
}

TEST(Vetores, MarcaDeLinhaComoNoPortatil) {
  Gerador<std::string> gerador = GeradorDeBytes(3);
  for (const Nucleos* nivel : OutrosNiveis()) {
    SCOPED_TRACE(NomeDosVetores(nivel->nivel));
    for (int k = 0; k < 300; ++k) {
      // Marks rare enough that the search runs long.
      std::string texto = gerador.Gerar(1 + gerador.Sortear(100));
      // Three marks in four become 'm'. NUL is left alone, as an ordinary byte that the search has
      // to pass over.
      for (char& c : texto)
        if ((c == '\r' || c == '\n' || c == '\x1A') && gerador.Sortear(4) != 0) c = 'm';
      // The text goes on after fim, marks included, so a level that accepts one found past the end
      // returns another pointer than the portable one. An empty range, p equal to fim, is tried
      // too.
      for (std::size_t fim = 0; fim <= texto.size(); ++fim)
        for (std::size_t p = 0; p <= 2 && p <= fim; ++p) {
          const char* esperado = vetores::kPortatil.proximaMarca(texto.data() + p, texto.data() + fim);
          const char* obtido = nivel->proximaMarca(texto.data() + p, texto.data() + fim);
          ASSERT_EQ(obtido - texto.data(), esperado - texto.data()) << Hex(texto) << " de " << p << " a " << fim;
        }
    }
  }
}

// A field added to LinhasCifradas has to be added to this comparison as well, or a difference in
// it goes unnoticed.
struct Cifradas {
  LinhasCifradas resultado;
  std::u16string unidades;
  bool operator==(const Cifradas& o) const {
    return resultado.unidades == o.resultado.unidades && resultado.linhas == o.resultado.linhas &&
           resultado.controle == o.resultado.controle && unidades == o.unidades;
  }
};

// Whole lines, each ending in LF or CR LF, lone CRs anywhere in them;
// beyond the text, what may be read there is anything.
TEST(Vetores, LinhasCifradasComoNoPortatil) {
  Gerador<std::u16string> gerador = GeradorDeUnidades(4);
  // Digits, as the shipped keys are, and any other unit a key may hold:
  // one that shifts a line end below U+0020 as well.
  const std::u16string chaves[] = {u"4062950731840627",
                                   u"40\u0001\u0003\uFFF0\u00E7\u0016" + std::u16string(1, char16_t{0xD800}) + u"731"};
  for (const Nucleos* nivel : OutrosNiveis()) {
    SCOPED_TRACE(NomeDosVetores(nivel->nivel));
    for (int k = 0; k < 2000; ++k) {
      std::u16string texto;
      // One to four lines for the first 1500 texts, up to forty afterwards.
      const std::size_t linhas = 1 + gerador.Sortear(k < 1500 ? 4 : 40);
      for (std::size_t l = 0; l < linhas; ++l) {
        // The size may be 0, which makes a line of nothing but its end. Every third text has lines
        // of up to 79 units, the others up to 19, so both long runs and frequent line ends occur.
        std::u16string linha = gerador.Gerar(gerador.Sortear(k % 3 == 0 ? 80 : 20));
        for (char16_t& u : linha) {
          if (u == u'\n') u = u'\r';            // a line end only at the end
          if (gerador.Sortear(50) == 0) u = 0xFFEB;  // shifted to U+001F by a '4'
        }
        texto += linha + (gerador.Sortear(2) ? u"\r\n" : u"\n");
      }
      // The kernels are told texto.size() but may read kFolga units more, so those must exist.
      // They are filled with LF two times in three: a level that took one for a line end of the
      // text would differ in its lines or its output.
      std::u16string entrada = texto;
      for (std::size_t f = 0; f < BlocoDeLinhas::kFolga; ++f) entrada += gerador.Sortear(3) ? u'\n' : u'x';
      const std::u16string& chave = chaves[k % 2];
      // The key is repeated to cover the text and the same kFolga beyond it, so that reading a
      // block of key near the end stays inside the buffer.
      std::u16string disposta;
      while (disposta.size() < texto.size() + BlocoDeLinhas::kFolga) disposta += chave;
      // Deciphering is run on the same generated text, not on the enciphered one. Nothing here
      // checks that the two undo each other, just that the levels agree.
      for (bool cifrar : {true, false}) {
        auto passar = [&](const Nucleos& n) {
          // A new buffer on each call, so nothing written by the portable run can hide what
          // another level failed to write.
          std::vector<char16_t> saida(2 * texto.size() + BlocoDeLinhas::kFolga);
          const auto r = (cifrar ? n.criptografarLinhas : n.descriptografarLinhas)(entrada.data(), texto.size(),
                                                                                   saida.data(), disposta.data());
          // Just the first r.unidades units count. What a wide store leaves after them may differ
          // between levels and is not compared.
          return Cifradas{r, std::u16string(saida.data(), r.unidades)};
        };
        const Cifradas esperado = passar(vetores::kPortatil);
        ASSERT_TRUE(passar(*nivel) == esperado) << (cifrar ? "cifrar " : "decifrar ") << Hex(texto);
      }
    }
  }
}

// The single-byte pages through their converters, at each level in turn.
TEST(Vetores, PaginasDeUmByteComoNoPortatil) {
  // The level in use is shared by the whole process, and this test changes it.
  const Vetores antes = VetoresEmUso();
  // A failed ASSERT returns from the test at once, so the level is put back by a destructor; a
  // plain call at the end would be skipped, leaving later tests on the wrong level.
  struct Restaurar {
    Vetores nivel;
    ~Restaurar() { LimitarVetores(nivel); }
  } restaurar{antes};
  Gerador<std::string> bytes = GeradorDeBytes(5);
  Gerador<std::u16string> unidades = GeradorDeUnidades(6);
  // 28598 reads two bytes as one unit: the later does not come back.
  for (int numero : {1252, 28591, 28605, 1251, 437, 866, 20866, 28598}) {
    SCOPED_TRACE(numero);
    // One converter serves all the levels, so the comparison tells something only as long as it
    // picks its loops at the call and not when created.
    auto pagina = CriarConversor(numero);
    // The inputs are generated once per page and kept, so that every level converts the same ones.
    std::vector<std::string> lidos;
    std::vector<std::u16string> escritos;
    for (int k = 0; k < 300; ++k) {
      std::string b = bytes.Gerar(1 + bytes.Sortear(k < 200 ? 60 : 600));
      // Every byte value, among runs of ASCII and of A0..FF; or ASCII and
      // one high byte, which most often comes back as it was.
      const auto alto = static_cast<char>(0x80 + bytes.Sortear(128));
      // Every third text has one byte in four equal to alto and the rest from 20 to 7F. In the
      // others one byte in eight is replaced by a random value, and the remaining ones stay as
      // generated.
      for (char& c : b)
        if (k % 3 == 0) c = bytes.Sortear(4) == 0 ? alto : static_cast<char>(0x20 + bytes.Sortear(0x60));
        else if (bytes.Sortear(8) == 0) c = static_cast<char>(bytes.Sortear(256));
      lidos.push_back(b);
      escritos.push_back(unidades.Gerar(1 + unidades.Sortear(k < 200 ? 60 : 600)));
    }
    struct Saida {
      std::u16string texto;
      bool exatoLido;
      std::string bytes;
      bool exatoEscrito;
      bool operator==(const Saida&) const = default;
    };
    // Runs both directions for one index into fresh outputs. The two inputs are unrelated: the
    // units written are not the ones just read.
    auto converter = [&](std::size_t k) {
      Saida s;
      s.exatoLido = pagina->Decodificar(lidos[k], s.texto);
      s.exatoEscrito = pagina->Codificar(escritos[k], s.bytes);
      return s;
    };
    // All the expected results are taken before the level is raised, since the converter follows
    // the shared setting.
    LimitarVetores(Vetores::Portatil);
    std::vector<Saida> esperadas;
    for (std::size_t k = 0; k < lidos.size(); ++k) esperadas.push_back(converter(k));
    for (Vetores v : std::span(kTodosOsVetores).subspan(1)) {
      // The list goes from narrowest to widest, so the first level above the processor's ends the
      // loop.
      if (v > VetoresDoProcessador()) break;
      LimitarVetores(v);
      SCOPED_TRACE(NomeDosVetores(v));
      for (std::size_t k = 0; k < lidos.size(); ++k)
        ASSERT_TRUE(converter(k) == esperadas[k]) << Hex(lidos[k]) << "\n" << Hex(escritos[k]);
    }
  }
}

// EscolherVetores is given both the value and the processor's level, so refusals for narrow
// processors are tested on a wide one and the real environment is not touched.
TEST(Vetores, NivelForcadoPeloAmbiente) {
  // The rows hold these rules: null and empty both mean the processor's widest level, case is
  // ignored, and a narrower level is obeyed. A level too wide or an unknown name falls back to the
  // widest with a message: "avx2" on ssse3 gives ssse3. A leading space or an accent makes the
  // name unknown.
  const struct {
    const char* valor;
    Vetores doProcessador;
    Vetores nivel;
    // Empty when the value was accepted.
    const char* recusa;
  } casos[] = {
      {nullptr, Vetores::Avx2, Vetores::Avx2, ""},
      {"", Vetores::Ssse3, Vetores::Ssse3, ""},
      {"portatil", Vetores::Avx2, Vetores::Portatil, ""},
      {"sse2", Vetores::Avx2, Vetores::Sse2, ""},
      {"SSSE3", Vetores::Avx2, Vetores::Ssse3, ""},
      {"Avx2", Vetores::Avx2, Vetores::Avx2, ""},
      {"portatil", Vetores::Portatil, Vetores::Portatil, ""},
      {"avx2", Vetores::Ssse3, Vetores::Ssse3,
       "DRELVANO_VETORES=\"avx2\": este processador não tem esses vetores (o mais largo que ele tem é ssse3)."},
      {"sse2", Vetores::Portatil, Vetores::Portatil,
       "DRELVANO_VETORES=\"sse2\": este processador não tem esses vetores (o mais largo que ele tem é portatil)."},
      {"AVX512", Vetores::Avx512, Vetores::Avx512, ""},
      {"avx2", Vetores::Avx512, Vetores::Avx2, ""},
      {"avx512", Vetores::Avx2, Vetores::Avx2,
       "DRELVANO_VETORES=\"avx512\": este processador não tem esses vetores (o mais largo que ele tem é avx2)."},
      {"avx512f", Vetores::Avx512, Vetores::Avx512,
       "DRELVANO_VETORES=\"avx512f\" não é um nível de vetores: use portatil, sse2, ssse3, avx2 ou avx512."},
      {" sse2", Vetores::Avx2, Vetores::Avx2,
       "DRELVANO_VETORES=\" sse2\" não é um nível de vetores: use portatil, sse2, ssse3, avx2 ou avx512."},
      {"portátil", Vetores::Avx2, Vetores::Avx2,
       "DRELVANO_VETORES=\"portátil\" não é um nível de vetores: use portatil, sse2, ssse3, avx2 ou avx512."},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.valor ? caso.valor : "(nenhum)");
    const EscolhaDosVetores escolha = EscolherVetores(caso.valor, caso.doProcessador);
    EXPECT_EQ(escolha.nivel, caso.nivel);
    EXPECT_EQ(escolha.recusa, caso.recusa);
  }
  // Every level the processor has is built, the portable one everywhere.
  for (Vetores v : kTodosOsVetores)
    if (v <= VetoresDoProcessador()) {
      // Must stop the test, as the next line reads through the pointer.
      ASSERT_NE(NucleosDe(v), nullptr) << NomeDosVetores(v);
      EXPECT_EQ(NucleosDe(v)->nivel, v);
    }
}

}  // namespace
}  // namespace drelvano
