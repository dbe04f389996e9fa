#pragma once
// Reading, writing and cutting back what the system holds open, also the
// standard streams, and the share modes that every file of the program
// follows. One side per system: posix/Arquivo.cpp, win32/Arquivo.cpp.
//
// Windows has the share modes and the codes of its own. Linux has no share
// modes, so they are emulated with flock(2): a reader holds a shared lock, a
// writer an exclusive one, and a lock that cannot be had fails the open with
// code 32. Programs that take no locks are not stopped.

#include <cstddef>
#include <cstdint>

namespace drelvano {

// A file as the system holds it open: a descriptor on POSIX, a HANDLE on
// Windows (whose INVALID_HANDLE_VALUE is -1 too).
using Identificador = std::intptr_t;
inline constexpr Identificador kSemIdentificador = -1;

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

}  // namespace drelvano
