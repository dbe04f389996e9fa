#include "Vetores.h"

#include "Processo.h"

#include "Nucleos.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace drelvano {
namespace {

Vetores Perguntar() {
#if defined(DRELVANO_VETORES_X86)
  // Perhaps before the run-time library has looked at the processor itself:
  // hence the explicit init.
  __builtin_cpu_init();
  // The run-time library counts AVX-512 in only where the system saves its
  // registers too (XCR0's opmask and upper ZMM bits), as it does AVX's.
  // AVX2 too: the unit is built with -mavx512f, which lets the compiler use
  // AVX2's instructions, and a virtual machine may show one without the other.
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
      __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi") &&
      __builtin_cpu_supports("bmi2"))
    return Vetores::Avx512;
  if (__builtin_cpu_supports("avx2")) return Vetores::Avx2;
  if (__builtin_cpu_supports("ssse3")) return Vetores::Ssse3;
  return Vetores::Sse2;
#else
  return Vetores::Portatil;
#endif
}

char Minuscula(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool MesmoNome(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return Minuscula(x) == Minuscula(y);
         });
}

// DRELVANO_VETORES as the process has it. On Windows from the process's own
// block: a program that starts at wmain has no copy of it for getenv.
std::optional<std::string> ValorDoAmbiente() { return VariavelDeAmbiente("DRELVANO_VETORES"); }

// Function statics: right whenever the first text is converted, even from
// another static's initializer.
const vetores::Nucleos*& EmUso() {
  static const vetores::Nucleos* emUso = vetores::NucleosDe(VetoresDoAmbiente().nivel);
  return emUso;
}

}  // namespace

const char* NomeDosVetores(Vetores nivel) {
  switch (nivel) {
    case Vetores::Portatil: return "portatil";
    case Vetores::Sse2: return "sse2";
    case Vetores::Ssse3: return "ssse3";
    case Vetores::Avx2: return "avx2";
    case Vetores::Avx512: return "avx512";
  }
  return "?";
}

Vetores VetoresDoProcessador() {
  static const Vetores doProcessador = Perguntar();
  return doProcessador;
}

EscolhaDosVetores EscolherVetores(const char* valor, Vetores doProcessador) {
  if (valor == nullptr || *valor == '\0') return {doProcessador, {}};
  const std::string_view nome(valor);
  const std::string citado = "DRELVANO_VETORES=\"" + std::string(nome) + "\"";
  for (Vetores nivel : kTodosOsVetores) {
    if (!MesmoNome(nome, NomeDosVetores(nivel))) continue;
    if (nivel > doProcessador)
      return {doProcessador, citado + ": este processador não tem esses vetores (o mais largo que ele tem é " +
                                 NomeDosVetores(doProcessador) + ")."};
    return {nivel, {}};
  }
  return {doProcessador, citado + " não é um nível de vetores: use portatil, sse2, ssse3, avx2 ou avx512."};
}

const EscolhaDosVetores& VetoresDoAmbiente() {
  static const EscolhaDosVetores escolha = [] {
    const std::optional<std::string> valor = ValorDoAmbiente();
    return EscolherVetores(valor ? valor->c_str() : nullptr, VetoresDoProcessador());
  }();
  return escolha;
}

Vetores VetoresEmUso() { return EmUso()->nivel; }

void LimitarVetores(Vetores maximo) { EmUso() = vetores::NucleosDe(std::min(maximo, VetoresDoProcessador())); }

namespace vetores {

const Nucleos& NucleosEmUso() { return *EmUso(); }

const Nucleos* NucleosDe(Vetores nivel) {
  switch (nivel) {
    case Vetores::Portatil: return &kPortatil;
#if defined(DRELVANO_VETORES_X86)
    case Vetores::Sse2: return &kSse2;
    case Vetores::Ssse3: return &kSsse3;
    case Vetores::Avx2: return &kAvx2;
    case Vetores::Avx512: return &kAvx512;
#else
    default: break;
#endif
  }
  return nullptr;
}

}  // namespace vetores
}  // namespace drelvano
