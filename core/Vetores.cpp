#include "Vetores.h"

#include <algorithm>

namespace drelvano {
namespace {

Vetores Perguntar() {
#if defined(__GNUC__) && defined(__x86_64__)
  // Perhaps before the run-time library has looked at the processor itself:
  // hence the explicit init.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return Vetores::Avx2;
  if (__builtin_cpu_supports("ssse3")) return Vetores::Ssse3;
#endif
  return Vetores::Sse2;
}

// Function statics: right whenever the first text is converted, even from
// another static's initializer.
Vetores& EmUso() {
  static Vetores emUso = VetoresDoProcessador();
  return emUso;
}

}  // namespace

Vetores VetoresDoProcessador() {
  static const Vetores doProcessador = Perguntar();
  return doProcessador;
}

Vetores VetoresEmUso() { return EmUso(); }

void LimitarVetores(Vetores maximo) { EmUso() = std::min(maximo, VetoresDoProcessador()); }

}  // namespace drelvano
