#include "TextosDeCaminho.h"

#include "CodigosDeES.h"
#include "RegrasUtf8.h"

namespace drelvano {

namespace {

constexpr char16_t kByteEscapado = 0xDC00;

bool EhByteEscapado(char16_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

}  // namespace

std::u16string TextoDeCaminhoNativo(std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::u16string texto;
  texto.reserve(n);
  for (std::size_t i = 0; i < n;) {
    const std::size_t k = SequenciaUtf8(s + i, n - i);
    if (k == 0) {
      texto.push_back(static_cast<char16_t>(kByteEscapado + s[i]));
      ++i;
      continue;
    }
    char32_t c = k == 1 ? s[i] : static_cast<char32_t>(s[i] & (0x7F >> k));
    for (std::size_t j = 1; j < k; ++j) c = (c << 6) | (s[i + j] & 0x3Fu);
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

std::optional<std::string> CaminhoBemFormado(std::u16string_view caminho) {
  std::string nativo;
  nativo.reserve(caminho.size());
  bool escapados = false;
  for (std::size_t i = 0; i < caminho.size(); ++i) {
    char32_t c = caminho[i];
    if (c == 0) return std::nullopt;
    if (EhByteEscapado(caminho[i])) {
      nativo.push_back(static_cast<char>(c - kByteEscapado));
      escapados = true;
      continue;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 == caminho.size() || caminho[i + 1] < 0xDC00 || caminho[i + 1] > 0xDFFF) return std::nullopt;
      c = 0x10000 + ((c - 0xD800) << 10) + (caminho[++i] - 0xDC00u);
    }
    AcrescentarUtf8(nativo, c);
  }
  // Escaped bytes that spell well-formed UTF-8 are another text's name:
  // only the one text that the name decodes to stands for it.
  if (escapados && TextoDeCaminhoNativo(nativo) != caminho) return std::nullopt;
  return nativo;
}

NomeNativo CaminhoNativo(std::u16string_view caminho) {
  if (caminho.size() > kTamanhoMaximoCaminho) LancarErroES(kErroCaminhoInvalido);
  std::optional<NomeNativo> nativo = NomeDoCaminho(caminho);
  if (!nativo) LancarErroES(kErroNomeInvalido);
  return std::move(*nativo);
}

}  // namespace drelvano
