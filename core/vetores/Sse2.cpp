// The SSE2 level: the baseline of x86-64.

#include "Sse2.h"

namespace drelvano::vetores {
namespace {

// No runs of its own for one- and two-byte UTF-8: the blocks of Sse2.h.
struct SemRuns {
  static std::size_t DecodificarAteDoisBytes(const unsigned char*, std::size_t, char16_t*&) { return 0; }
  static std::size_t CodificarAteDoisBytes(const char16_t*, std::size_t, char*&) { return 0; }
};

}  // namespace

extern const Nucleos kSse2 = NucleosSse2<SemRuns, Linhas<Sentido::Cifrar>, Linhas<Sentido::Decifrar>>(Vetores::Sse2);

}  // namespace drelvano::vetores
