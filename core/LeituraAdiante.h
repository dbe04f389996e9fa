#pragma once
// Reading a file on a thread of its own, a few buffers ahead of the one in
// use, so that the system copies the next bytes while the last ones are
// worked on: an input is taken in the time of the larger of the two, not of
// their sum. Only for a file whose reads always end (a file on disk): a
// pipe, a FIFO or a terminal may keep a read waiting for ever, and on
// Windows a pipe is asked about by the one thread that reads it, so those
// are read where their bytes are used.

#include "FluxosETravas.h"

#include <cstddef>
#include <memory>

namespace drelvano {

class LeituraAdiante {
 public:
  // Buffers read ahead of the one in use, unless asked otherwise.
  static constexpr std::size_t kAdiante = 4;

  // Reads `fd` from where it stands, `tamanho` bytes a read, into at most
  // `adiante` buffers of its own ahead of the caller's.
  LeituraAdiante(Identificador fd, std::size_t tamanho, std::size_t adiante = kAdiante);
  // Stops reading, after the read under way; what was read ahead is lost.
  ~LeituraAdiante();

  LeituraAdiante(const LeituraAdiante&) = delete;
  LeituraAdiante& operator=(const LeituraAdiante&) = delete;

  // Takes `buffer` back (one of `tamanho` bytes the caller is done with) and
  // puts in its place the next buffer read, in the file's order; returns
  // the bytes in it, 0 at the end. What a read met is thrown where its
  // buffer would have come, after every buffer read before it, with
  // `buffer` left as it was; nothing is read after it, and every later
  // call throws it again.
  std::size_t Trocar(std::unique_ptr<char[]>& buffer);

 private:
  struct Estado;
  std::unique_ptr<Estado> estado_;
};

// For tests: inputs are read ahead where they may be (so unless told), or
// never. Changed only while no file is being read.
void PermitirLeituraAdiante(bool permitir);
bool LeituraAdiantePermitida();

}  // namespace drelvano
