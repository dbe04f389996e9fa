#include "LinhasCifradas.h"

#include "vetores/Nucleos.h"

namespace drelvano {

// The pass is the level of vectors' own (vetores/).
LinhasCifradas CriptografarLinhas(const BlocoDeLinhas& bloco, char16_t* v, const char16_t* chave) {
  return vetores::NucleosEmUso().criptografarLinhas(bloco.texto.data(), bloco.texto.size(), v, chave);
}

LinhasCifradas DescriptografarLinhas(const BlocoDeLinhas& bloco, char16_t* v, const char16_t* chave) {
  return vetores::NucleosEmUso().descriptografarLinhas(bloco.texto.data(), bloco.texto.size(), v, chave);
}

}  // namespace drelvano
