#pragma once
// A command line run in the test's own process, so that what the test put
// in the file layer's table of calls is in place for it: its standard
// streams are files the test names, as a shell's redirections would make
// them (POSIX descriptors 0, 1 and 2; the standard handles on Windows), for
// the run only, then the test's own again.

#include "FluxosETravas.h"
#include "LinhaDeComando.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace drelvano::teste {

struct FluxosDaLinha {
  std::filesystem::path entrada;  // read from the start
  std::filesystem::path saida;    // made anew
  std::filesystem::path erro;     // made anew
};

// Handed standard output as the system holds it, just before the run.
using AntesDaLinha = std::function<void(Identificador saida)>;

#ifdef _WIN32

// The exit code of `argumentos`, started as drelvano-cli's entry point starts
// them, with `fluxos` as its standard streams.
inline int RodarLinhaDeComando(const std::vector<std::u16string>& argumentos, const FluxosDaLinha& fluxos,
                               const AntesDaLinha& antes = {}) {
  auto abrir = [](const std::filesystem::path& p, bool escrita) {
    HANDLE h = ::CreateFileW(p.c_str(), escrita ? GENERIC_WRITE : GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             escrita ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + p.string());
    return h;
  };
  const DWORD qual[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  const HANDLE novo[3] = {abrir(fluxos.entrada, false), abrir(fluxos.saida, true), abrir(fluxos.erro, true)};
  HANDLE doTeste[3];
  for (int i = 0; i < 3; ++i) {
    doTeste[i] = ::GetStdHandle(qual[i]);
    ::SetStdHandle(qual[i], novo[i]);
  }
  if (antes) antes(reinterpret_cast<Identificador>(novo[1]));
  const int codigo = ExecutarLinhaDeComando(argumentos, PrepararFluxosPadrao());
  for (int i = 0; i < 3; ++i) {
    ::SetStdHandle(qual[i], doTeste[i]);
    ::CloseHandle(novo[i]);
  }
  return codigo;
}

#else

inline int RodarLinhaDeComando(const std::vector<std::u16string>& argumentos, const FluxosDaLinha& fluxos,
                               const AntesDaLinha& antes = {}) {
  std::fflush(stdout);
  std::fflush(stderr);
  const int novo[3] = {::open(fluxos.entrada.c_str(), O_RDONLY | O_CLOEXEC),
                       ::open(fluxos.saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644),
                       ::open(fluxos.erro.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
  int doTeste[3];
  for (int fd = 0; fd < 3; ++fd) {
    if (novo[fd] < 0) throw std::runtime_error("cannot open a standard stream's file");
    doTeste[fd] = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (doTeste[fd] < 0 || ::dup2(novo[fd], fd) != fd) throw std::runtime_error("cannot redirect a standard stream");
    ::close(novo[fd]);
  }
  if (antes) antes(STDOUT_FILENO);
  const int codigo = ExecutarLinhaDeComando(argumentos, PrepararFluxosPadrao());
  std::fflush(stderr);
  // The command closes standard output's stream at its end, as a program
  // does before it exits: descriptor 1 comes back with a stream of its own
  // (stdout is a variable the GNU C library lets a program set).
  const bool saidaFechada = ::fcntl(1, F_GETFD) == -1 && errno == EBADF;
  for (int fd = 0; fd < 3; ++fd) {
    ::dup2(doTeste[fd], fd);
    ::close(doTeste[fd]);
  }
  if (saidaFechada) stdout = ::fdopen(1, "w");
  return codigo;
}

#endif

}  // namespace drelvano::teste
