#pragma once
// Which vector instructions the hot loops use beyond SSE2 (the baseline of
// x86-64): SSSE3 and AVX2 when the processor has them, asked once.

namespace drelvano {

enum class Vetores { Sse2, Ssse3, Avx2 };

// The widest the processor has (Sse2 on a processor that is not x86-64).
Vetores VetoresDoProcessador();

// The widest the loops use: the processor's, unless lowered.
Vetores VetoresEmUso();

// Makes the loops use at most `maximo` (never more than the processor has),
// so that tests run every path on one machine. Not for use while another
// thread converts text.
void LimitarVetores(Vetores maximo);

}  // namespace drelvano
