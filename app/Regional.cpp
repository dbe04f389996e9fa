#include "Regional.h"

#include <QLocale>

namespace drelvano {

Separadores SeparadoresDe(const QString& decimal, const QString& milhar) {
  Separadores s{};
  s.decimal = decimal.size() == 1 ? decimal[0].unicode() : u'.';
  if (milhar.size() == 1)
    s.milhar = milhar[0].unicode();
  else
    s.milhar = s.decimal == u'.' ? u',' : u'.';
  return s;
}

Separadores SeparadoresRegionais() {
  const QLocale sistema = QLocale::system();
  return SeparadoresDe(sistema.decimalPoint(), sistema.groupSeparator());
}

}  // namespace drelvano
