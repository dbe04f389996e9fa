/*
 * Checks how an audit amount goes from enciphered text to the value shown to the user. The first
 * tests call the pure functions directly: text to 32-bit integer, integer taken as hundredths and
 * formatted, and the test of the eight-unit line. The Comando tests then run the whole chain on
 * real files: the first line is read, deciphered with the key, converted and shown as one value or
 * one warning. Notices go to a recorder, and the complete list is compared, so an extra, missing
 * or reordered notice fails as well. One table of examples feeds both the conversion and the
 * formatting tests, which keeps the two in step.
 */
#include "AmbienteDeTeste.h"
#include "ArquivoTexto.h"
#include "Arquivos.h"
#include "Auditoria.h"
#include "AvisosGravados.h"
#include "Cifra.h"
#include "PaginaDeCodigo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace drelvano {
namespace {

using teste::AvisosGravados;
using Tipo = AvisosGravados::Tipo;

constexpr Separadores kVirgula{u',', u'.'};  // decimal ",", thousands "."
constexpr Separadores kPonto{u'.', u','};

// A text for failure messages: ASCII as it is, every other unit as \uXXXX.
std::string Legivel(std::u16string_view s) {
  std::string r;
  for (char16_t c : s) {
    if (c >= 0x20 && c < 0x7F) {
      r.push_back(static_cast<char>(c));
    } else {
      // Six characters for the escape and one for the terminator: a 16-bit unit never needs more
      // than four hex digits, so eight bytes are enough.
      char u[8];
      std::snprintf(u, sizeof u, "\\u%04X", static_cast<unsigned>(c));
      r += u;
    }
  }
  return r;
}

// --- Integer conversion and output form ---------------------------------

struct Exemplo {
  // Owns its text with an explicit length, so that a row can hold U+0000 in the middle. Those rows
  // split the literal after \0 because "\04567" would be read as the octal escape \045 followed by
  // "67".
  std::u16string texto;
  // Counts hundredths: 12345 is shown as 123,45. Empty means that the text must be refused, and
  // then mostrado is null and must not be read.
  std::optional<std::int32_t> inteiro;
  const char16_t* mostrado;  // with "," as decimal and "." as thousands; null when no value
};

// The amount texts of the command, from conversion to the shown text.
const Exemplo kExemplos[] = {
    {u"00012345", 12345, u"123,45"},
    {u"12345678", 12345678, u"123.456,78"},
    {u"99999999", 99999999, u"999.999,99"},
    {u"00000005", 5, u"0,05"},
    {u"00000000", 0, u"0,00"},
    {u"-0001234", -1234, u"-12,34"},
    {u"-0000005", -5, u"-0,05"},
    {u"+1000000", 1000000, u"10.000,00"},
    {u"   12345", 12345, u"123,45"},
    {u"$00000FF", 255, u"2,55"},
    {u"0X0000ff", 255, u"2,55"},
    {u"x00000fF", 255, u"2,55"},
    {u"0x000100", 256, u"2,56"},
    {u"X0000010", 16, u"0,16"},
    {u"$FFFFFFF", 268435455, u"2.684.354,55"},   // the largest in eight characters
    {u"-$FFFFFF", -16777215, u"-167.772,15"},    // the smallest in eight characters
    {u"-9999999", -9999999, u"-99.999,99"},
    {std::u16string(u"123\0" u"4567", 8), 123, u"1,23"},
    {std::u16string(u"\0" u"1234567", 8), std::nullopt, nullptr},
    // No integer: the command shows a warning, not a value.
    {u"12345   ", std::nullopt, nullptr},
    {u"\t1234567", std::nullopt, nullptr},
    {u"12AB5678", std::nullopt, nullptr},
    {u"- 123456", std::nullopt, nullptr},
    {u"        ", std::nullopt, nullptr},
    {u"", std::nullopt, nullptr},
    {u"+", std::nullopt, nullptr},
    {u"-", std::nullopt, nullptr},
    {u"$", std::nullopt, nullptr},
    {u"0x", std::nullopt, nullptr},
    {u"-0X", std::nullopt, nullptr},
    {u"--123456", std::nullopt, nullptr},
    {u"+-123456", std::nullopt, nullptr},
    {u"1234567-", std::nullopt, nullptr},
    {u"$-123456", std::nullopt, nullptr},
    {u"00x12345", std::nullopt, nullptr},
    {u"0$123456", std::nullopt, nullptr},
    {u"$0x12345", std::nullopt, nullptr},
    {u"1234G678", std::nullopt, nullptr},
    {u"$1234G67", std::nullopt, nullptr},
    {u"1234\u00a05678", std::nullopt, nullptr},
    {u"\uff11\uff12\uff13", std::nullopt, nullptr},  // full-width digits
    {u"\u0661\u0662\u0663", std::nullopt, nullptr},  // Arabic-Indic digits
    {u"\uff04FF", std::nullopt, nullptr},             // full-width "$"
};

TEST(ConverterInteiro, ExemplosDoValor) {
  // The rows fix the grammar: leading blanks, one optional sign, an optional $, x or 0x prefix,
  // then digits. A U+0000 after digits ends the number, so "123", U+0000, "4567" gives 123, while
  // trailing blanks or a sign after the prefix refuse the text.
  for (const Exemplo& e : kExemplos)
    EXPECT_EQ(ConverterInteiro(e.texto), e.inteiro) << Legivel(e.texto);
}

TEST(ConverterInteiro, LimitesDe32BitsSemEstouro) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(ConverterInteiro(u"2147483647"), kMax);
  EXPECT_EQ(ConverterInteiro(u"-2147483648"), kMin);
  // Hex digits are a magnitude and not a bit pattern: $80000000 is refused further down instead of
  // becoming negative, while -0x80000000 is exactly the minimum and is accepted.
  EXPECT_EQ(ConverterInteiro(u"$7FFFFFFF"), kMax);
  EXPECT_EQ(ConverterInteiro(u"-0x80000000"), kMin);
  EXPECT_EQ(ConverterInteiro(u"2147483648"), std::nullopt);
  EXPECT_EQ(ConverterInteiro(u"-2147483649"), std::nullopt);
  EXPECT_EQ(ConverterInteiro(u"$80000000"), std::nullopt);
  // Too long even for 64 bits, so overflow has to be noticed while digits are still being added.
  // In the hex text below, an accumulator that wrapped would end in FFF1, which as a signed number
  // is -15 and would look like a valid result.
  EXPECT_EQ(ConverterInteiro(u"99999999999999999999999999"), std::nullopt);
  EXPECT_EQ(ConverterInteiro(u"$FFFFFFFFFFFFFFFFFFFFFFFF1"), std::nullopt);
  // The number of digits is no limit in itself: leading zeros add nothing to the value, so this
  // long text is still -1.
  EXPECT_EQ(ConverterInteiro(u"  -0000000000000000000000000000001"), -1);
  EXPECT_EQ(ConverterInteiro(u"-0"), 0);
}

TEST(FormatarValor, ExemplosComOsDoisParesDeSeparadores) {
  for (const Exemplo& e : kExemplos) {
    // Refused rows have a null mostrado, and building a std::u16string from a null pointer is
    // undefined behaviour.
    if (!e.inteiro) continue;
    ValorFixo valor = ValorFixo::DeCentesimos(*e.inteiro);
    // ValorFixo counts ten-thousandths, so one hundredth is 100 of them. The operand is widened
    // first because 268435455 * 100 does not fit in 32 bits.
    EXPECT_EQ(valor.DezMilesimos(), std::int64_t{*e.inteiro} * 100);
    std::u16string esperado = e.mostrado;
    EXPECT_EQ(FormatarValor(valor, kVirgula), esperado) << Legivel(e.texto);
    // Exchanges both separators in a single pass, turning "123.456,78" into "123,456.78". Two
    // replacements one after the other would merge them into the same character.
    for (char16_t& c : esperado) c = c == u',' ? u'.' : c == u'.' ? u',' : c;
    EXPECT_EQ(FormatarValor(valor, kPonto), esperado) << Legivel(e.texto);
  }
}

TEST(FormatarValor, SeparadoresQuaisquerEExtremos) {
  // The thousands separator need not be ASCII: 123456789 hundredths are grouped here with U+202F,
  // a narrow no-break space.
  EXPECT_EQ(FormatarValor(ValorFixo::DeCentesimos(123456789), {u',', u'\u202f'}),
            u"1\u202f234\u202f567,89");
  EXPECT_EQ(FormatarValor(ValorFixo::DeCentesimos(std::numeric_limits<std::int32_t>::max()), kVirgula),
            u"21.474.836,47");
  EXPECT_EQ(FormatarValor(ValorFixo::DeCentesimos(std::numeric_limits<std::int32_t>::min()), kVirgula),
            u"-21.474.836,48");
  EXPECT_EQ(FormatarValor(ValorFixo::DeCentesimos(-99999), kVirgula), u"-999,99");
  EXPECT_EQ(FormatarValor(ValorFixo::DeCentesimos(100000), kVirgula), u"1.000,00");
  // The maximum is 922337203685477.5807, which rounds to .58. Adding half a hundredth to the raw
  // 64-bit count before dividing would overflow here, and so would negating the minimum in the
  // next check.
  EXPECT_EQ(FormatarValor(ValorFixo::DeDezMilesimos(std::numeric_limits<std::int64_t>::max()), kPonto),
            u"922,337,203,685,477.58");
  EXPECT_EQ(FormatarValor(ValorFixo::DeDezMilesimos(std::numeric_limits<std::int64_t>::min()), kPonto),
            u"-922,337,203,685,477.58");
}

// Half a hundredth is 50 ten-thousandths: 49 disappears and 50 becomes 0,01, with the same rule
// for negatives. A negative that rounds to zero loses its sign, so -49 gives "0,00". 9999950 is
// 999.995 and carries into a new group, so rounding has to come before the thousands are
// separated.
TEST(FormatarValor, DigitosAlemDosCentesimosArredondamParaLongeDoZero) {
  EXPECT_EQ(FormatarValor(ValorFixo::DeDezMilesimos(49), kVirgula), u"0,00");
  EXPECT_EQ(FormatarValor(ValorFixo::DeDezMilesimos(50), kVirgula), u"0,01");
  EXPECT_EQ(FormatarValor(ValorFixo::DeDezMilesimos(-49), kVirgula), u"0,00");
  EXPECT_EQ(FormatarValor(ValorFixo::DeDezMilesimos(-50), kVirgula), u"-0,01");
  EXPECT_EQ(FormatarValor(ValorFixo::DeDezMilesimos(9999950), kVirgula), u"1.000,00");
}

TEST(LinhaDeAuditoriaAceita, OitoUnidadesComUmaAcimaDoBranco) {
  EXPECT_TRUE(LinhaDeAuditoriaAceita(u"ABCDEFGH"));
  EXPECT_TRUE(LinhaDeAuditoriaAceita(u"  ABCD  "));
  // Three tabs, one "!" and four tabs: a single unit above U+0020 is enough, wherever it stands.
  EXPECT_TRUE(LinhaDeAuditoriaAceita(u"\t\t\t!\t\t\t\t"));
  EXPECT_TRUE(LinhaDeAuditoriaAceita(u"\U0001F600ABCDEF"));  // a pair is two units
  EXPECT_FALSE(LinhaDeAuditoriaAceita(u""));
  EXPECT_FALSE(LinhaDeAuditoriaAceita(u"ABCDEFG"));
  EXPECT_FALSE(LinhaDeAuditoriaAceita(u"ABCDEFGHI"));
  EXPECT_FALSE(LinhaDeAuditoriaAceita(u"        "));
  EXPECT_FALSE(LinhaDeAuditoriaAceita(u"\t\t\t\t\t\t\t\t"));
  // Built with a count because a literal of U+0000 units would be taken as an empty text, and the
  // check would then pass for its length alone.
  EXPECT_FALSE(LinhaDeAuditoriaAceita(std::u16string(8, u'\0')));
  // Seven control units and a blank: the length is right, but no unit is above U+0020.
  EXPECT_FALSE(LinhaDeAuditoriaAceita(u"\x1f\x01\x02\x03\x04\x05\x06 "));
}

// --- The command on files ------------------------------------------------

const std::u16string kChave = u"8102733591026380";

// Gives each test its own folder to work in and the steps of a run: EscreverAuditoria enciphers an
// amount into a file, Rodar runs the command on it and returns what was recorded, and Aviso and
// Valor build the complete list expected in return.
class Comando : public teste::ComPasta {
 protected:
  std::u16string Caminho(const std::string& nome) const { return (pasta_ / nome).u16string(); }

  // Writes the bytes as they are.
  std::u16string EscreverBytes(const std::string& nome, const std::string& bytes) const {
    teste::Gravar(pasta_ / nome, bytes);
    return Caminho(nome);
  }

  // The bytes of a text whose units are all ASCII, the same in every code page.
  static std::string Ascii(std::u16string_view texto) {
    std::string r;
    for (char16_t c : texto) {
      // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
      // returns a value. The unit is still narrowed and appended, but the test is already marked
      // as failed.
      EXPECT_LT(c, 0x80) << "not ASCII: " << static_cast<unsigned>(c);
      r.push_back(static_cast<char>(c));
    }
    return r;
  }

  // An audit file whose first line is the amount text enciphered with the key.
  std::u16string EscreverAuditoria(const std::string& nome, std::u16string_view montante,
                                   const std::string& depois = "\r\n",
                                   std::u16string_view chave = kChave) const {
    // Only the amount is enciphered. The text in depois follows as plain bytes, so a test can
    // choose the line ending or make the first line longer than the amount.
    return EscreverBytes(nome, Ascii(CriptografarTexto(montante, chave)) + depois);
  }

  std::vector<AvisosGravados::Registro> Rodar(std::u16string_view caminho, Separadores s = kVirgula,
                                              std::u16string_view chave = kChave) {
    // A new recorder for each run, so the returned list holds the notices of this call alone.
    AvisosGravados avisos;
    MostrarValorAuditoria(caminho, chave, ambiente_, avisos, s);
    return avisos.registros;
  }

  // Code page 65001 is UTF-8: ASCII units take one byte and higher ones several, a difference that
  // the test on units against bytes depends on.
  AmbienteDeTexto ambiente_ = teste::AmbienteCom(65001);

  static std::vector<AvisosGravados::Registro> Aviso(std::u16string_view texto) {
    // A list of exactly one record: the comparison also fails if the command adds a focus request
    // or a second box.
    return {{Tipo::Aviso, std::u16string(texto)}};
  }
  static std::vector<AvisosGravados::Registro> Valor(std::u16string_view texto) {
    return {{Tipo::Informacao, u"Valor: " + std::u16string(texto)}};
  }
};

TEST_F(Comando, SemArquivoAvisaEPedeOFoco) {
  // Unlike the other failures, a missing file gives two records, and their order counts: first the
  // warning, then the focus request with an empty text.
  const std::vector<AvisosGravados::Registro> esperado = {
      {Tipo::Aviso, u"Arquivo não encontrado."}, {Tipo::Foco, u""}};
  // This file has to exist for the malformed paths below to prove anything: a path cut at its
  // U+0000 would find a.txt and show 123,45 instead of the warning.
  EscreverAuditoria("a.txt", u"00012345");
  std::filesystem::create_directory(pasta_ / "pasta");
#ifndef _WIN32  // links: POSIX only
  std::filesystem::create_directory_symlink(pasta_ / "pasta", pasta_ / "elo-pasta");
  // The target is never created, so the link exists while the file it names does not.
  std::filesystem::create_symlink(pasta_ / "sumiu", pasta_ / "elo-quebrado");
#endif

  const std::u16string caminhos[] = {
      Caminho("falta.txt"),
      Caminho("sem/pasta/a.txt"),
      Caminho("a.txt/x"),
      Caminho("pasta"),
      Caminho("pasta") + u"/",
#ifndef _WIN32
      Caminho("elo-pasta"),
      Caminho("elo-quebrado"),
#endif
      u"",
      Caminho("a.txt") + std::u16string(1, u'\0'),  // malformed: U+0000
      Caminho("a") + u"\xD800.txt",                  // malformed: lone surrogate
  };
  for (const std::u16string& c : caminhos) EXPECT_EQ(Rodar(c), esperado) << Legivel(c);
}

#ifndef _WIN32  // links: POSIX only
TEST_F(Comando, EloParaArquivoEhSeguido) {
  EscreverAuditoria("a.txt", u"00012345");
  std::filesystem::create_symlink(pasta_ / "a.txt", pasta_ / "elo");
  EXPECT_EQ(Rodar(Caminho("elo")), Valor(u"123,45"));
}
#endif

TEST_F(Comando, PrimeiraLinhaForaDoPadrao) {
  // Most cases put this valid line after the bad start. A command that skipped the bad line and
  // went on searching would show 123,45 and fail the comparison.
  const std::string valida = Ascii(CriptografarTexto(u"00012345", kChave));
  const std::string cifrada7 = Ascii(CriptografarTexto(u"0001234", kChave));
  const std::string cifrada9 = Ascii(CriptografarTexto(u"000123456", kChave));
  const struct {
    const char* nome;
    std::string bytes;
  } casos[] = {
      {"vazio", ""},
      {"quebra-crlf-no-inicio", "\r\n" + valida + "\r\n"},
      {"quebra-lf-no-inicio", "\n" + valida},
      {"ctrl-z-no-inicio", "\x1a" + valida + "\r\n"},
      {"sete-e-depois-oito", cifrada7 + "\r\n" + valida + "\r\n"},
      {"nove-e-depois-oito", cifrada9 + "\r\n" + valida + "\r\n"},
      {"oito-brancos", "        \r\n" + valida},
      {"oito-tabulacoes", "\t\t\t\t\t\t\t\t\r\n" + valida},
      {"oito-abaixo-do-branco", std::string("\x01\x02\x03\x04\x05\x06\x07\x1f", 8)},
  };
  for (const auto& c : casos)
    EXPECT_EQ(Rodar(EscreverBytes(c.nome, c.bytes)), Aviso(kAvisoLinhaForaDoPadrao)) << c.nome;
}

TEST_F(Comando, MontanteQueNaoEhInteiroAvisaSemValor) {
  // Each amount has eight units, so it is not refused for its length: the deciphered text is what
  // fails to be an integer. The user gets the same warning as for a malformed line.
  const std::u16string montantes[] = {u"12AB5678", u"12345   ", u"\t1234567", u"- 123456",
                                      u"        ", u"      +$", std::u16string(8, u'\0')};
  int i = 0;
  for (const std::u16string& m : montantes) {
    std::string nome = "m";
    nome += std::to_string(i++);
    std::u16string caminho = EscreverAuditoria(nome, m);
    EXPECT_EQ(Rodar(caminho), Aviso(kAvisoLinhaForaDoPadrao)) << Legivel(m);
  }
  // Blanks at the ends of the line are cipher text: with this key they
  // decipher to no digit, so the amount is no integer.
  EXPECT_EQ(Rodar(EscreverBytes("brancos", " abcdef \r\n")), Aviso(kAvisoLinhaForaDoPadrao));
}

TEST_F(Comando, BrancosDaLinhaSaoDecifradosComOResto) {
  // A key whose first and last units turn a blank of the line into "1".
  std::u16string chave = kChave.substr(0, 8);
  // 0x20 - 0x31 is -17, which wraps to 0xFFEF in 16 bits; adding that to "1" wraps back to 0x20, a
  // blank. The key has eight units, so positions 0 and 7 fall on the first and last units of the
  // amount, both "1". Trimming the line would leave six units and the value would be lost.
  chave[0] = chave[7] = static_cast<char16_t>(u' ' - u'1');
  const std::u16string cifrada = CriptografarTexto(u"12345671", chave);
  ASSERT_EQ(cifrada.front(), u' ');
  ASSERT_EQ(cifrada.back(), u' ');
  std::u16string caminho = EscreverBytes("a.txt", Ascii(cifrada) + "\r\n");
  EXPECT_EQ(Rodar(caminho, kVirgula, chave), Valor(u"123.456,71"));
}

TEST_F(Comando, UmaSoCaixaComOValor) {
  // The cases also vary how the first line ends: CRLF, LF, the end of the file or the byte 0x1A.
  // If 0x1A counted as part of the line, that line would have nine units and be refused.
  const struct {
    std::u16string montante;
    std::string depois;
    Separadores separadores;
    const char16_t* mostrado;
  } casos[] = {
      {u"00012345", "\r\n", kVirgula, u"123,45"},
      {u"12345678", "\r\n", kVirgula, u"123.456,78"},
      {u"12345678", "\r\n", kPonto, u"123,456.78"},
      {u"-0000005", "", kVirgula, u"-0,05"},
      {u"-0000005", "\n", kPonto, u"-0.05"},
      {u"00000000", "\r\n", kVirgula, u"0,00"},
      {u"   12345", "\r\n", kVirgula, u"123,45"},
      {u"$FFFFFFF", "\r\n", kVirgula, u"2.684.354,55"},
      {u"-$FFFFFF", "\r\n", kPonto, u"-167,772.15"},
      {u"$00000FF", "\x1a", kVirgula, u"2,55"},
      {std::u16string(u"123\0" u"4567", 8), "\r\n", kVirgula, u"1,23"},
      // Only the first line is read; what follows does not matter.
      {u"99999999", "\r\nqualquer coisa\r\n\xff\xfe", kVirgula, u"999.999,99"},
  };
  int i = 0;
  for (const auto& c : casos) {
    std::string nome = "v";
    nome += std::to_string(i++);
    std::u16string caminho = EscreverAuditoria(nome, c.montante, c.depois);
    EXPECT_EQ(Rodar(caminho, c.separadores), Valor(c.mostrado)) << Legivel(c.montante);
  }
}

TEST_F(Comando, OitoUnidadesDepoisDaPaginaDeCodigoNaoOitoBytes) {
  // The letters of this amount encipher to units above 0x7F, which the Ascii helper cannot write.
  // The file is therefore written through ArquivoTexto in the same code page that the command
  // reads with.
  const std::u16string cifrada = CriptografarTexto(u"0X0000ff", kChave);
  {
    ArquivoTexto f(ambiente_);
    f.AbrirEscrita(Caminho("a.txt"));
    f.EscreverPedaco(cifrada, true);
    // Closed before the command runs, since a file still held by a writer is answered with the
    // read warning.
    f.Fechar();
  }
  // Eight one-byte units and a CRLF would make ten bytes, so a larger file proves that some unit
  // took more than one. Counting bytes instead of units would refuse this line.
  ASSERT_GT(teste::Conteudo(pasta_ / "a.txt").size(), 10u);  // 8 units, more bytes
  EXPECT_EQ(Rodar(Caminho("a.txt")), Valor(u"2,55"));
}

TEST_F(Comando, PaginaDeCodigoInutilizavelNaoViraErroDeLeitura) {
  std::u16string caminho = EscreverAuditoria("a.txt", u"00012345");
  AvisosGravados avisos;
  // Called directly instead of through Rodar, which would use the good environment and lose the
  // recorder when the exception leaves it. The exception must reach the caller with no notice
  // recorded before it.
  EXPECT_THROW(MostrarValorAuditoria(caminho, kChave, AmbienteDeTexto::DaPagina(4242, {}), avisos, kVirgula),
               ErroDePaginaDeCodigo);
  EXPECT_TRUE(avisos.registros.empty());
  // The same file with a usable code page gives its value, so the failure above came from the page
  // and not from the file.
  EXPECT_EQ(Rodar(caminho), Valor(u"123,45"));
}

TEST_F(Comando, ArquivoPresoPorUmEscritorNaoEhLido) {
  std::u16string caminho = EscreverAuditoria("a.txt", u"00012345");
#ifdef _WIN32
  // Held open for writing, shared with nobody.
  HANDLE h = ::CreateFileW((pasta_ / "a.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Rodar(caminho), Aviso(kAvisoErroAoLer));
  ::CloseHandle(h);
#else
  // A writer of the program holds an exclusive lock on the file it writes.
  int fd = ::open((pasta_ / "a.txt").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // A flock lock belongs to the open file description, so it also conflicts with a second open in
  // this same process. No other process is needed to play the writer.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  EXPECT_EQ(Rodar(caminho), Aviso(kAvisoErroAoLer));
  ::close(fd);
#endif
  // With the handle closed the lock is gone, and the unchanged file is read normally.
  EXPECT_EQ(Rodar(caminho), Valor(u"123,45"));
}

TEST_F(Comando, CaminhoLongoDemaisParaAbrirExisteMasNaoEhLido) {
  // A file that exists at a path of 260 code units, one more than a text
  // file is opened with.
  std::filesystem::path pasta = pasta_;
  while (pasta.u16string().size() < 200) pasta /= std::string(40, 'd');
  std::filesystem::create_directories(pasta);
  // The extra 1 is the separator between folder and file name; without it the path would have 261
  // units.
  const std::size_t resta = 260 - pasta.u16string().size() - 1;
  std::filesystem::path arquivo = pasta / std::string(resta, 'f');
  ASSERT_EQ(arquivo.u16string().size(), 260u);
  teste::Gravar(arquivo, Ascii(CriptografarTexto(u"00012345", kChave)));
  // Makes sure that the warning below comes from opening the file. If the path were taken as
  // missing, the command would report that instead and ask for the focus.
  ASSERT_TRUE(ExisteArquivo(arquivo.u16string()));
  EXPECT_EQ(Rodar(arquivo.u16string()), Aviso(kAvisoErroAoLer));
}

// Only as much of the first line is read as decides it: an endless line is
// refused at once, and a FIFO without a writer cannot be read.
TEST_F(Comando, PrimeiraLinhaSemFimOuFifoRecusadasLogo) {
#ifndef _WIN32  // devices and FIFOs: POSIX only
  // This device never delivers a line ending, so a reader that looked for the end of the line
  // before judging it would hang here rather than fail a comparison.
  EXPECT_EQ(Rodar(u"/dev/zero"), Aviso(kAvisoLinhaForaDoPadrao));
  // An ordinary blocking open of a FIFO for reading waits until a writer appears. None ever does
  // here, so the command has to give up without waiting.
  ASSERT_EQ(::mkfifo((pasta_ / "p").c_str(), 0644), 0);
  EXPECT_EQ(Rodar(Caminho("p")), Aviso(kAvisoErroAoLer));
#endif
  // Eight units, then more of the same line: nine.
  EscreverAuditoria("nove.txt", u"00012345", "0\r\n");
  // The first eight units alone are a valid cipher text for 123,45. The reader has to look one
  // unit further before accepting the line, or the appended "0" would go unnoticed.
  EXPECT_EQ(Rodar(Caminho("nove.txt")), Aviso(kAvisoLinhaForaDoPadrao));
}

TEST_F(Comando, FalhaAoLerAPrimeiraLinha) {
  // Opens as a file and fails on the first read (the page at address 0 is
  // never mapped).
  const std::u16string memoria = u"/proc/self/mem";
  // Skipped where the system has no /proc. Here the failure comes after a successful open, a
  // different path from the locked file, yet the user must see the same warning.
  if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
  EXPECT_EQ(Rodar(memoria), Aviso(kAvisoErroAoLer));
}

}  // namespace
}  // namespace drelvano
