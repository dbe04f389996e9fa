#include "SeparadoresDoLocal.h"

#include "SeparadoresDoUsuario.h"

#include <string>

namespace drelvano {

Separadores SeparadoresDe(std::u16string_view decimal, std::u16string_view milhar) {
  Separadores s{};
  s.decimal = decimal.size() == 1 ? decimal[0] : u'.';
  if (milhar.size() == 1)
    s.milhar = milhar[0];
  else
    s.milhar = s.decimal == u'.' ? u',' : u'.';
  return s;
}

Separadores SeparadoresDoLocal() {
  std::u16string decimal, milhar;
  SeparadoresDoUsuario(decimal, milhar);
  return SeparadoresDe(decimal, milhar);
}

}  // namespace drelvano
