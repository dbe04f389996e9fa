#pragma once
// Whole lines read many at once: what the line text file gives
// (ArquivoTexto::LerLinhasInteiras) and the cipher's pass over lines takes
// (LinhasCifradas.h), and what the pass makes of them. The block says how much room goes with it, so that
// neither side, nor a command between them, sizes a buffer from the other's
// constants.

#include <cstddef>
#include <span>

namespace drelvano {

struct BlocoDeLinhas {
  // The most bytes read at once: a block's lines, and a piece of a line
  // (ArquivoTexto::kBytesPorPedaco), so that memory does not grow with them.
  static constexpr std::size_t kBytes = 16 * 1024;
  // The most units of text in a block: its bytes' (LeitorDePagina::MaximoDeUnidades).
  static constexpr std::size_t kMaximoDeUnidades = kBytes + 1;
  // Units that can be read after the text (their values are of no use): a
  // pass over the lines may read that far beyond the text and beyond its
  // key, and write that far beyond what it gives.
  static constexpr std::size_t kFolga = 32;
  // Room for a block's lines written again, each ending in CR LF: twice the
  // units (every line may gain a CR), and the slack.
  static constexpr std::size_t kUnidadesDaSaida = 2 * kMaximoDeUnidades + kFolga;
  // The units of a key, laid out from its first on, that a pass over a
  // block may read.
  static constexpr std::size_t kUnidadesDaChave = kMaximoDeUnidades + kFolga;

  // The lines one after another, each ending in LF or CR LF as read and
  // holding any other CR as read; empty when there is no block to read.
  std::span<const char16_t> texto;
  bool exato = true;  // nothing was replaced in any of the lines
};

// Which way the cipher goes: the file commands and the line pass of every
// level of vectors say it with this one type.
enum class Sentido { Cifrar, Decifrar };

// What a block's lines became under the cipher: what the pass of every
// level of vectors gives (vetores/Nucleos.h), and the file commands take.
struct LinhasCifradas {
  std::size_t unidades = 0;  // written
  std::size_t linhas = 0;
  bool controle = false;  // a shifted unit below U+0020, which may end a line
};

}  // namespace drelvano
