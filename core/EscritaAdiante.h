#pragma once
// Writing a file on a thread of its own, one buffer at a time, so that the
// next buffer is filled while the system copies the last one: a result is
// made in the time of the larger of the two, not of their sum.

#include "FluxosETravas.h"

#include <cstddef>
#include <memory>

namespace drelvano {

class EscritaAdiante {
 public:
  explicit EscritaAdiante(Identificador fd);
  // Waits for what was handed over; an error it met is lost.
  ~EscritaAdiante();

  EscritaAdiante(const EscritaAdiante&) = delete;
  EscritaAdiante& operator=(const EscritaAdiante&) = delete;

  // Waits for the buffer handed over before and throws what writing it met
  // (nothing more is then written); otherwise hands [dados, dados + tamanho)
  // over to be written whole. It must stay untouched until the next call.
  void Entregar(const char* dados, std::size_t tamanho);

  // Waits until everything handed over is written, and throws what writing
  // it met.
  void Esperar();

 private:
  struct Estado;
  std::unique_ptr<Estado> estado_;
};

}  // namespace drelvano
