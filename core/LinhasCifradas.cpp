#include "LinhasCifradas.h"

#include "vetores/Nucleos.h"

namespace drelvano {
namespace {

LinhasCifradas Convertido(const vetores::ResultadoDasLinhas& r) {
  LinhasCifradas l;
  l.unidades = r.unidades;
  l.linhas = r.linhas;
  l.controle = r.controle;
  return l;
}

}  // namespace

// The pass is the level of vectors' own (vetores/).
LinhasCifradas CriptografarLinhas(const BlocoDeLinhas& bloco, char16_t* v, const char16_t* chave) {
  return Convertido(vetores::NucleosEmUso().criptografarLinhas(bloco.texto.data(), bloco.texto.size(), v, chave));
}

LinhasCifradas DescriptografarLinhas(const BlocoDeLinhas& bloco, char16_t* v, const char16_t* chave) {
  return Convertido(vetores::NucleosEmUso().descriptografarLinhas(bloco.texto.data(), bloco.texto.size(), v, chave));
}

}  // namespace drelvano
