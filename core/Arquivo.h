#pragma once
// Opening, reading and writing files with the I/O codes and the share modes
// that every file of the program follows.
//
// The file layer of the platform seam: what is declared here is implemented
// once for POSIX (posix/Arquivo.cpp) and once for Windows (win32/Arquivo.cpp);
// the path texts and the messages (Arquivo.cpp) are the same on both.
// Windows has the share modes and the codes of its own. Linux has no share
// modes, so they are emulated with flock(2): a reader holds a shared lock, a
// writer an exclusive one, and a lock that cannot be had fails the open with
// code 32. Programs that take no locks are not stopped.

#include "EInOutError.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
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
inline constexpr int kErroSemOutraPonta = 21;  // a FIFO or device without its other end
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

// A file as the system holds it open: a descriptor on POSIX, a HANDLE on
// Windows (whose INVALID_HANDLE_VALUE is -1 too).
using Identificador = std::intptr_t;
inline constexpr Identificador kSemIdentificador = -1;

// A name as the system takes it: bytes on POSIX, UTF-16 on Windows.
using NomeNativo = std::filesystem::path::string_type;

// The message of an EInOutError with this code.
std::string MensagemDeErro(int codigo);

[[noreturn]] void LancarErroES(int codigo);

// Names are bytes to the file system. A path text carries a byte that is not
// part of well-formed UTF-8 as the lone code unit U+DC00 + byte (U+DC80 to
// U+DCFF), so that every name, whatever its bytes, has exactly one text and
// comes back byte for byte.
std::u16string TextoDeCaminhoNativo(std::string_view bytes);

// A path text as a POSIX file system takes it (UTF-8, U+DC80 to U+DCFF back
// to their bytes), or nothing when it holds U+0000 or any other unpaired
// surrogate. No length limit.
std::optional<std::string> CaminhoBemFormado(std::u16string_view caminho);

// A path text as the system takes it, or nothing when the system cannot name
// it: on POSIX CaminhoBemFormado; on Windows the code units themselves (an
// unpaired surrogate is a unit like any other there), only U+0000 refused.
// No length limit.
std::optional<NomeNativo> NomeDoCaminho(std::u16string_view caminho);

// A path text as the system takes it. Refuses, before anything is touched, a
// text over 259 code units (3) and one that NomeDoCaminho refuses (123). The
// empty text stays empty.
NomeNativo CaminhoNativo(std::u16string_view caminho);

// The existence test: the path names something that exists, links followed,
// and is not a folder; a link counts only when its target can be read or is
// in use. No length limit; an empty or malformed path gives false.
bool ExisteArquivo(std::u16string_view caminho);

// The standard streams that the process was started with.
struct FluxosPadrao {
  bool entrada = false;
  bool saida = false;
};

// Called once at start, before any file is opened. POSIX: a standard
// descriptor (0, 1 or 2) that is closed is taken by /dev/null, so that no
// file opened later lands on it and is taken for a standard stream; it is
// reported as absent. Windows: a standard handle that is missing, or has no
// file type, is absent.
FluxosPadrao PrepararFluxosPadrao();

// The standard input and output as the system names them.
Identificador EntradaPadrao();
Identificador SaidaPadrao();

// A command line's own messages on its standard output and error (its text
// files go through the rest of this layer).
enum class FluxoDeAvisos { Saida, Erro };

// Writes UTF-8 text as the platform shows it: POSIX the bytes through the C
// library's stream, flushed; Windows UTF-16 to a console, whatever its code
// page, and the bytes themselves to a pipe or a file (the C runtime would
// turn LF into CR LF). A stream the process was started without takes the
// text and drops it, as /dev/null does. 0, or the system's code (errno,
// GetLastError) of the failure.
int EscreverAviso(FluxoDeAvisos fluxo, std::string_view utf8);

// At the end: what the standard output meets only when it is closed (the C
// library's buffer), as the system's code; 0 when nothing. Then whether
// standard error failed. Windows writes through the handles at once:
// nothing is left to meet.
int FecharSaidaDeAvisos();
bool ErroDeAvisosFalhou();

// The characters that end a folder's name in a path text: "/" on POSIX, "/"
// and "\" on Windows.
std::u16string_view SeparadoresDePasta();

// A standard stream that is a regular file takes part in the share modes as
// a file opened by path does: standard input shared with readers only,
// standard output with nothing (32 when that cannot be had). Standard input
// and output that are the same file fail with 32 as well. The share mode is
// given up by LiberarFluxo, the stream itself stays open.
void TravarFluxo(Identificador fd, bool escrita);
void LiberarFluxo(Identificador fd);

// Reading and writing with the I/O codes, also for files that no
// ArquivoAberto owns (the standard streams). Reading gives 0 at the end;
// writing writes every byte (112 when the disk is full).
std::size_t LerDoDescritor(Identificador fd, char* destino, std::size_t tamanho);
void EscreverNoDescritor(Identificador fd, const char* origem, std::size_t tamanho);

// Where a result that is a regular file stands now, so that what was written
// after it can be cut off again; -1 for one that cannot be cut (a pipe, a
// terminal, a device).
std::int64_t PosicaoParaCortar(Identificador fd);
// Cuts the file back to `posicao` and goes on writing there.
void CortarEm(Identificador fd, std::int64_t posicao);
// The size of a result that is a regular file, as it stands now; -1 for one
// that has none.
std::int64_t TamanhoAgora(Identificador fd);

// An open file with its share mode; closing gives up both.
class ArquivoAberto {
 public:
  ArquivoAberto() = default;
  explicit ArquivoAberto(Identificador fd) : fd_(fd) {}
  ArquivoAberto(ArquivoAberto&& outro) noexcept : fd_(outro.Soltar()) {}
  ArquivoAberto& operator=(ArquivoAberto&& outro) noexcept;
  ArquivoAberto(const ArquivoAberto&) = delete;
  ArquivoAberto& operator=(const ArquivoAberto&) = delete;
  ~ArquivoAberto();  // closes quietly

  Identificador Descritor() const { return fd_; }
  bool Aberto() const { return fd_ != kSemIdentificador; }

  // Reads up to `tamanho` bytes; 0 at the end. Throws EInOutError.
  std::size_t Ler(char* destino, std::size_t tamanho);
  // Writes every byte or throws EInOutError (112 when the disk is full).
  void EscreverTudo(const char* origem, std::size_t tamanho);
  // Closes and reports a failure of the system's close as EInOutError.
  void Fechar();

  Identificador Soltar() noexcept {
    Identificador fd = fd_;
    fd_ = kSemIdentificador;
    return fd;
  }

 private:
  static void FecharEmSilencio(Identificador fd) noexcept;

  Identificador fd_ = kSemIdentificador;
};

// Whether opening waits for the other end of a FIFO. A path a person named
// on a command line is opened as the standard tools open it: a FIFO waits
// for its writer or reader (Ctrl-C ends the wait). What the program finds by
// itself, and every path a window opens, never waits: a FIFO without its
// other end fails at once with 21 (it would otherwise read as an empty file,
// or freeze the window). Windows has no such files: its pipes never wait.
enum class Espera { Nunca, PelaOutraPonta };

// Opens an existing file for reading, shared with readers only: 2, 3, 5
// (also for a folder), 32 when a writer holds it, 21 for a FIFO without a
// writer that is not to be waited for.
ArquivoAberto AbrirParaLeitura(const NomeNativo& caminhoNativo, Espera espera = Espera::Nunca);

// Creates the file, or empties an existing one, for writing, shared with
// readers only; as a reader shares with readers only, a file being written
// cannot be opened by the program at all. A file that is held by a reader or
// writer is left untouched (32). A read-only file is refused with 5 (on POSIX an existing
// file without any write permission bit, even for root). A FIFO without a
// reader that is not to be waited for fails at once with 21.
ArquivoAberto CriarParaEscrita(const NomeNativo& caminhoNativo, Espera espera = Espera::Nunca);

}  // namespace drelvano
