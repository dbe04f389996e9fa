#pragma once
// One read of a file, a pipe or a console as ReadFile gives it, repeated
// where 0 bytes are not the end. A pipe's writer may write nothing
// (WriteFile of 0 bytes), and the reader's ReadFile then succeeds with 0
// bytes although more will come; but Wine gives the same success with 0
// bytes at the end of a Unix pipe or FIFO a Linux shell handed over, which
// nobody writes to again. So after 0 bytes from a pipe the pipe itself is
// asked (PeekNamedPipe): its writer gone is the end, bytes waiting are read
// at once, a writer still there is waited for, sleeping between tries, and
// a pipe that cannot be asked (Wine's Unix pipes: ERROR_NOT_SUPPORTED) has
// no null writes, so its 0 bytes are the end. ERROR_BROKEN_PIPE from
// ReadFile ends a pipe too; elsewhere 0 bytes are the end.
//
// Apart from the file layer so that a test can drive it with reads of its
// own making: Wine drops a pipe's null writes, so a real pipe cannot show them.

#include <windows.h>

#include <algorithm>
#include <cstddef>

namespace drelvano {

// What one ReadFile call gave.
struct LeituraCrua {
  bool ok = false;
  DWORD lidos = 0;
  DWORD erro = 0;  // GetLastError() when !ok
};

// What a handle that gave 0 bytes says of itself.
enum class EstadoDoCano {
  NaoEhCano,     // a file or a console: 0 bytes are the end
  Fechado,       // PeekNamedPipe: ERROR_BROKEN_PIPE, the writer is gone
  ComBytes,      // PeekNamedPipe: bytes wait to be read
  Vazio,         // PeekNamedPipe: a writer is there, nothing written yet
  SemResposta,   // PeekNamedPipe failed otherwise: no null writes there
};

// The longest sleep between two tries on a pipe whose writer is there.
inline constexpr DWORD kEsperaMaximaNoCano = 50;

// `ler()` makes one ReadFile call; `estado()` says what the handle is,
// asked only when a read gives 0 bytes; `dormir(ms)` sleeps between tries
// on a pipe whose writer wrote nothing yet, 1 ms first, twice as long each
// time up to kEsperaMaximaNoCano. The bytes read, 0 at the end; a failure
// other than the end gives its code in `erro`.
template <class Ler, class Estado, class Dormir>
std::size_t LerAteHaverBytes(Ler&& ler, Estado&& estado, Dormir&& dormir, DWORD& erro) {
  erro = 0;
  DWORD espera = 1;
  for (;;) {
    const LeituraCrua r = ler();
    if (!r.ok) {
      if (r.erro == ERROR_BROKEN_PIPE || r.erro == ERROR_HANDLE_EOF) return 0;
      erro = r.erro != 0 ? r.erro : ERROR_GEN_FAILURE;
      return 0;
    }
    if (r.lidos > 0) return r.lidos;
    switch (estado()) {
      case EstadoDoCano::ComBytes: continue;
      case EstadoDoCano::Vazio:
        dormir(espera);
        espera = std::min(2 * espera, kEsperaMaximaNoCano);
        continue;
      default: return 0;
    }
  }
}

}  // namespace drelvano
