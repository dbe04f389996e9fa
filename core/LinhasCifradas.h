#pragma once
// The cipher over many whole lines at once, as the file commands read them:
// the line scan and the shift in one pass.

#include "BlocoDeLinhas.h"

#include <cstddef>

namespace drelvano {

// Shifts each line of the block (every line ends in LF or CR LF, a CR
// elsewhere belongs to no line and is dropped) with the key from its start,
// and writes it at `v` followed by CR LF: `v` has the block's
// kUnidadesDaSaida units of room, `chave` is the key laid out for its
// kUnidadesDaChave. The pass may read up to the block's kFolga units after
// the text and after the key's units, and write as many after what it gives.
LinhasCifradas CriptografarLinhas(const BlocoDeLinhas& bloco, char16_t* v, const char16_t* chave);
LinhasCifradas DescriptografarLinhas(const BlocoDeLinhas& bloco, char16_t* v, const char16_t* chave);

}  // namespace drelvano
