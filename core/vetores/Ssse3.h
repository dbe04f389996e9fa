#pragma once
// The runs of UTF-8 transcoding that SSSE3's byte shuffle speeds up: text
// whose characters all take one or two bytes (Latin text, and what the cipher
// makes of it). Built with SSSE3 (Ssse3.cpp), called only where the
// processor has it: by the SSSE3 level, and by the AVX2 level where its own
// thirty-two bytes do not fit. They take only well-formed text, and stop
// where anything else begins, for the general path to decide.

#include <cstddef>

namespace drelvano::vetores::ssse3 {

// Byte shuffles by a mask of eight lanes, and how many bytes they give; the
// AVX2 level shuffles each half of its vectors by the same.
struct Embaralhamentos {
  alignas(16) unsigned char indices[256][16];
  unsigned char tamanhos[256];
};
// Bytes: the lanes whose bit is set, in order.
extern const Embaralhamentos kBytesQueFicam;
// Units: each 16-bit lane's low byte, and its high byte too when its bit is
// set (a unit's two-byte form).
extern const Embaralhamentos kBytesDeCadaUnidade;

// Decodes from s[0] while sixteen bytes at a time hold only one- and
// two-byte sequences (a sequence cut at the sixteenth byte is left for the
// next sixteen); `n` bytes are there, and at most n - 17 are taken. Writes
// at d (room for as many units as bytes taken, and sixteen) and returns
// the bytes taken.
std::size_t DecodificarAteDoisBytes(const unsigned char* s, std::size_t n, char16_t*& d);

// Encodes from t[0] while sixteen units at a time are all below U+0800;
// `n` units are there. Writes at d (room for three bytes a unit taken, and
// sixteen) and returns the units taken.
std::size_t CodificarAteDoisBytes(const char16_t* t, std::size_t n, char*& d);

namespace {
// The two as the `Runs` Sse2.h's loops take: the SSSE3 level's, and the
// AVX-512 level's for the last bytes of a piece. Internal linkage, as in
// Sse2.h: each unit keeps the copy built with its own instruction set.
struct Runs {
  static std::size_t DecodificarAteDoisBytes(const unsigned char* s, std::size_t n, char16_t*& d) {
    return ssse3::DecodificarAteDoisBytes(s, n, d);
  }
  static std::size_t CodificarAteDoisBytes(const char16_t* t, std::size_t n, char*& d) {
    return ssse3::CodificarAteDoisBytes(t, n, d);
  }
};
}  // namespace

}  // namespace drelvano::vetores::ssse3
