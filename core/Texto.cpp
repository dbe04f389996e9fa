#include "Texto.h"

#include "Utf8.h"

#include <cerrno>

namespace drelvano {

void AcrescentarUtf8(std::string& destino, char32_t c) {
  if (c < 0x80) {
    destino.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    destino.push_back(static_cast<char>(0xC0 | (c >> 6)));
    destino.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    destino.push_back(static_cast<char>(0xE0 | (c >> 12)));
    destino.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    destino.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    destino.push_back(static_cast<char>(0xF0 | (c >> 18)));
    destino.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    destino.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    destino.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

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

std::string MotivoDoErrno(int numero) {
  switch (numero) {
    case EACCES:
    case EPERM: return "permissão negada";
    case ENOENT: return "não existe";
    case ENOTDIR: return "um componente do caminho não é uma pasta";
    case EISDIR: return "é uma pasta";
    case EIO: return "erro de entrada e saída";
    case ELOOP: return "laço de links simbólicos";
    case ENAMETOOLONG: return "nome longo demais";
    case EMFILE:
    case ENFILE: return "arquivos abertos demais";
    case ENOMEM: return "memória insuficiente";
    case ENOSPC: return "disco cheio";
#ifdef EDQUOT
    case EDQUOT: return "cota de disco esgotada";
#endif
    case EFBIG: return "arquivo grande demais";
    case EROFS: return "sistema de arquivos somente leitura";
    case EBADF: return "descritor fechado";
    case EPIPE: return "a outra ponta foi fechada";
    default: return "erro " + std::to_string(numero) + " do sistema";
  }
}

}  // namespace drelvano
