// The regional separators on POSIX: the locale the environment names,
// through the C library's locale functions.

#include "SeparadoresDoUsuario.h"

#include <cstdlib>
#include <cwchar>
#include <langinfo.h>
#include <locale.h>
#include <string>

namespace drelvano {

namespace {

// The name the C library would take for LC_NUMERIC from the environment.
const char* NomeDoLocalNumerico() {
  for (const char* variavel : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* valor = std::getenv(variavel);
    if (valor && *valor) return valor;
  }
  return "C";
}

// The bytes of `bytes` in the current thread's locale as UTF-16; a byte
// sequence that does not decode gives the empty text (then the fallback).
std::u16string DecodificarNoLocal(const char* bytes) {
  std::u16string texto;
  std::mbstate_t estado{};
  const char* p = bytes;
  std::size_t resta = std::char_traits<char>::length(bytes);
  while (resta > 0) {
    wchar_t c;
    const std::size_t n = std::mbrtowc(&c, p, resta, &estado);
    if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2) || n == 0) return {};
    const auto ponto = static_cast<char32_t>(c);
    if (ponto >= 0x10000) {
      texto.push_back(static_cast<char16_t>(0xD800 + ((ponto - 0x10000) >> 10)));
      texto.push_back(static_cast<char16_t>(0xDC00 + ((ponto - 0x10000) & 0x3FF)));
    } else {
      texto.push_back(static_cast<char16_t>(ponto));
    }
    p += n;
    resta -= n;
  }
  return texto;
}

}  // namespace

void SeparadoresDoUsuario(std::u16string& decimal, std::u16string& milhar) {
  // LC_CTYPE of the same name, so that the separators decode in the character
  // set they are written in.
  locale_t local = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, NomeDoLocalNumerico(), static_cast<locale_t>(0));
  if (!local) local = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
  if (!local) {
    decimal.assign(1, u'.');
    milhar.clear();
    return;
  }
  // The thread's locale only for the decoding, whatever happens.
  struct Uso {
    locale_t local;
    locale_t anterior;
    ~Uso() {
      uselocale(anterior);
      freelocale(local);
    }
  } uso{local, uselocale(local)};
  decimal = DecodificarNoLocal(nl_langinfo_l(RADIXCHAR, local));
  milhar = DecodificarNoLocal(nl_langinfo_l(THOUSEP, local));
}

}  // namespace drelvano
