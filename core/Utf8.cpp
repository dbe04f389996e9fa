#include "Utf8.h"

#include "vetores/Escalar.h"
#include "vetores/Nucleos.h"

#include <algorithm>
#include <cstring>

// The loops over a piece are those of the level of vectors in use
// (vetores/); what is carried between pieces is decided here, one sequence
// at a time.

namespace drelvano {
namespace {

using vetores::DecodificarUma;
using vetores::EhBaixo;
using vetores::EscreverPar;
using vetores::EscreverSubstituto;
using vetores::kSubstituto;

}  // namespace

char16_t* DecodificadorUtf8::Decodificar(std::string_view pedaco, char16_t* d, bool fim) {
  if (novoTexto_) {
    exato_ = true;
    novoTexto_ = false;
  }
  const auto* s = reinterpret_cast<const unsigned char*>(pedaco.data());
  const std::size_t n = pedaco.size();
  std::size_t i = 0;
  if (quantosPendentes_ > 0) {
    // The carried start with as much of this piece as one sequence can take.
    unsigned char junto[4];
    const std::size_t k = quantosPendentes_;
    const std::size_t m = std::min(n, sizeof junto - k);
    std::memcpy(junto, pendentes_, k);
    if (m > 0) std::memcpy(junto + k, s, m);
    const std::size_t tomados = DecodificarUma(junto, k + m, d, exato_);
    if (tomados == 0) {  // still cut: all of this piece joined it
      std::memcpy(pendentes_, junto, k + m);
      quantosPendentes_ = static_cast<unsigned char>(k + m);
      i = n;
    } else {
      quantosPendentes_ = 0;
      i = tomados - k;  // the carried bytes were well-formed so far: all taken
    }
  }
  if (quantosPendentes_ == 0) {
    i = vetores::NucleosEmUso().decodificarUtf8(s, n, i, d, exato_);
    if (n > i) std::memcpy(pendentes_, s + i, n - i);  // an empty piece may have no bytes at all
    quantosPendentes_ = static_cast<unsigned char>(n - i);
  }
  if (fim) {
    if (quantosPendentes_ > 0) {
      *d++ = kSubstituto;
      exato_ = false;
      quantosPendentes_ = 0;
    }
    novoTexto_ = true;
  }
  return d;
}

char* CodificadorUtf8::Codificar(std::u16string_view pedaco, char* d, bool fim) {
  if (novoTexto_) {
    exato_ = true;
    novoTexto_ = false;
  }
  const char16_t* t = pedaco.data();
  const std::size_t n = pedaco.size();
  std::size_t i = 0;
  if (altoPendente_ != 0 && n > 0) {
    if (EhBaixo(t[0])) {
      EscreverPar(altoPendente_, t[0], d);
      i = 1;
    } else {
      EscreverSubstituto(d);
      exato_ = false;
    }
    altoPendente_ = 0;
  }
  if (altoPendente_ == 0) {
    i = vetores::NucleosEmUso().codificarUtf8(t, n, i, d, exato_);
    if (i < n) altoPendente_ = t[i];
  }
  if (fim) {
    if (altoPendente_ != 0) {
      EscreverSubstituto(d);
      exato_ = false;
      altoPendente_ = 0;
    }
    novoTexto_ = true;
  }
  return d;
}

bool DecodificarUtf8(std::string_view bytes, std::u16string& destino) {
  const std::size_t maximo = DecodificadorUtf8::MaximoDeUnidades(bytes.size());
  if (destino.size() < maximo) destino.resize(maximo);
  DecodificadorUtf8 decodificador;
  const char16_t* fim = decodificador.Decodificar(bytes, destino.data(), true);
  destino.resize(static_cast<std::size_t>(fim - destino.data()));
  return decodificador.Exato();
}

bool CodificarUtf8(std::u16string_view texto, std::string& destino) {
  const std::size_t inicio = destino.size();
  destino.resize(inicio + CodificadorUtf8::MaximoDeBytes(texto.size()));
  CodificadorUtf8 codificador;
  const char* fim = codificador.Codificar(texto, destino.data() + inicio, true);
  destino.resize(static_cast<std::size_t>(fim - destino.data()));
  return codificador.Exato();
}

}  // namespace drelvano
