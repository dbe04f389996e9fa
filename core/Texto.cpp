#include "Texto.h"

#include "Utf8.h"

namespace drelvano {

std::string Utf8DeUtf16(std::u16string_view texto) {
  std::string saida;
  saida.reserve(texto.size());
  for (std::size_t i = 0; i < texto.size(); ++i) {
    char32_t c = texto[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < texto.size() && texto[i + 1] >= 0xDC00 && texto[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (texto[i + 1] - 0xDC00u);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AcrescentarUtf8(saida, c);
  }
  return saida;
}

std::optional<std::u16string> Utf16DeUtf8(std::string_view bytes) {
  // The transcoder of the text files; nothing replaced means well formed.
  std::u16string texto;
  if (!DecodificarUtf8(bytes, texto)) return std::nullopt;
  return texto;
}

}  // namespace drelvano
