#pragma once
// Compacted-file fixtures, made with zlib itself.

#include <zlib.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace drelvano::teste {

// One zlib stream holding `dados`; a preset dictionary when one is given.
inline std::string Deflate(std::string_view dados, int bitsDeJanela = 15, std::string_view dicionario = {}) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, bitsDeJanela, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  if (!dicionario.empty())
    deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dicionario.data()),
                         static_cast<uInt>(dicionario.size()));
  std::string saida(deflateBound(&z, static_cast<uLong>(dados.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
  z.avail_in = static_cast<uInt>(dados.size());
  z.next_out = reinterpret_cast<Bytef*>(saida.data());
  z.avail_out = static_cast<uInt>(saida.size());
  int r = deflate(&z, Z_FINISH);
  saida.resize(z.total_out);
  deflateEnd(&z);
  if (r != Z_STREAM_END) throw std::runtime_error("deflate");
  return saida;
}

}  // namespace drelvano::teste
