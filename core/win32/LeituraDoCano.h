#pragma once
// One read of a file, a pipe or a console as ReadFile gives it, repeated
// where 0 bytes are not the end: a pipe's writer may write nothing
// (WriteFile of 0 bytes), and the reader's ReadFile then succeeds with 0
// bytes although more will come. On a pipe only ERROR_BROKEN_PIPE (the
// writer closed it) ends the input; elsewhere 0 bytes are the end.
//
// Apart from the file layer so that a test can drive it with reads of its
// own making: Wine drops a pipe's null writes, so a real pipe cannot show them.

#include <windows.h>

#include <cstddef>

namespace drelvano {

// What one ReadFile call gave.
struct LeituraCrua {
  bool ok = false;
  DWORD lidos = 0;
  DWORD erro = 0;  // GetLastError() when !ok
};

// `ler()` makes one ReadFile call; `ehCano()` tells whether the handle is a
// pipe (asked only when a read gives 0 bytes). The bytes read, 0 at the
// end; a failure other than the end gives its code in `erro`.
template <class Ler, class EhCano>
std::size_t LerAteHaverBytes(Ler&& ler, EhCano&& ehCano, DWORD& erro) {
  erro = 0;
  for (;;) {
    const LeituraCrua r = ler();
    if (!r.ok) {
      if (r.erro == ERROR_BROKEN_PIPE || r.erro == ERROR_HANDLE_EOF) return 0;
      erro = r.erro != 0 ? r.erro : ERROR_GEN_FAILURE;
      return 0;
    }
    if (r.lidos > 0 || !ehCano()) return r.lidos;
  }
}

}  // namespace drelvano
