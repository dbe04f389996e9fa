#pragma once
// The code page of the line text files, chosen once at program start.
//
// Conversions go through the C library's iconv and never fail: reading turns
// every byte into text (invalid UTF-8 becomes U+FFFD; a byte that a
// single-byte page leaves undefined becomes the code unit of the same value,
// so that it comes back when written), and writing turns every text into
// bytes (an unpaired surrogate becomes U+FFFD in UTF-8; a character that a
// single-byte page cannot hold becomes a one-byte look-alike where iconv has
// one, else "?", never a control character).

#include <memory>
#include <optional>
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

// `numero` is a Windows code-page number (65001, 1252, 28591...); nothing
// means UTF-8 when the user's locale uses UTF-8, otherwise 1252. An unknown
// number is not refused here: the first line text file opened after it throws
// an error that names the setting PaginaDeCodigo.
void DefinirPaginaDeCodigo(std::optional<int> numero);

// The setting could not be read as a number. Every line text file opened
// from now on (until the next DefinirPaginaDeCodigo) throws
// ErroDePaginaDeCodigo with `mensagem`.
void DefinirPaginaDeCodigoInvalida(std::string mensagem);

// The page that an unset setting stands for under the user's locale (taken
// from LC_ALL, LC_CTYPE or LANG): 65001 or 1252.
int PaginaDeCodigoDoLocal();

// The converter of one code page. Not for use by two threads at once: the
// program does everything on one thread.
class ConversorDePagina {
 public:
  virtual ~ConversorDePagina() = default;

  int Numero() const { return numero_; }

  // Replaces `destino` with the text of `bytes`. True when the text turns
  // back into exactly these bytes (nothing was replaced on the way).
  virtual bool Decodificar(std::string_view bytes, std::u16string& destino) = 0;

  // Appends the bytes of `texto` to `destino`. True when those bytes read
  // back as exactly `texto` (no code unit was replaced).
  virtual bool Codificar(std::u16string_view texto, std::string& destino) = 0;

 protected:
  explicit ConversorDePagina(int numero) : numero_(numero) {}

 private:
  int numero_;
};

// A converter for a Windows code-page number; throws ErroDePaginaDeCodigo
// when the number is not supported here.
std::shared_ptr<ConversorDePagina> CriarConversor(int numero);

// The converter of the code page in force, built on first use; throws
// ErroDePaginaDeCodigo when the setting cannot be used.
std::shared_ptr<ConversorDePagina> ConversorAtual();

}  // namespace drelvano
