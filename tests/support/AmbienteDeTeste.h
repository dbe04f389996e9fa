#pragma once
// The text-file setting of a test: one code page, whatever the locale, and
// by default no standard streams.

#include "AmbienteDeTexto.h"
#include "PaginaDeCodigo.h"

namespace drelvano::teste {

inline AmbienteDeTexto AmbienteCom(int pagina, FluxosPadrao fluxos = {}) {
  return AmbienteDeTexto(CriarConversor(pagina), fluxos);
}

inline const FluxosPadrao kComFluxos{true, true};

}  // namespace drelvano::teste
