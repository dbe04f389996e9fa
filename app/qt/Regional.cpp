#include "Regional.h"

#include <QLocale>

namespace drelvano {

Separadores SeparadoresDe(const QString& decimal, const QString& milhar) {
  return SeparadoresDe(std::u16string_view(decimal.toStdU16String()), std::u16string_view(milhar.toStdU16String()));
}

Separadores SeparadoresRegionais() {
  const QLocale sistema = QLocale::system();
  return SeparadoresDe(sistema.decimalPoint(), sistema.groupSeparator());
}

}  // namespace drelvano
