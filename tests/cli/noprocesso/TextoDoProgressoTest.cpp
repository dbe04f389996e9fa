// What drelvano-cli's progress line says: units at their boundaries, the
// share, the rate and the time left, with and without a size.

#include "Progresso.h"

#include <gtest/gtest.h>

#include <string>

namespace drelvano {
namespace {

using Unidade = Andamento::Unidade;

TEST(TextoDoProgresso, CadaCaso) {
  struct Caso {
    Andamento::Foto foto;
    double porSegundo;
    std::string texto;
  };
  const Caso casos[] = {
      // A pipe: no size, no share, no time left.
      {{Unidade::Bytes, 0, -1}, -1, "0 B"},
      {{Unidade::Bytes, 1023, -1}, 1023, "1023 B, 1023 B/s"},
      {{Unidade::Bytes, 1024, -1}, -1, "1,0 KiB"},
      // Rounded to a tenth, into the next unit when it reaches 1024.
      {{Unidade::Bytes, 1024 * 1024 - 52, -1}, -1, "1023,9 KiB"},
      {{Unidade::Bytes, 1024 * 1024 - 51, -1}, -1, "1,0 MiB"},
      {{Unidade::Bytes, 5ull << 40, -1}, -1, "5,0 TiB"},
      {{Unidade::Bytes, ~0ull, -1}, -1, "16,0 EiB"},
      // A file: the share and the time left at the rate.
      {{Unidade::Bytes, 1 << 20, 10 << 20}, 1 << 20, "1,0 MiB de 10,0 MiB (10%), 1,0 MiB/s, faltam 0:09"},
      {{Unidade::Bytes, 0, 3600 * 1024}, 1024, "0 B de 3,5 MiB (0%), 1,0 KiB/s, faltam 1:00:00"},
      {{Unidade::Bytes, 0, 3599 * 1024}, 1024, "0 B de 3,5 MiB (0%), 1,0 KiB/s, faltam 59:59"},
      // No rate yet, or none at all: no time left; nor past ten days.
      {{Unidade::Bytes, 10, 100}, -1, "10 B de 100 B (10%)"},
      {{Unidade::Bytes, 10, 100}, 0, "10 B de 100 B (10%), 0 B/s"},
      {{Unidade::Bytes, 0, 1ll << 40}, 1, "0 B de 1,0 TiB (0%), 1 B/s"},
      // Done, or past a size that grew: nothing left.
      {{Unidade::Bytes, 100, 100}, 5, "100 B de 100 B (100%), 5 B/s"},
      {{Unidade::Bytes, 150, 100}, 5, "150 B de 100 B (100%), 5 B/s"},
      {{Unidade::Bytes, 0, 0}, -1, "0 B de 0 B (100%)"},
      // A restore pass counts entries.
      {{Unidade::Entradas, 3, 8}, 0.5, "3 de 8 arquivos (37%), faltam 0:10"},
      {{Unidade::Entradas, 0, 8}, -1, "0 de 8 arquivos (0%)"},
      {{Unidade::Entradas, 2, -1}, 1, "2 arquivos"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(TextoDoProgresso(c.foto, c.porSegundo), c.texto);
  }
}

}  // namespace
}  // namespace drelvano
