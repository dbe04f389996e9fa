/*
 * Checks which decimal and thousands separators are used. SeparadoresDe turns two strings into one
 * UTF-16 unit each, and SeparadoresDoLocal finds the pair for the user, from the regional settings
 * on Windows and from the environment elsewhere. The Windows test takes its expected values from
 * SeparadoresDe, so it relies on the table test of that function.
 */
#include "SeparadoresDoLocal.h"
#include "VariavelDeAmbiente.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <locale.h>
#endif

namespace drelvano {
namespace {

using teste::VariavelDeAmbiente;

TEST(SeparadoresDe, UmaUnidadeCadaOuARegraDoLocaleC) {
  // A decimal that is not exactly one unit becomes a point. A thousands separator that is not
  // becomes whichever of point and comma the decimal did not take: a comma with "ab" gives comma
  // and point.
  const struct {
    std::u16string_view decimal;
    std::u16string_view milhar;
    char16_t decimalEsperado;
    char16_t milharEsperado;
  } casos[] = {
      {u".", u",", u'.', u','},            // en_US
      {u",", u".", u',', u'.'},            // pt_BR, de_DE
      {u",", u"\u202F", u',', u'\u202F'},  // fr_FR
      {u".", u"", u'.', u','},             // C, POSIX: no thousands separator
      {u",", u"", u',', u'.'},
      {u",", u"ab", u',', u'.'},
      {u"", u"", u'.', u','},
      {u"\U0001D11E", u"", u'.', u','},  // two code units are not one
  };
  for (const auto& c : casos) {
    const Separadores s = SeparadoresDe(c.decimal, c.milhar);
    EXPECT_EQ(s.decimal, c.decimalEsperado) << static_cast<int>(c.decimalEsperado);
    EXPECT_EQ(s.milhar, c.milharEsperado) << static_cast<int>(c.milharEsperado);
  }
}

#ifdef _WIN32
// The user's regional settings, one unit each: what the system gives.
TEST(SeparadoresDoLocal, DasConfiguracoesRegionaisDoUsuario) {
  wchar_t decimal[8], milhar[8];
  ASSERT_GT(::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8), 0);
  ASSERT_GT(::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, milhar, 8), 0);
  const Separadores esperado =
      SeparadoresDe(std::u16string(decimal, decimal + std::wcslen(decimal)), std::u16string(milhar, milhar + std::wcslen(milhar)));
  const Separadores s = SeparadoresDoLocal();
  EXPECT_EQ(s.decimal, esperado.decimal);
  EXPECT_EQ(s.milhar, esperado.milhar);
}
#else
// The C library's locales: POSIX only.
bool Instalado(const char* nome) {
  // newlocale loads a locale without making it current, so asking changes nothing for the rest of
  // the process.
  locale_t l = newlocale(LC_NUMERIC_MASK, nome, static_cast<locale_t>(0));
  if (l) freelocale(l);
  return l != static_cast<locale_t>(0);
}

// LC_ALL, then LC_NUMERIC, then LANG, as the C library reads them.
TEST(SeparadoresDoLocal, DoLocalNumericoDoAmbiente) {
  // Without pt_BR the C locale's marks would come back and its rows would fail for want of an
  // installed locale. A missing en_US would go unnoticed, since its marks are the ones expected
  // for C.
  for (const char* nome : {"pt_BR.UTF-8", "en_US.UTF-8"})
    ASSERT_TRUE(Instalado(nome)) << nome << " não está instalado (scripts/install-deps o gera)";
  // An empty LC_ALL counts as unset: in the third row LC_NUMERIC decides and gives a point for
  // decimals, although LANG says pt_BR.
  const struct {
    const char* lcAll;
    const char* lcNumeric;
    const char* lang;
    char16_t decimal;
    char16_t milhar;
  } casos[] = {
      {"pt_BR.UTF-8", "en_US.UTF-8", nullptr, u',', u'.'},
      {nullptr, "pt_BR.UTF-8", "en_US.UTF-8", u',', u'.'},
      {"", "en_US.UTF-8", "pt_BR.UTF-8", u'.', u','},
      {nullptr, nullptr, "pt_BR.UTF-8", u',', u'.'},
      {"C", nullptr, nullptr, u'.', u','},
      {nullptr, nullptr, nullptr, u'.', u','},
      {"C.UTF-8", nullptr, nullptr, u'.', u','},
      // Not installed: the C library's "C".
      {"xx_YY.UTF-8", nullptr, nullptr, u'.', u','},
  };
  for (const auto& c : casos) {
    VariavelDeAmbiente lcAll("LC_ALL", c.lcAll), lcNumeric("LC_NUMERIC", c.lcNumeric), lang("LANG", c.lang);
    const Separadores s = SeparadoresDoLocal();
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcNumeric ? c.lcNumeric : "-") + " " +
                 (c.lang ? c.lang : "-"));
    EXPECT_EQ(s.decimal, c.decimal);
    EXPECT_EQ(s.milhar, c.milhar);
  }
}

#endif

}  // namespace
}  // namespace drelvano
