#pragma once
// The platform seam, beside the file layer of Arquivo.h: everything else the
// program asks of the system it runs on. Implemented once for POSIX
// (posix/Sistema.cpp) and once for Windows (win32/Sistema.cpp); the build
// picks one. Everything else in core/ is the same source on both.

#include "Arquivo.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace drelvano {

// The folder of the running executable, not the current directory.
std::filesystem::path PastaDoPrograma();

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

// One single-byte code page as the system's own converter has it (iconv on
// POSIX, MultiByteToWideChar and WideCharToMultiByte on Windows), from which
// the tables of the page are filled once.
class PaginaDoSistema {
 public:
  // Throws PaginaIndisponivel when the system has no such page.
  explicit PaginaDoSistema(int numero);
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

// The decimal and thousands separators of the user's regional settings for
// numbers, as the system gives them (SeparadoresDe makes one unit of each).
// POSIX: the locale named by LC_ALL, else LC_NUMERIC, else LANG, read with
// the C library's locale functions (one not installed counts as "C"); no
// process-wide locale is touched. Windows: GetLocaleInfoEx of the user's
// default locale.
void SeparadoresDoUsuario(std::u16string& decimal, std::u16string& milhar);

// The folder under which the user's own settings live (then
// Drelvano/drelvano.ini): POSIX $XDG_CONFIG_HOME when it is absolute, else
// ~/.config; Windows the roaming application data (%APPDATA%). Empty when
// there is none.
std::filesystem::path PastaDeConfiguracaoDoUsuario();

// A small file read whole, for the settings: `existe` false for a missing
// file (or folder on its path); otherwise its bytes, or `motivo`, in
// Portuguese, when it cannot be read (no permission, a folder, not a regular
// file, a read error, over `maximo` bytes). Never waits on a FIFO.
struct ArquivoPequeno {
  bool existe = false;
  std::string bytes;
  std::optional<std::string> motivo;
};
ArquivoPequeno LerArquivoPequeno(const std::filesystem::path& caminho, std::size_t maximo);

// The entries of a folder, each once, in the order the system lists them,
// "." and ".." left out (POSIX: the standard library's directory iterator;
// Windows: FindFirstFileExW and FindNextFileW). A listing that fails part
// way ends there.
class BuscaNaPasta {
 public:
  explicit BuscaNaPasta(const std::filesystem::path& pasta);
  ~BuscaNaPasta();
  BuscaNaPasta(const BuscaNaPasta&) = delete;
  BuscaNaPasta& operator=(const BuscaNaPasta&) = delete;

  // The system's code (errno, GetLastError) when the folder cannot be
  // listed at all; 0 otherwise.
  int Erro() const { return erro_; }

  // The name, without folder, of the next entry; false at the end.
  bool Proxima(NomeNativo& nome);

 private:
  struct Estado;
  std::unique_ptr<Estado> estado_;
  int erro_ = 0;
};

// The value of an environment variable of the process, as UTF-8; nothing
// when it is not set. Windows reads the process's environment block itself:
// a program that starts at wmain has no copy of it for getenv.
std::optional<std::string> VariavelDeAmbiente(const char* nome);

// Why a call failed with this code of the system (Erro above), in
// Portuguese, in lower case and without a full stop: "permissão negada".
std::string MotivoDoErroDoSistema(int codigo);

// The same for an errno value, on every system (the C library's own codes,
// which std::filesystem also gives).
std::string MotivoDoErrno(int numero);

}  // namespace drelvano
