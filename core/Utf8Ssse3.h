#pragma once
// The runs of UTF-8 transcoding that SSSE3's byte shuffle speeds up: text
// whose characters all take one or two bytes (Latin text, and what the cipher
// makes of it). Built only where the compiler can target SSSE3; the caller
// asks the processor first. They take only well-formed text, and stop
// where anything else begins, for the general path to decide.

#include <cstddef>

namespace drelvano::utf8_ssse3 {

// Decodes from s[0] while sixteen bytes at a time hold only one- and
// two-byte sequences (a sequence cut at the sixteenth byte is left for the
// next sixteen); `n` bytes are there, and at most n - 17 are taken. Writes
// at d (room for as many units as bytes taken, and sixteen) and returns
// the bytes taken.
std::size_t DecodificarAteDoisBytes(const unsigned char* s, std::size_t n, char16_t*& d);
// The same with AVX2, thirty-two bytes at a time (at most n - 33 taken).
std::size_t DecodificarAteDoisBytesAvx2(const unsigned char* s, std::size_t n, char16_t*& d);

// Encodes from t[0] while sixteen units at a time are all below U+0800;
// `n` units are there. Writes at d (room for three bytes a unit taken, and
// sixteen) and returns the units taken.
std::size_t CodificarAteDoisBytes(const char16_t* t, std::size_t n, char*& d);
// The same with AVX2, for processors that have it.
std::size_t CodificarAteDoisBytesAvx2(const char16_t* t, std::size_t n, char*& d);

}  // namespace drelvano::utf8_ssse3
