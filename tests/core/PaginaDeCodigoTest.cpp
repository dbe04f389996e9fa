/*
 * Checks conversion between the bytes of a code page and UTF-16, and how the page is chosen. The
 * conversion tests get a converter from CriarConversor, run it through Ler and Escrever, and
 * compare the result and often the flag that says whether it was exact. UTF-8 puts U+FFFD for what
 * it cannot convert, while the one-byte pages write a look-alike or a question mark. Some tests
 * change the locale or the environment, which belong to the whole process, so they must not run
 * beside others in it.
 */
#include "PaginaDeCodigo.h"
#include "ArquivoTexto.h"
#include "VariavelDeAmbiente.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace drelvano {
namespace {

using namespace std::string_literals;

// Reads into a fresh string, so the result holds this call's text alone. A test that looks only at
// the text may leave exato null.
std::u16string Ler(ConversorDePagina& pagina, const std::string& bytes, bool* exato = nullptr) {
  std::u16string texto;
  bool e = pagina.Decodificar(bytes, texto);
  if (exato) *exato = e;
  return texto;
}

// The 8 characters of the prefix go in first and are cut off after the call, so a Codificar that
// cleared its output would fail in whichever test called it.
std::string Escrever(ConversorDePagina& pagina, std::u16string_view texto, bool* exato = nullptr) {
  std::string bytes = "prefixo:";  // appended to, never replaced
  bool e = pagina.Codificar(texto, bytes);
  if (exato) *exato = e;
  EXPECT_EQ(bytes.substr(0, 8), "prefixo:");
  return bytes.substr(8);
}

struct Caso {
  std::string bytes;
  std::u16string texto;
  bool exato;
};

TEST(PaginaUtf8, LeituraNuncaRecusaUmByte) {
  auto pagina = CriarConversor(65001);
  // F4 90 would start a value above U+10FFFF, so F4 stands alone as a broken start and the three
  // bytes after it are lone continuations: four U+FFFD. E2 82 is a good start cut short, so the
  // two bytes give one.
  const Caso casos[] = {
      {"", u"", true},
      {"abc", u"abc", true},
      {"a\0b"s, u"a\0b"s, true},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E9\u20AC\U0001F600", true},
      {"\xEF\xBB\xBF" "a", u"\uFEFFa", true},
      {"\xEF\xBF\xBF", u"\uFFFF", true},
      // One U+FFFD for each longest start of a sequence, the rest go on.
      {"a\xC3(", u"a\uFFFD(", false},
      {"\xE2\x82x", u"\uFFFDx", false},
      {"\xE2\x82", u"\uFFFD", false},
      {"\xC0\x80", u"\uFFFD\uFFFD", false},
      {"\xED\xA0\x80z", u"\uFFFD\uFFFD\uFFFDz", false},
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
      {"\xFF\xC3\xA9", u"\uFFFD\u00E9", false},
      {"\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD", false},
  };
  for (const auto& c : casos) {
    bool exato = !c.exato;
    EXPECT_EQ(Ler(*pagina, c.bytes, &exato), c.texto) << testing::PrintToString(c.bytes);
    EXPECT_EQ(exato, c.exato) << testing::PrintToString(c.bytes);
  }
}

TEST(PaginaUtf8, EscritaNuncaFalha) {
  auto pagina = CriarConversor(65001);
  const Caso casos[] = {
      {"", u"", true},
      {"a\0b"s, u"a\0b"s, true},
      {"\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBF", u"\u00E9\U0001F600\uFFFF", true},
      // Unpaired surrogates become U+FFFD.
      {"a\xEF\xBF\xBD", u"a\xD800", false},
      {"\xEF\xBF\xBD" "b", u"\xDC00" "b", false},
      {"\xEF\xBF\xBDz\xEF\xBF\xBD", u"\xD83Dz\xDE00", false},
      {"\xEF\xBF\xBD\xF0\x9F\x98\x80", u"\xD83D\xD83D\xDE00", false},
  };
  for (const auto& c : casos) {
    bool exato = !c.exato;
    EXPECT_EQ(Escrever(*pagina, c.texto, &exato), c.bytes) << testing::PrintToString(c.texto);
    EXPECT_EQ(exato, c.exato);
  }
}

TEST(PaginasDeUmByte, TodoByteVoltaIgual) {
  for (int numero : {1252, 28591, 1251, 437, 850, 28605}) {
    auto pagina = CriarConversor(numero);
    EXPECT_EQ(pagina->Numero(), numero);
    std::string todos;
    for (int b = 0; b < 256; ++b) todos += static_cast<char>(b);
    bool lidos = false, escritos = false;
    std::u16string texto = Ler(*pagina, todos, &lidos);
    EXPECT_EQ(texto.size(), 256u);
    EXPECT_EQ(Escrever(*pagina, texto, &escritos), todos) << numero;
    EXPECT_TRUE(lidos && escritos) << numero;
  }
}

// The one list of supported pages and each system's converter agree:
// every page listed is one the system can convert, and reads each byte.
TEST(PaginasDeUmByte, TodaPaginaDaListaExisteNoSistema) {
  // A page added to the list or taken out must change this count too. ASSERT stops the test before
  // front() could touch an empty list.
  ASSERT_EQ(PaginasSuportadas().size(), 28u);
  EXPECT_EQ(PaginasSuportadas().front().numero, 65001);
  for (const PaginaSuportada& suportada : PaginasSuportadas()) {
    const int numero = suportada.numero;
    std::shared_ptr<ConversorDePagina> pagina;
    try {
      pagina = CriarConversor(numero);
    } catch (const ErroDePaginaDeCodigo& e) {
      ADD_FAILURE() << numero << ": " << e.what();
      continue;
    }
    EXPECT_EQ(pagina->Numero(), numero);
    bool lidos = false;
    EXPECT_EQ(Ler(*pagina, "A\r\n", &lidos), u"A\r\n") << numero;
  }
}

TEST(Pagina1252, BytesIndefinidosDaoUnidadesDoMesmoValor) {
  auto pagina = CriarConversor(1252);
  EXPECT_EQ(Ler(*pagina, "\x81\x8D\x8F\x90\x9D"), u"\u0081\u008D\u008F\u0090\u009D");
  EXPECT_EQ(Ler(*pagina, "\x80\x89\xE9"), u"\u20AC\u2030\u00E9");
  EXPECT_EQ(Escrever(*pagina, u"\u0081\u008D\u008F\u0090\u009D\u20AC"), "\x81\x8D\x8F\x90\x9D\x80");
}

TEST(Pagina1252, OQueNaoCabeViraParecidoOuInterrogacao) {
  auto pagina = CriarConversor(1252);
  const Caso casos[] = {
      {"-", u"\u2010", false},          // hyphen: a look-alike
      {"AaLc", u"\u0100\u0101\u0141\u0107", false},  // letters without their marks
      {"?", u"\u0091", false},          // what an enciphered "a" becomes
      {"???", u"\u0092\u009C\u4E2D", false},
      {"?", u"\u0391", false},          // no look-alike
      {"?", u"\xD800", false},          // unpaired surrogate
      {"?", u"\U0001F600", false},      // one character, one byte
      {"a?b", u"a\xDC00" "b", false},
  };
  for (const auto& c : casos) {
    // The flag starts true so that the call has to clear it. The table's own flag is not read: no
    // row fits the page exactly.
    bool exato = true;
    EXPECT_EQ(Escrever(*pagina, c.texto, &exato), c.bytes) << testing::PrintToString(c.texto);
    EXPECT_FALSE(exato);
  }
}

// The look-alike written is the same under every locale of the process, so
// the window (which sets the locale) and the command line (which does not)
// write the same bytes.
TEST(Pagina1252, ParecidoNaoDependeDoLocalDoProcesso) {
  // Unit by unit: U+0100, U+0141 and U+0107 lose their marks, U+2010 becomes a plain hyphen,
  // U+0391 has no look-alike, U+00E9 is in the page as E9, and U+FFFC gives a question mark.
  const std::u16string texto = u"\u0100\u0141\u0107\u2010\u0391\u00E9\uFFFC";
  const std::string esperado = "ALc-?\xE9?";
  for (const char* local : {"C", "C.UTF-8", "pt_BR.UTF-8", "en_US.UTF-8", "pt_BR.ISO-8859-1"}) {
    // setlocale returns null for a locale it cannot find and leaves the current one in place, so
    // going on would only test the previous locale again.
    if (!std::setlocale(LC_ALL, local)) continue;  // not installed here
    EXPECT_EQ(Escrever(*CriarConversor(1252), texto), esperado) << local;
  }
  // A program starts in the C locale; putting it back keeps the last one tried from reaching later
  // tests.
  std::setlocale(LC_ALL, "C");
}

TEST(PaginasDeUmByte, SubstitutoNuncaEhControle) {
  for (int numero : {1252, 28591, 437, 1251}) {
    auto pagina = CriarConversor(numero);
    // The counter is wider than char16_t, which would wrap from FFFF to 0 and never end the loop.
    // The range takes in lone surrogates, which must give one byte as well.
    for (std::uint32_t u = 0; u < 0x10000; ++u) {
      std::u16string texto(1, static_cast<char16_t>(u));
      bool exato = true;
      std::string bytes = Escrever(*pagina, texto, &exato);
      ASSERT_EQ(bytes.size(), 1u);
      if (exato) {
        EXPECT_EQ(Ler(*pagina, bytes), texto) << numero << " U+" << std::hex << u;
        continue;
      }
      // The rule is about the unit the byte reads back as, not the byte itself: on page 1252 byte
      // 80 reads as U+20AC and passes, while 81 reads as U+0081 and would not.
      char16_t lido = Ler(*pagina, bytes)[0];
      EXPECT_TRUE(lido >= 0x20 && lido != 0x7F && !(lido >= 0x80 && lido <= 0x9F))
          << numero << " U+" << std::hex << u << " -> byte " << static_cast<int>(static_cast<unsigned char>(bytes[0]));
    }
  }
}

TEST(CriarConversor, NumeroDesconhecidoNomeiaAConfiguracao) {
  for (int numero : {0, 1, 932, 12345}) {
    try {
      CriarConversor(numero);
      ADD_FAILURE() << numero << " foi aceito";
    } catch (const ErroDePaginaDeCodigo& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find("PaginaDeCodigo"), std::string::npos) << msg;
      EXPECT_NE(msg.find(std::to_string(numero)), std::string::npos) << msg;
    }
  }
}

TEST(AmbienteDeTexto, PaginaDaConfiguracao) {
  EXPECT_EQ(AmbienteDeTexto::DaPagina(28591, {}).Pagina()->Numero(), 28591);
  EXPECT_EQ(AmbienteDeTexto::DaPagina(std::nullopt, {}).Pagina()->Numero(), PaginaDeCodigoDoLocal());
  // An unknown page does not throw here; the error waits until Pagina() is called, and the stream
  // flags can still be read.
  const AmbienteDeTexto desconhecida = AmbienteDeTexto::DaPagina(4242, {true, false});
  EXPECT_TRUE(desconhecida.Fluxos().entrada);
  EXPECT_FALSE(desconhecida.Fluxos().saida);
  const AmbienteDeTexto invalida = AmbienteDeTexto::ComPaginaInvalida("A configuração PaginaDeCodigo não é um número.", {});
  // Each object is asked twice, with the other in between, so an error reported once and then
  // forgotten would show.
  for (const AmbienteDeTexto* a : {&desconhecida, &invalida, &desconhecida, &invalida}) {
    try {
      a->Pagina();  // every command, not only the first
      ADD_FAILURE() << "aceitou";
    } catch (const ErroDePaginaDeCodigo& e) {
      EXPECT_NE(std::string(e.what()).find("PaginaDeCodigo"), std::string::npos) << e.what();
    }
  }
}

using Ambiente = teste::VariavelDeAmbiente;

#ifndef _WIN32
// The C library's locale: POSIX only (on Windows the page is GetACP()).
TEST(PaginaDeCodigoDoLocal, Utf8Ou1252) {
  Ambiente lcCtype("LC_CTYPE", nullptr);
  Ambiente lang("LANG", nullptr);
  struct {
    const char* local;
    int pagina;
  } casos[] = {
      {"C.UTF-8", 65001},
      {"C", 1252},
      {"POSIX", 1252},
      {"pt_BR.UTF-8", 65001},       // installed or not, the name says UTF-8
      {"pt_BR.utf8@nada", 65001},
      {"pt_BR.ISO-8859-1", 1252},
  };
  for (const auto& c : casos) {
    Ambiente lcAll("LC_ALL", c.local);
    EXPECT_EQ(PaginaDeCodigoDoLocal(), c.pagina) << c.local;
  }
  Ambiente lcAll("LC_ALL", nullptr);
  // With LC_ALL and LC_CTYPE out of the way LANG decides, and the UTF-8 in its name has to be
  // enough, since xx_YY is no real locale.
  Ambiente soLang("LANG", "xx_YY.UTF-8");
  EXPECT_EQ(PaginaDeCodigoDoLocal(), 65001);
}
#endif

}  // namespace
}  // namespace drelvano
