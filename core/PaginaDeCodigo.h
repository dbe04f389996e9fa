#pragma once
// The code page of the line text files.
//
// UTF-8 goes through the program's own transcoder on every platform; the
// tables of a single-byte page are filled by the system's converter
// (PaginaDoSistema: iconv on POSIX, MultiByteToWideChar and
// WideCharToMultiByte on Windows). Conversions never fail: reading turns
// every byte into text (invalid UTF-8 becomes U+FFFD; a byte that a
// single-byte page leaves undefined becomes the code unit of the same value,
// so that it comes back when written), and writing turns every text into
// bytes (an unpaired surrogate becomes U+FFFD in UTF-8; a character that a
// single-byte page cannot hold becomes the page's byte for it where the
// system has one, else the system's one-byte look-alike, else "?", never a
// control character). On POSIX the look-alikes are those of the C.UTF-8
// locale whatever the process's locale, on Windows the system's best fit, so
// every front end of one platform writes the same bytes.

#include "PaginaDoSistema.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace drelvano {

// The code-page setting cannot be used: an unknown number or a value that is
// not a number. The message names the setting PaginaDeCodigo.
class ErroDePaginaDeCodigo : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the bytes of one text (a line) after another, each text in pieces of
// any size: a character cut between two pieces reads as it would whole.
class LeitorDePagina {
 public:
  virtual ~LeitorDePagina() = default;

  // The most code units one call writes for a piece of `bytes` bytes.
  static constexpr std::size_t MaximoDeUnidades(std::size_t bytes) { return bytes + 1; }

  // Writes the text of a piece at `destino`, which has room for
  // MaximoDeUnidades(pedaco.size()) units; returns the end of what it wrote.
  // `fim` marks the text's last piece (it may be empty); the next piece
  // begins a new text.
  virtual char16_t* Decodificar(std::string_view pedaco, char16_t* destino, bool fim) = 0;

  // The text so far turns back into exactly its bytes (nothing replaced);
  // the whole text once its last piece is in, until the next piece.
  virtual bool Exato() const = 0;
};

// Writes one text after another in the page, each in pieces of any size: a
// surrogate pair cut between two pieces is written as it would be whole.
class EscritorDePagina {
 public:
  virtual ~EscritorDePagina() = default;

  // The most bytes one call writes for a piece of `unidades` code units.
  static constexpr std::size_t MaximoDeBytes(std::size_t unidades) { return 3 * unidades + 3; }

  // Writes the bytes of a piece at `destino`, which has room for
  // MaximoDeBytes(pedaco.size()) bytes; returns the end of what it wrote.
  // `fim` marks the text's last piece; the next piece begins a new text.
  virtual char* Codificar(std::u16string_view pedaco, char* destino, bool fim) = 0;

  // Those bytes read back as exactly the text so far (no unit replaced).
  virtual bool Exato() const = 0;
};

// One code page: its tables, shared by the readers and writers of every file
// in it. Not for use by two threads at once: the program does everything on
// one thread.
class ConversorDePagina {
 public:
  virtual ~ConversorDePagina() = default;

  int Numero() const { return numero_; }

  // A reader and a writer of their own for each file; they use the page's
  // tables and must not outlive it.
  virtual std::unique_ptr<LeitorDePagina> NovoLeitor() = 0;
  virtual std::unique_ptr<EscritorDePagina> NovoEscritor() = 0;

  // Whole texts. Replaces `destino` with the text of `bytes`; true when the
  // text turns back into exactly these bytes (nothing was replaced).
  bool Decodificar(std::string_view bytes, std::u16string& destino);
  // Appends the bytes of `texto` to `destino`; true when those bytes read
  // back as exactly `texto` (no code unit was replaced).
  bool Codificar(std::u16string_view texto, std::string& destino);

 protected:
  explicit ConversorDePagina(int numero) : numero_(numero) {}

 private:
  int numero_;
};

// The supported pages, UTF-8 first: the one table, whose rows are handed
// to the system's converter (PaginaDoSistema) as they are.
std::span<const PaginaSuportada> PaginasSuportadas();

// A converter for a Windows code-page number; throws ErroDePaginaDeCodigo,
// naming the setting PaginaDeCodigo, when the number is not supported here.
std::shared_ptr<ConversorDePagina> CriarConversor(int numero);


}  // namespace drelvano
