// The UTF-8 transcoder against the C library's converter on any bytes: read
// as UTF-8, and taken two at a time as UTF-16 code units to be written as
// UTF-8; whole, and cut into pieces at places drawn from the input itself.
// Each input at one level of vectors the processor has, the portable one
// too, drawn from the input. Any difference, or a write past the room
// promised, stops the run.

#include "OraculoUtf8.h"
#include "Utf8.h"
#include "vetores/Vetores.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using drelvano::CodificadorUtf8;
using drelvano::DecodificadorUtf8;

void Exigir(bool condicao) {
  if (!condicao) std::abort();
}

// Cuts drawn from a seed: up to 8 increasing places in [0, tamanho].
std::vector<std::size_t> Cortes(std::uint64_t semente, std::size_t tamanho) {
  std::vector<std::size_t> cortes;
  std::size_t quantos = semente % 9;
  for (std::size_t k = 0; k < quantos; ++k) {
    semente = semente * 6364136223846793005ULL + 1442695040888963407ULL;
    cortes.push_back(static_cast<std::size_t>(semente >> 33) % (tamanho + 1));
  }
  std::sort(cortes.begin(), cortes.end());
  return cortes;
}

// Each piece goes into a buffer of exactly the promised room, so that a
// write past it is caught by AddressSanitizer.
bool Decodificar(std::string_view bytes, const std::vector<std::size_t>& cortes, std::u16string& texto) {
  DecodificadorUtf8 decodificador;
  texto.clear();
  std::size_t inicio = 0;
  for (std::size_t k = 0; k <= cortes.size(); ++k) {
    const std::size_t fim = k < cortes.size() ? cortes[k] : bytes.size();
    const std::size_t espaco = DecodificadorUtf8::MaximoDeUnidades(fim - inicio);
    auto saida = std::make_unique<char16_t[]>(espaco);
    const char16_t* ate =
        decodificador.Decodificar(bytes.substr(inicio, fim - inicio), saida.get(), k == cortes.size());
    Exigir(ate >= saida.get() && ate <= saida.get() + espaco);
    texto.append(saida.get(), static_cast<std::size_t>(ate - saida.get()));
    inicio = fim;
  }
  return decodificador.Exato();
}

bool Codificar(std::u16string_view texto, const std::vector<std::size_t>& cortes, std::string& bytes) {
  CodificadorUtf8 codificador;
  bytes.clear();
  std::size_t inicio = 0;
  for (std::size_t k = 0; k <= cortes.size(); ++k) {
    const std::size_t fim = k < cortes.size() ? cortes[k] : texto.size();
    const std::size_t espaco = CodificadorUtf8::MaximoDeBytes(fim - inicio);
    auto saida = std::make_unique<char[]>(espaco);
    const char* ate = codificador.Codificar(texto.substr(inicio, fim - inicio), saida.get(), k == cortes.size());
    Exigir(ate >= saida.get() && ate <= saida.get() + espaco);
    bytes.append(saida.get(), static_cast<std::size_t>(ate - saida.get()));
    inicio = fim;
  }
  return codificador.Exato();
}

std::uint64_t Fnv(const std::uint8_t* dados, std::size_t tamanho) {
  std::uint64_t h = 14695981039346656037ULL;
  for (std::size_t k = 0; k < tamanho; ++k) h = (h ^ dados[k]) * 1099511628211ULL;
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  static drelvano::teste::OraculoUtf8 oraculo;
  const std::uint64_t semente = Fnv(dados, tamanho);
  const auto niveis = static_cast<std::uint64_t>(drelvano::VetoresDoProcessador()) + 1;
  drelvano::LimitarVetores(static_cast<drelvano::Vetores>((semente >> 40) % niveis));
  const std::string_view bytes(reinterpret_cast<const char*>(dados), tamanho);

  std::u16string esperado, obtido;
  const bool exatoEsperado = oraculo.Decodificar(bytes, esperado);
  obtido = u"antes";  // replaced
  bool exato = drelvano::DecodificarUtf8(bytes, obtido);
  Exigir(obtido == esperado && exato == exatoEsperado);
  for (std::uint64_t s : {semente, semente >> 7, ~semente}) {
    exato = Decodificar(bytes, Cortes(s, tamanho), obtido);
    Exigir(obtido == esperado && exato == exatoEsperado);
  }

  std::u16string unidades(tamanho / 2, u'\0');
  std::memcpy(unidades.data(), dados, unidades.size() * sizeof(char16_t));
  std::string escrito = "antes", escritoEsperado = "antes";  // appended to
  const bool escritoExato = oraculo.Codificar(unidades, escritoEsperado);
  exato = drelvano::CodificarUtf8(unidades, escrito);
  Exigir(escrito == escritoEsperado && exato == escritoExato);
  escritoEsperado.erase(0, 5);
  for (std::uint64_t s : {semente >> 3, semente >> 11}) {
    exato = Codificar(unidades, Cortes(s, unidades.size()), escrito);
    Exigir(escrito == escritoEsperado && exato == escritoExato);
  }
  return 0;
}
