#pragma once
// The line ends, once, below everything else: which bytes end a line or may
// (the marks), and what a mark means by what comes after it. The line text
// file reads by them a byte at a time (ArquivoTexto) and the cipher's pass
// over whole lines a code unit at a time (vetores/); the searches find the
// marks as fast as they can, what a mark found means is decided here.
//
// Bytes and code units alike: every page here reads a byte below 0x80 as
// the unit of the same value, and no other byte as one of these.
//
// Internal linkage, as in vetores/Escalar.h: the units of the vectors, each
// built with its own instruction set, keep their own copies.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace drelvano::linhas {
namespace {

constexpr unsigned char kLf = 0x0A;
constexpr unsigned char kCr = 0x0D;
constexpr unsigned char kCtrlZ = 0x1A;

// LF, CR and Ctrl-Z: the marks.
constexpr bool EhMarca(unsigned c) {
  constexpr std::uint32_t kMarcas = (1u << kLf) | (1u << kCr) | (1u << kCtrlZ);
  return c <= kCtrlZ && ((kMarcas >> c) & 1u) != 0;
}

// The marks a block of whole lines can hold: a Ctrl-Z may end the input,
// so no block holds one (BytesDeLinhasInteiras stops before it).
constexpr unsigned char kMarcasDoBloco[] = {kLf, kCr};
constexpr bool EhMarcaDoBloco(unsigned c) { return c == kMarcasDoBloco[0] || c == kMarcasDoBloco[1]; }

// The end every written line gets, whatever ended it when read.
constexpr char kFimEscrito[] = {static_cast<char>(kCr), static_cast<char>(kLf)};
constexpr char16_t kFimEscritoUtf16[] = {kCr, kLf};

// What comes after a mark when it is no unit: the input ends there, or the
// next unit is not read yet.
constexpr int kFimDaEntrada = -1;
constexpr int kAindaNaoLido = -2;

enum class Efeito : std::uint8_t {
  Termina,  // the line ends: LF, CR LF, Ctrl-Z, a CR where the input ends
  Some,     // a CR not followed by LF belongs to no line: it is dropped, the line goes on
  Espera,   // a CR before what is not read yet: the CR is taken, what comes next decides
};

struct Marca {
  Efeito efeito;
  std::uint8_t unidades;  // taken from the mark on: its line end's, or the CR dropped
};

// What the mark `marca` means with `seguinte` after it: a unit, or
// kFimDaEntrada, or kAindaNaoLido.
constexpr Marca DecidirMarca(unsigned marca, int seguinte) {
  if (marca != kCr) return {Efeito::Termina, 1};  // LF, Ctrl-Z
  if (seguinte == kLf) return {Efeito::Termina, 2};
  if (seguinte == kFimDaEntrada) return {Efeito::Termina, 1};
  if (seguinte == kAindaNaoLido) return {Efeito::Espera, 1};
  return {Efeito::Some, 1};
}

// The table of DecidirMarca, pinned: every mark before a unit, before the
// end of the input and before what is not read yet.
static_assert(DecidirMarca(kLf, kLf).efeito == Efeito::Termina && DecidirMarca(kLf, kLf).unidades == 1);
static_assert(DecidirMarca(kLf, kCr).efeito == Efeito::Termina && DecidirMarca(kLf, 'a').unidades == 1);
static_assert(DecidirMarca(kLf, kFimDaEntrada).efeito == Efeito::Termina);
static_assert(DecidirMarca(kLf, kAindaNaoLido).efeito == Efeito::Termina);
static_assert(DecidirMarca(kCtrlZ, kLf).efeito == Efeito::Termina && DecidirMarca(kCtrlZ, kLf).unidades == 1);
static_assert(DecidirMarca(kCtrlZ, kAindaNaoLido).efeito == Efeito::Termina);
static_assert(DecidirMarca(kCtrlZ, kFimDaEntrada).unidades == 1);
static_assert(DecidirMarca(kCr, kLf).efeito == Efeito::Termina && DecidirMarca(kCr, kLf).unidades == 2);
static_assert(DecidirMarca(kCr, kFimDaEntrada).efeito == Efeito::Termina &&
              DecidirMarca(kCr, kFimDaEntrada).unidades == 1);
static_assert(DecidirMarca(kCr, kAindaNaoLido).efeito == Efeito::Espera &&
              DecidirMarca(kCr, kAindaNaoLido).unidades == 1);
static_assert(DecidirMarca(kCr, kCr).efeito == Efeito::Some && DecidirMarca(kCr, kCr).unidades == 1);
static_assert(DecidirMarca(kCr, kCtrlZ).efeito == Efeito::Some);
static_assert(DecidirMarca(kCr, 'a').efeito == Efeito::Some && DecidirMarca(kCr, 0).efeito == Efeito::Some);
static_assert(DecidirMarca(kCr, 0xFFFF).efeito == Efeito::Some);
// The written end reads back as one line end, the whole of it.
static_assert(DecidirMarca(static_cast<unsigned char>(kFimEscrito[0]), static_cast<unsigned char>(kFimEscrito[1])).unidades ==
              sizeof kFimEscrito);
static_assert(kFimEscritoUtf16[0] == static_cast<unsigned char>(kFimEscrito[0]) &&
              kFimEscritoUtf16[1] == static_cast<unsigned char>(kFimEscrito[1]));
static_assert(EhMarcaDoBloco(kLf) && EhMarcaDoBloco(kCr) && !EhMarcaDoBloco(kCtrlZ) && EhMarca(kCtrlZ));

// A Ctrl-Z at the start of a line ends the input: no line is there.
constexpr bool AcabaAEntrada(unsigned primeiro) { return primeiro == kCtrlZ; }

// How many bytes at the start of `bytes` are whole lines whose ends need
// nothing after them to be decided: up to the end of the last line that
// ends in LF or CR LF, before any Ctrl-Z (which may end the input, so it
// is met one line at a time). 0: none.
constexpr std::size_t BytesDeLinhasInteiras(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find(static_cast<char>(kCtrlZ)));
  // Both of those line ends end in LF, and every LF ends a line.
  const std::size_t ultimo = bytes.rfind(static_cast<char>(kLf));
  return ultimo == std::string_view::npos ? 0 : ultimo + 1;
}

// The first CR that is dropped in whole lines (as BytesDeLinhasInteiras
// gives them: a CR is never the last byte), or npos.
constexpr std::size_t PrimeiroCrQueSome(std::string_view linhas) {
  for (std::size_t i = linhas.find(static_cast<char>(kCr)); i != std::string_view::npos;
       i = linhas.find(static_cast<char>(kCr), i + 1))
    if (DecidirMarca(kCr, static_cast<unsigned char>(linhas[i + 1])).efeito == Efeito::Some) return i;
  return std::string_view::npos;
}

}  // namespace
}  // namespace drelvano::linhas
