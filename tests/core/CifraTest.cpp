/*
 * Checks a shift cipher over UTF-16 units: each unit of the text is added to a key unit modulo
 * 65536, the key starting again from its first unit when it runs out, and decrypting subtracts in
 * the same way. A table pins worked results in both directions and a seeded random test covers the
 * round trip. The last test runs the in-place forms, which take and return a key position, against
 * the whole-text forms.
 */
#include "Cifra.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <random>
#include <stdexcept>

namespace drelvano {
namespace {

const std::u16string kChaveDigitos = u"4062950731840627";

std::u16string Unidades(std::initializer_list<char16_t> u) { return std::u16string(u); }

struct Caso {
  const char* nome;
  std::u16string texto;
  std::u16string chave;
  std::u16string cifrado;
};

class CifraCasos : public testing::TestWithParam<Caso> {};

TEST_P(CifraCasos, CifraEDecifra) {
  const Caso& c = GetParam();
  EXPECT_EQ(CriptografarTexto(c.texto, c.chave), c.cifrado);
  EXPECT_EQ(DescriptografarTexto(c.cifrado, c.chave), c.texto);
}

// The expected texts are worked out by hand: 'A' is 0x41 and the digits
// '0'..'9' are 0x30..0x39, so 'A' shifted by '4' is 0x75, 'u'; by '0', 'q'.

INSTANTIATE_TEST_SUITE_P(
    Casos, CifraCasos,
    testing::Values(
        Caso{"vazio", u"", kChaveDigitos, u""},
        Caso{"um_caractere_usa_primeira_chave", u"C", kChaveDigitos, u"w"},
        Caso{"abc_usa_tres_primeiras", u"ABC", kChaveDigitos, u"ury"},
        Caso{"zero_com_zero_da_crase", u"0", u"0", u"`"},
        Caso{"nove_com_nove_da_r", u"9", u"9", u"r"},
        Caso{"chave_de_um_caractere", u"abc", u"\x0001", u"bcd"},
        Caso{"transborda_para_cima", Unidades({0xFFFF}), u"0", Unidades({0x002F})},
        Caso{"transborda_para_baixo", Unidades({0xFFEC}), u"4", u" "},
        // Positions 17, 32 and 33 take the key's 1st, 16th and 1st digits.
        Caso{"posicoes_17_32_33", std::u16string(40, u'A'), kChaveDigitos,
             u"uqwszvqxtryuqwsx" u"uqwszvqxtryuqwsx" u"uqwszvqx"}),
    [](const testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

TEST(Cifra, PosicoesDaChaveSeRepetem) {
  std::u16string cifrado = CriptografarTexto(std::u16string(40, u'A'), kChaveDigitos);
  EXPECT_EQ(cifrado[16], u'u');  // 17th, by '4'
  EXPECT_EQ(cifrado[31], u'x');  // 32nd, by '7'
  EXPECT_EQ(cifrado[32], u'u');  // 33rd, by '4' again
}

TEST(Cifra, DecifrarTextoNuncaCifradoDaMesmoTamanho) {
  // A space is 0x20: less '4' (0x34) it wraps to 0xFFEC, and less '0' (0x30) to 0xFFF0.
  std::u16string r = DescriptografarTexto(u"  ", kChaveDigitos);
  EXPECT_EQ(r, Unidades({0xFFEC, 0xFFF0}));
}

TEST(Cifra, CadaChamadaRecomecaAChave) {
  const auto primeira = CriptografarTexto(u"C", kChaveDigitos);
  // Four units would leave the key at its fifth digit, '9'; were that position kept, the next 'C'
  // would give '|' instead of 'w'.
  CriptografarTexto(u"XYZW", kChaveDigitos);
  EXPECT_EQ(CriptografarTexto(u"C", kChaveDigitos), primeira);
}

TEST(Cifra, ChaveVaziaComTextoERecusada) {
  EXPECT_THROW(CriptografarTexto(u"a", u""), std::invalid_argument);
  EXPECT_THROW(DescriptografarTexto(u"a", u""), std::invalid_argument);
  // With no text there is nothing to shift, so an empty key is accepted.
  EXPECT_EQ(CriptografarTexto(u"", u""), u"");
  EXPECT_EQ(DescriptografarTexto(u"", u""), u"");
}

TEST(Cifra, IdaEVoltaEmTextosAleatorios) {
  std::mt19937 gerador(20261215);
  // Bias towards the edges: U+0000, U+FFFF, surrogates.
  std::uniform_int_distribution<int> tipo(0, 4);
  std::uniform_int_distribution<int> qualquer(0, 0xFFFF);
  std::uniform_int_distribution<int> surrogate(0xD800, 0xDFFF);
  auto unidade = [&]() -> char16_t {
    // Of the five equally likely draws, 3 and 4 both fall to the default, so about two units in
    // five come from the whole range.
    switch (tipo(gerador)) {
      case 0: return 0x0000;
      case 1: return 0xFFFF;
      case 2: return static_cast<char16_t>(surrogate(gerador));
      default: return static_cast<char16_t>(qualquer(gerador));
    }
  };
  std::uniform_int_distribution<std::size_t> tamanho(0, 300);
  // Starts at 1 because an empty key with text throws.
  std::uniform_int_distribution<std::size_t> tamanhoChave(1, 40);
  for (int rodada = 0; rodada < 2000; ++rodada) {
    std::u16string texto(tamanho(gerador), u'\0');
    for (auto& c : texto) c = unidade();
    std::u16string chave(tamanhoChave(gerador), u'\0');
    for (auto& c : chave) c = unidade();
    auto cifrado = CriptografarTexto(texto, chave);
    ASSERT_EQ(cifrado.size(), texto.size());
    ASSERT_EQ(DescriptografarTexto(cifrado, chave), texto);
    // The opposite order holds too, since every UTF-16 unit is a possible cipher unit.
    ASSERT_EQ(CriptografarTexto(DescriptografarTexto(texto, chave), chave), texto);
  }
}

// A text shifted in pieces, the key going on from each to the next, is the
// text shifted whole; with the key laid out again and again too.
TEST(Cifra, EmPedacosIgualAInteiro) {
  const std::u16string chave = u"4062950731840627";
  std::u16string texto;
  for (int i = 0; i < 1000; ++i) texto += static_cast<char16_t>(0x20 + (i * 37) % 0xFFC0);
  const ChaveRepetida repetida(chave, 64);
  // Cuts of 16 and 17 sit at and just past the key length, 64 and 65 at and just past the number
  // given to repetida.
  for (std::size_t corte : {std::size_t{1}, std::size_t{7}, std::size_t{16}, std::size_t{17}, std::size_t{64},
                            std::size_t{65}, std::size_t{999}}) {
    std::u16string a = texto, b = texto, c = texto, d = texto;
    std::size_t pa = 0, pb = 0, pc = 0, pd = 0;
    for (std::size_t i = 0; i < texto.size(); i += corte) {
      const std::size_t n = std::min(corte, texto.size() - i);
      // Each call gets the position the last one returned: with a cut of 7 and 16 key units, that
      // goes 7, 14, 5.
      pa = CriptografarNoLugar(a.data() + i, n, chave, pa);
      pb = repetida.Criptografar(b.data() + i, n, pb);
      pc = DescriptografarNoLugar(c.data() + i, n, chave, pc);
      pd = repetida.Descriptografar(d.data() + i, n, pd);
    }
    EXPECT_EQ(a, CriptografarTexto(texto, chave)) << corte;
    EXPECT_EQ(b, a) << corte;
    EXPECT_EQ(c, DescriptografarTexto(texto, chave)) << corte;
    EXPECT_EQ(d, c) << corte;
    // 1000 units over a 16-unit key end at position 8.
    EXPECT_EQ(pa, texto.size() % chave.size());
    EXPECT_EQ(pb, pa);
  }
  EXPECT_THROW(ChaveRepetida(u"", 10), std::invalid_argument);
}

}  // namespace
}  // namespace drelvano
