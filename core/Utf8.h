#pragma once
// UTF-8 to UTF-16 and back, whole or in pieces, never failing.
//
// Reading: every ill-formed sequence becomes U+FFFD, one for each longest
// start of a well-formed sequence (at least one byte); overlongs, encoded
// surrogates (ED A0..BF) and values above U+10FFFF (F4 90.., F5..FF) are
// ill-formed. Writing: a surrogate pair becomes one four-byte sequence, an
// unpaired surrogate becomes EF BF BD (U+FFFD). Each direction says whether
// the text came through exactly, that is, whether nothing was replaced (a
// U+FFFD that was in the input is no replacement).
//
// A text may come in pieces of any size: a sequence or a surrogate pair cut
// between two pieces gives what it gives whole, and the last piece, marked
// `fim`, settles what is still waiting at the text's end. The same results
// on every platform and processor; the vectors the processor has speed up
// runs of one-, two- and three-byte sequences (vetores/).

#include <cstddef>
#include <string>
#include <string_view>

namespace drelvano {

// Reads the UTF-8 of one text after another. Carries the start of a
// sequence cut by the end of a piece (at most 3 bytes) to the next piece.
class DecodificadorUtf8 {
 public:
  // The most code units one call writes for a piece of `bytes` bytes: one a
  // byte, and one more for a sequence carried from the piece before.
  static constexpr std::size_t MaximoDeUnidades(std::size_t bytes) { return bytes + 1; }

  // Decodes a piece into `destino`, which has room for
  // MaximoDeUnidades(pedaco.size()) units (some of them may be written even
  // beyond what the call returns); returns the end of the units written.
  // `fim` marks the text's last piece (it may be empty): a sequence cut off
  // at its end becomes U+FFFD, and the next piece begins a new text.
  char16_t* Decodificar(std::string_view pedaco, char16_t* destino, bool fim);

  // Nothing replaced in the text so far; the whole text once its last piece
  // is in, until the next piece.
  bool Exato() const { return exato_; }

 private:
  unsigned char pendentes_[3] = {};
  unsigned char quantosPendentes_ = 0;
  bool exato_ = true;
  bool novoTexto_ = true;
};

// Writes the UTF-8 of one text after another. Carries a high surrogate cut
// from its low half by the end of a piece to the next piece.
class CodificadorUtf8 {
 public:
  // The most bytes one call writes for a piece of `unidades` code units:
  // three a unit, and three more for a surrogate carried from the piece
  // before that turns out unpaired.
  static constexpr std::size_t MaximoDeBytes(std::size_t unidades) { return 3 * unidades + 3; }

  // Encodes a piece into `destino`, which has room for
  // MaximoDeBytes(pedaco.size()) bytes (some of them may be written even
  // beyond what the call returns); returns the end of the bytes written.
  // `fim` marks the text's last piece (it may be empty): a high surrogate at
  // its end becomes U+FFFD, and the next piece begins a new text.
  char* Codificar(std::u16string_view pedaco, char* destino, bool fim);

  // No code unit replaced in the text so far; the whole text once its last
  // piece is in, until the next piece.
  bool Exato() const { return exato_; }

 private:
  char16_t altoPendente_ = 0;  // 0: none
  bool exato_ = true;
  bool novoTexto_ = true;
};

// Replaces `destino` with the text of `bytes`. True when nothing was
// replaced.
bool DecodificarUtf8(std::string_view bytes, std::u16string& destino);

// Appends the UTF-8 of `texto` to `destino`. True when no unit was replaced.
bool CodificarUtf8(std::u16string_view texto, std::string& destino);

}  // namespace drelvano
