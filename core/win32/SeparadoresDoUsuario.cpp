// The regional separators on Windows: the user's default locale.

#include "SeparadoresDoUsuario.h"

#include <windows.h>

namespace drelvano {

namespace {

std::u16string InformacaoDoLocal(LCTYPE tipo) {
  wchar_t texto[16];
  const int n = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, tipo, texto, 16);
  if (n <= 1) return {};
  return std::u16string(texto, texto + n - 1);  // without the closing U+0000
}

}  // namespace

void SeparadoresDoUsuario(std::u16string& decimal, std::u16string& milhar) {
  decimal = InformacaoDoLocal(LOCALE_SDECIMAL);
  milhar = InformacaoDoLocal(LOCALE_STHOUSAND);
}

}  // namespace drelvano
