#pragma once
// The system calls of the file layer (Arquivo.cpp), through one table: the
// real calls, unless a test put others in their place (TrocaDeChamadas.h)
// to meet the faults a real disk seldom gives: a short write, EINTR, a disk
// that fills at a given byte, a failing read or close.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace drelvano {

struct ChamadasDoSistema {
  int (*open)(const char* caminho, int flags, mode_t modo);
  ssize_t (*read)(int fd, void* destino, std::size_t tamanho);
  ssize_t (*write)(int fd, const void* origem, std::size_t tamanho);
  int (*ftruncate)(int fd, off_t tamanho);
  int (*close)(int fd);
  int (*fstat)(int fd, struct stat* estado);
};

// The system's own calls.
const ChamadasDoSistema& ChamadasReais();

// The calls the file layer makes now.
const ChamadasDoSistema& Sistema();

}  // namespace drelvano
