#pragma once
// Opening and creating files by path, with their share modes
// (FluxosETravas.h), and the existence test. One side per system:
// posix/Arquivo.cpp, win32/Arquivo.cpp.

#include "FluxosETravas.h"
#include "TextosDeCaminho.h"

#include <cstddef>
#include <string_view>

namespace drelvano {

// The existence test: the path names something that exists, links followed,
// and is not a folder; a link counts only when its target can be read or is
// in use. No length limit; an empty or malformed path gives false.
bool ExisteArquivo(std::u16string_view caminho);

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
