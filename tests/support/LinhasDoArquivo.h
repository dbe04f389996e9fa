#pragma once
// Whole lines through the line text file by the calls the commands make:
// read piece by piece (LerPedaco), written as one piece that ends the line,
// and a line that must read back dropped again when it would not.

#include "ArquivoTexto.h"

#include <span>
#include <string>
#include <string_view>

namespace drelvano::teste {

// The next line, its line end consumed, into `destino`.
inline void LerLinhaEmPedacos(ArquivoTexto& arquivo, std::u16string& destino) {
  destino.clear();
  bool fim = false;
  do {
    const std::span<char16_t> pedaco = arquivo.LerPedaco(fim);
    destino.append(pedaco.data(), pedaco.size());
  } while (!fim);
}

inline std::u16string LerLinhaEmPedacos(ArquivoTexto& arquivo) {
  std::u16string linha;
  LerLinhaEmPedacos(arquivo, linha);
  return linha;
}

// The line and its end, or nothing of it when it would not read back as
// exactly this text, as the cipher command refuses a line.
inline bool EscreverLinhaQueVolta(ArquivoTexto& arquivo, std::u16string_view linha) {
  if (arquivo.EscreverPedacoSeVolta(linha, true)) return true;
  arquivo.DesfazerLinha();
  return false;
}

}  // namespace drelvano::teste
