#pragma once
// Opening, reading and writing files with the I/O codes and the share modes
// that every file of the program follows. Linux has no share modes, so they
// are emulated with flock(2): a reader holds a shared lock, a writer an
// exclusive one, and a lock that cannot be had fails the open with code 32.
// Programs that take no locks are not stopped.

#include "EInOutError.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace drelvano {

// I/O codes met by the commands.
inline constexpr int kErroArquivoNaoEncontrado = 2;
inline constexpr int kErroCaminhoInvalido = 3;
inline constexpr int kErroMuitosArquivos = 4;
inline constexpr int kErroAcessoNegado = 5;
inline constexpr int kErroIdentificadorInvalido = 6;  // also reading a missing standard input
inline constexpr int kErroCompartilhamento = 32;
inline constexpr int kErroDiscoCheio = 112;
inline constexpr int kErroNomeInvalido = 123;

// The run-time library's codes for a file used in the wrong state.
inline constexpr int kErroArquivoFechado = 103;
inline constexpr int kErroNaoEhParaLeitura = 104;
// Also an empty result path in a process without standard output: there is
// no file open for writing.
inline constexpr int kErroNaoEhParaEscrita = 105;

// The longest path text a file is opened with, in UTF-16 code units.
inline constexpr std::size_t kTamanhoMaximoCaminho = 259;

// The Windows-style code for an errno value met while opening, reading,
// writing or closing. `caminho`, when given, tells ENOENT on a missing file
// (2) from ENOENT on a missing folder (3).
int CodigoDoErrno(int numero, const std::string& caminho = {});

// The message of an EInOutError with this code.
std::string MensagemDeErro(int codigo);

[[noreturn]] void LancarErroES(int codigo);

// Names are bytes to the file system. A path text carries a byte that is not
// part of well-formed UTF-8 as the lone code unit U+DC00 + byte (U+DC80 to
// U+DCFF), so that every name, whatever its bytes, has exactly one text and
// comes back byte for byte.
std::u16string TextoDeCaminhoNativo(std::string_view bytes);

// A path text as the file system takes it (UTF-8, U+DC80 to U+DCFF back to
// their bytes), or nothing when it holds U+0000 or any other unpaired
// surrogate. No length limit.
std::optional<std::string> CaminhoBemFormado(std::u16string_view caminho);

// A path text as the file system takes it (UTF-8). Refuses, before anything
// is touched, a text over 259 code units (3) and one holding U+0000 or an
// unpaired surrogate other than an escaped byte (123). The empty text stays
// empty.
std::string CaminhoNativo(std::u16string_view caminho);

// The standard streams that the process was started with.
struct FluxosPadrao {
  bool entrada = false;
  bool saida = false;
};

// Called once at start, before any file is opened: a standard descriptor
// (0, 1 or 2) that is closed is taken by /dev/null, so that no file opened
// later lands on it and is taken for a standard stream; it is reported as
// absent.
FluxosPadrao PrepararFluxosPadrao();

// A standard stream that is a regular file takes part in the share modes as
// a file opened by path does: standard input under a shared lock, standard
// output under an exclusive one (32 when it cannot be had). Standard input
// and output that are the same file fail with 32 as well. The lock is
// released by LiberarFluxo, the stream itself stays open.
void TravarFluxo(int fd, bool escrita);
void LiberarFluxo(int fd);

// read(2) and write(2) with the I/O codes, for descriptors that no
// ArquivoAberto owns (the standard streams). Reading gives 0 at the end;
// writing writes every byte (112 when the disk is full).
std::size_t LerDoDescritor(int fd, char* destino, std::size_t tamanho);
void EscreverNoDescritor(int fd, const char* origem, std::size_t tamanho);

// An open file descriptor with its lock; closing releases both.
class ArquivoAberto {
 public:
  ArquivoAberto() = default;
  explicit ArquivoAberto(int fd) : fd_(fd) {}
  ArquivoAberto(ArquivoAberto&& outro) noexcept : fd_(outro.Soltar()) {}
  ArquivoAberto& operator=(ArquivoAberto&& outro) noexcept;
  ArquivoAberto(const ArquivoAberto&) = delete;
  ArquivoAberto& operator=(const ArquivoAberto&) = delete;
  ~ArquivoAberto();  // closes quietly

  int Descritor() const { return fd_; }
  bool Aberto() const { return fd_ >= 0; }

  // Reads up to `tamanho` bytes; 0 at the end. Throws EInOutError.
  std::size_t Ler(char* destino, std::size_t tamanho);
  // Writes every byte or throws EInOutError (112 when the disk is full).
  void EscreverTudo(const char* origem, std::size_t tamanho);
  // Closes and reports a failure of close(2) as EInOutError.
  void Fechar();

  int Soltar() noexcept {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

// Opens an existing file for reading under a shared lock: 2, 3, 5 (also for
// a folder), 32 when a writer of the program holds it. Opening never waits:
// a FIFO without a writer opens and reads as empty.
ArquivoAberto AbrirParaLeitura(const std::string& caminhoNativo);

// Creates the file, or empties an existing one, for writing. The file is
// opened without truncating, locked exclusively and only then emptied, so a
// file that is held by a reader or writer of the program is left untouched
// (32). An existing file without any write permission bit is refused with 5,
// even for root, as a read-only file would be. Opening never waits: a FIFO
// without a reader fails at once.
ArquivoAberto CriarParaEscrita(const std::string& caminhoNativo);

}  // namespace drelvano
