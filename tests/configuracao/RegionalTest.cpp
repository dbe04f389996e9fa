#include "Regional.h"

#include <gtest/gtest.h>

namespace drelvano {
namespace {

struct Caso {
  const char16_t* decimal;
  const char16_t* milhar;
  char16_t decimalEsperado;
  char16_t milharEsperado;
};

TEST(Regional, SeparadoresDeUmaUnidadeCadaOuARegraDoLocaleC) {
  const Caso casos[] = {
      {u".", u",", u'.', u','},            // en_US
      {u",", u".", u',', u'.'},            // pt_BR, de_DE
      {u",", u"\u202F", u',', u'\u202F'},  // fr_FR
      {u".", u"", u'.', u','},             // C, POSIX: no thousands separator
      {u",", u"", u',', u'.'},
      {u",", u"ab", u',', u'.'},
      {u"", u"", u'.', u','},
  };
  for (const Caso& c : casos) {
    Separadores s = SeparadoresDe(QString::fromUtf16(c.decimal), QString::fromUtf16(c.milhar));
    EXPECT_EQ(s.decimal, c.decimalEsperado) << QString::fromUtf16(c.decimal).toStdString();
    EXPECT_EQ(s.milhar, c.milharEsperado) << QString::fromUtf16(c.milhar).toStdString();
  }
}

}  // namespace
}  // namespace drelvano
