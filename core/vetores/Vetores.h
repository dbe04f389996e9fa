#pragma once
// Which level of vectors the hot loops use: the portable one (plain C++,
// what a processor that is not x86-64 runs), SSE2 (the baseline of x86-64),
// SSSE3, AVX2 or AVX-512 (F, BW, VL, VBMI and VBMI2). Chosen once, the
// widest the processor and the system have, unless the environment variable
// DRELVANO_VETORES names another (portatil, sse2, ssse3, avx2, avx512), for
// tests, the benchmark and bug reports.

#include <string>
#include <string_view>

namespace drelvano {

enum class Vetores { Portatil, Sse2, Ssse3, Avx2, Avx512 };

// Every level, the narrowest first: the one list the choice and the tests
// that hold the levels side by side go through.
inline constexpr Vetores kTodosOsVetores[] = {Vetores::Portatil, Vetores::Sse2, Vetores::Ssse3, Vetores::Avx2,
                                              Vetores::Avx512};

// "portatil", "sse2", "ssse3", "avx2", "avx512": the names DRELVANO_VETORES takes.
const char* NomeDosVetores(Vetores nivel);

// The widest level the processor has and this build holds.
Vetores VetoresDoProcessador();

// The level DRELVANO_VETORES asks for, read once: the processor's when it
// is unset or empty. Empty `recusa` when it stands; otherwise the reason,
// in Portuguese, and the level is the processor's.
struct EscolhaDosVetores {
  Vetores nivel;
  std::string recusa;
};
const EscolhaDosVetores& VetoresDoAmbiente();
// The same rule on a value (null: unset), for a processor that has up to
// `doProcessador`. The name is taken in any case of letters.
EscolhaDosVetores EscolherVetores(const char* valor, Vetores doProcessador);

// The level the loops use: at start, VetoresDoAmbiente's.
Vetores VetoresEmUso();

// Makes the loops use at most `maximo` (never more than the processor has),
// so that tests run every path on one machine. Not for use while another
// thread converts text.
void LimitarVetores(Vetores maximo);

}  // namespace drelvano
