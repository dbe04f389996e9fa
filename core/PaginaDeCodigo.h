#pragma once
// The code page of the line text files.
//
// Conversions go through the C library's iconv and never fail: reading turns
// every byte into text (invalid UTF-8 becomes U+FFFD; a byte that a
// single-byte page leaves undefined becomes the code unit of the same value,
// so that it comes back when written), and writing turns every text into
// bytes (an unpaired surrogate becomes U+FFFD in UTF-8; a character that a
// single-byte page cannot hold becomes a one-byte look-alike where iconv has
// one, else "?", never a control character). The look-alikes are those of
// the C.UTF-8 locale whatever the process's locale, so every front end
// writes the same bytes.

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

// A converter for a Windows code-page number; throws ErroDePaginaDeCodigo,
// naming the setting PaginaDeCodigo, when the number is not supported here.
std::shared_ptr<ConversorDePagina> CriarConversor(int numero);


}  // namespace drelvano
