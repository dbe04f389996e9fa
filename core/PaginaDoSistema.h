#pragma once
// The system's own code pages: the one the user's locale stands for, and
// the converter of each single-byte page.
// Part of the platform seam: implemented once for POSIX and once for Windows
// (posix/ and win32/, a unit of this name in each); the build picks one.

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace drelvano {

// The code page that an unset PaginaDeCodigo stands for. POSIX: 65001 when
// the user's locale (LC_ALL, LC_CTYPE or LANG) uses UTF-8, otherwise 1252.
// Windows: the ANSI code page, GetACP().
int PaginaDeCodigoDoLocal();

// The system has no converter for the code page `numero`.
class PaginaIndisponivel : public std::runtime_error {
 public:
  explicit PaginaIndisponivel(int pagina)
      : std::runtime_error("página de código " + std::to_string(pagina) + " indisponível"), numero(pagina) {}
  int numero;
};

// A code page the program supports: its Windows number and the name the
// system's converter knows it by. POSIX asks iconv by the name; Windows asks
// by the number, which is its own name for the page.
struct PaginaSuportada {
  int numero;
  const char* nomeNoSistema;
};

// One single-byte code page as the system's own converter has it (iconv on
// POSIX, MultiByteToWideChar and WideCharToMultiByte on Windows), from which
// the tables of the page are filled once.
class PaginaDoSistema {
 public:
  // Throws PaginaIndisponivel when the system has no such page.
  explicit PaginaDoSistema(const PaginaSuportada& pagina);
  ~PaginaDoSistema();
  PaginaDoSistema(const PaginaDoSistema&) = delete;
  PaginaDoSistema& operator=(const PaginaDoSistema&) = delete;

  // The code unit of every byte; a byte the page leaves undefined gives the
  // unit of its own value.
  void PreencherLeitura(char16_t (&tabela)[256]);

  // The one byte the system writes for a character of one code unit or a
  // surrogate pair: the page's own byte (`aproximado` false) or the
  // system's look-alike (true); nothing when that is not exactly one byte.
  std::optional<unsigned char> Byte(const char16_t* unidades, std::size_t quantas, bool aproximado);

 private:
  struct Estado;
  std::unique_ptr<Estado> estado_;
};

}  // namespace drelvano
