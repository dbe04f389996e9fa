#include "Texto.h"

#include <cerrno>

namespace drelvano {

namespace {

bool EhContinuacao(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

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
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::u16string texto;
  texto.reserve(n);
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = s[i];
    std::size_t k;
    char32_t c;
    char32_t minimo;
    if (b < 0x80) {
      texto.push_back(b);
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      k = 2, c = b & 0x1Fu, minimo = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      k = 3, c = b & 0x0Fu, minimo = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      k = 4, c = b & 0x07u, minimo = 0x10000;
    } else {
      return std::nullopt;
    }
    if (n - i < k) return std::nullopt;
    for (std::size_t j = 1; j < k; ++j) {
      if (!EhContinuacao(s[i + j])) return std::nullopt;
      c = (c << 6) | (s[i + j] & 0x3Fu);
    }
    if (c < minimo || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    if (c >= 0x10000) {
      c -= 0x10000;
      texto.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      texto.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      texto.push_back(static_cast<char16_t>(c));
    }
    i += k;
  }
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
    case EDQUOT: return "cota de disco esgotada";
    case EFBIG: return "arquivo grande demais";
    case EROFS: return "sistema de arquivos somente leitura";
    case EBADF: return "descritor fechado";
    case EPIPE: return "a outra ponta foi fechada";
    default: return "erro " + std::to_string(numero) + " do sistema";
  }
}

}  // namespace drelvano
