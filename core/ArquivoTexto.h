#pragma once
// The line text file: reads and writes text files line by line in the code
// page of the program, with the line ends, end-of-file marker, share modes and
// I/O codes that every text file of the program follows.

#include "Arquivo.h"

#include <memory>
#include <string>
#include <string_view>

namespace drelvano {

// The process has no standard streams (a desktop program without a console):
// an empty path then fails with 6 when read and 105 when written, instead of
// waiting on a terminal. Declared once at start by the window.
void DeclararSemFluxosPadrao();

class ArquivoTexto {
 public:
  ArquivoTexto();
  ~ArquivoTexto();  // closes quietly, without flushing failures
  ArquivoTexto(const ArquivoTexto&) = delete;
  ArquivoTexto& operator=(const ArquivoTexto&) = delete;

  // Every step throws EInOutError with its code when it fails.
  // An empty path is the standard input.
  void AbrirLeitura(std::u16string_view caminho);
  // Creates or empties the file; an empty path is the standard output.
  void AbrirEscrita(std::u16string_view caminho);
  // True when no byte is left or the next byte is Ctrl-Z; consumes nothing.
  bool Fim();
  // The next line, its line end consumed.
  std::u16string LerLinha();
  // The same into a text the caller keeps, so a loop allocates nothing.
  void LerLinha(std::u16string& destino);
  // True when the last line read turns back into exactly the bytes it was
  // read from (the code page replaced none of them).
  bool UltimaLinhaExata() const;
  // The text in the code page, then CR LF.
  void EscreverLinha(std::u16string_view linha);
  // Writes the line only when it would be read back as exactly this text: a
  // code unit the page cannot hold, or a CR, LF or Ctrl-Z among its bytes,
  // makes it write nothing and return false.
  bool EscreverLinhaSeVolta(std::u16string_view linha);
  // Flushes what is buffered (when writing) and closes. A standard stream is
  // flushed and left open for the rest of the process.
  void Fechar();

  // The Windows number of the code page in use while open, 0 when closed.
  int PaginaDeCodigo() const;

 private:
  struct Estado;
  std::unique_ptr<Estado> estado_;
};

}  // namespace drelvano
