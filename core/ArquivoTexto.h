#pragma once
// The line text file: reads and writes text files line by line in the code
// page of the program, with the line ends, end-of-file marker, share modes and
// I/O codes that every text file of the program follows.

#include "AmbienteDeTexto.h"
#include "BlocoDeLinhas.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace drelvano {

class ArquivoTexto {
 public:
  // The most bytes of a line in a piece read by LerPedaco.
  static constexpr std::size_t kBytesPorPedaco = BlocoDeLinhas::kBytes;
  // The most code units a piece read by LerPedaco holds: no more than its
  // bytes, with the start of a character carried from the piece before (two
  // units at most), and room for each decoding call to write its bound.
  static constexpr std::size_t kMaximoDeUnidadesPorPedaco = kBytesPorPedaco + 4;
  // The units of a key, laid out from its first on, that a cipher needs to
  // go over a piece or a block of lines from this file.
  static constexpr std::size_t kUnidadesDaChave = kMaximoDeUnidadesPorPedaco > BlocoDeLinhas::kUnidadesDaChave
                                                      ? kMaximoDeUnidadesPorPedaco
                                                      : BlocoDeLinhas::kUnidadesDaChave;

  explicit ArquivoTexto(const AmbienteDeTexto& ambiente);
  ~ArquivoTexto();  // closes quietly, without flushing failures
  ArquivoTexto(const ArquivoTexto&) = delete;
  ArquivoTexto& operator=(const ArquivoTexto&) = delete;

  // Every step throws EInOutError with its code when it fails.
  // An empty path is the standard input; when that is a regular file it is
  // read under the same share mode as a file opened by path.
  void AbrirLeitura(std::u16string_view caminho);
  // Creates or empties the file; an empty path is the standard output (under
  // the share mode of a result when it is a regular file; not emptied).
  void AbrirEscrita(std::u16string_view caminho);
  // True when no byte is left or the next byte is Ctrl-Z; consumes nothing.
  bool Fim();
  // How far reading has come: the bytes taken from the file so far (read
  // ahead of the lines given out by at most one buffer), and the file's size
  // when it was opened, -1 for a stream without one (a pipe, a terminal).
  std::uint64_t BytesLidos();
  std::int64_t TamanhoDaEntrada();
  // The next piece of the line being read, or of the next line once a piece
  // ended the one before: at most kBytesPorPedaco of its bytes, so that a line of any
  // length goes through in memory that does not grow with it. The text is
  // the caller's to change until the next read. `fimDaLinha` tells that the
  // piece ends its line (the line end consumed).
  std::span<char16_t> LerPedaco(bool& fimDaLinha);
  // Many lines in one conversion, where the usual lines allow it: the whole
  // lines that come next in what is already read (at most BlocoDeLinhas::kBytes),
  // as a block that carries its own room (BlocoDeLinhas.h). Empty when not
  // at the start of a line, or when the next line is not whole there, is
  // longer, or holds a Ctrl-Z: LerPedaco then takes it. The lines stay
  // unread until ConfirmarLinhas, so the next read gives them again, in
  // pieces.
  BlocoDeLinhas LerLinhasInteiras();
  // The lines given by the last LerLinhasInteiras are read.
  void ConfirmarLinhas();
  // The start of the next line, no more of it than decides whether the line
  // holds more than `maximo` code units: the whole line when it holds at most
  // `maximo`, otherwise a start of more than `maximo` units, the rest of the
  // line left unread. Time and memory do not grow with the line.
  void LerInicioDaLinha(std::u16string& destino, std::size_t maximo);
  // True when the line read (so far, while it is read in pieces) turns back
  // into exactly the bytes it was read from (the code page replaced none).
  bool UltimaLinhaExata() const;
  // A piece of the line being written, in the code page; the line's last
  // piece when `fimDaLinha`, and then CR LF after it.
  void EscreverPedaco(std::u16string_view texto, bool fimDaLinha);
  // The same, telling whether the piece would be read back exactly: false
  // for a code unit the page cannot hold (a surrogate without its other
  // half among them), or a CR, LF or Ctrl-Z among its bytes; then no CR LF
  // is written. What was written stays until DesfazerLinha.
  bool EscreverPedacoSeVolta(std::u16string_view texto, bool fimDaLinha);
  // Whole lines at the start of a line, in one conversion: `texto` (at most
  // twice the units of a BlocoDeLinhas, as a pass over one writes it) holds
  // each line followed by the units CR LF. With `exigirVolta`, writes
  // nothing and returns false when the bytes would not read back as exactly
  // this text (a code unit the page cannot hold); that no line holds a CR,
  // LF or Ctrl-Z of its own is for the caller to see to.
  bool EscreverLinhasInteiras(std::u16string_view texto, bool exigirVolta);
  // Drops what was written of the line being written: from the buffer, and
  // from a result that is a regular file, cut back to where the line began.
  // From a pipe what has gone out (whole pieces of 256 KiB or more) cannot come back.
  void DesfazerLinha();
  // Flushes what is buffered (when writing) and closes. A standard stream is
  // flushed and left open for the rest of the process.
  void Fechar();

  // The Windows number of the code page in use while open, 0 when closed.
  int PaginaDeCodigo() const;

 private:
  // The two halves, each with its own buffers (ArquivoTexto.cpp).
  class Leitura;
  class Escrita;
  enum class Modo : unsigned char { Fechado, Lendo, Escrevendo };

  // The half the file is open for: 103 when it is closed, 104 or 105 when it
  // is open for the other.
  Leitura& ParaLer();
  Escrita& ParaEscrever();

  AmbienteDeTexto ambiente_;
  Modo modo_ = Modo::Fechado;
  // Each half is made when first opened and keeps its buffers for the next.
  std::unique_ptr<Leitura> leitura_;
  std::unique_ptr<Escrita> escrita_;
};

}  // namespace drelvano
