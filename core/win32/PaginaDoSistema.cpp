// The system's code pages on Windows: the ANSI code page and the
// system's own conversions.

#include "PaginaDoSistema.h"

#include <windows.h>

namespace drelvano {

int PaginaDeCodigoDoLocal() { return static_cast<int>(::GetACP()); }

struct PaginaDoSistema::Estado {
  UINT numero;
};

// The system knows the page by its number.
PaginaDoSistema::PaginaDoSistema(const PaginaSuportada& suportada) {
  const int numero = suportada.numero;
  const UINT pagina = static_cast<UINT>(numero);
  CPINFO info{};
  if (numero <= 0 || !::IsValidCodePage(pagina) || !::GetCPInfo(pagina, &info) || info.MaxCharSize != 1)
    throw PaginaIndisponivel(numero);
  estado_ = std::make_unique<Estado>(Estado{pagina});
}

PaginaDoSistema::~PaginaDoSistema() = default;

void PaginaDoSistema::PreencherLeitura(char16_t (&tabela)[256]) {
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    wchar_t unidades[2] = {};
    // A byte the page does not define is refused here, and read as the unit
    // of its own value.
    const int n = ::MultiByteToWideChar(estado_->numero, MB_ERR_INVALID_CHARS, &byte, 1, unidades, 2);
    tabela[b] = n == 1 ? static_cast<char16_t>(unidades[0]) : static_cast<char16_t>(b);
  }
}

std::optional<unsigned char> PaginaDoSistema::Byte(const char16_t* unidades, std::size_t quantas, bool aproximado) {
  char bytes[4];
  BOOL padrao = FALSE;
  // No flags is the system's best fit; a character without one takes the
  // page's default character, which is no look-alike.
  const int n = ::WideCharToMultiByte(estado_->numero, aproximado ? 0 : WC_NO_BEST_FIT_CHARS,
                                      reinterpret_cast<LPCWCH>(unidades), static_cast<int>(quantas), bytes,
                                      sizeof bytes, nullptr, &padrao);
  if (n != 1 || padrao) return std::nullopt;
  return static_cast<unsigned char>(bytes[0]);
}

}  // namespace drelvano
