// The settings files on POSIX: the XDG settings folder and a small file
// read through its descriptor.

#include "ArquivosDeConfiguracao.h"

#include "AberturaDeArquivo.h"
#include "ErrosDoSistema.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drelvano {

// Tries XDG_CONFIG_HOME, then HOME, then the password database. A relative XDG value is passed
// over, and an empty path comes back when none of the three gives a folder.
std::filesystem::path PastaDeConfiguracaoDoUsuario() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".config";
  passwd registro{};
  passwd* achado = nullptr;
  std::string buffer(16384, '\0');
  // A user without an entry also gives 0, with achado left null. pw_dir points into buffer, so the
  // path is built while buffer still lives.
  if (getpwuid_r(::getuid(), &registro, buffer.data(), buffer.size(), &achado) == 0 && achado &&
      achado->pw_dir && *achado->pw_dir)
    return std::filesystem::path(achado->pw_dir) / ".config";
  return {};
}

// A failure is told through motivo, not thrown; bytes may by then hold part of the content, so
// look at motivo first.
ArquivoPequeno LerArquivoPequeno(const std::filesystem::path& caminho, std::size_t maximo) {
  ArquivoPequeno arquivo;
  // Not blocking on a FIFO without a writer: it then reads as empty.
  const ArquivoAberto dono(::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  const int fd = static_cast<int>(dono.Descritor());
  if (fd < 0) {
    // Only a missing name or parent counts as absent; a file that denies access exists, with a
    // motivo.
    if (errno != ENOENT && errno != ENOTDIR) {
      arquivo.existe = true;
      arquivo.motivo = MotivoDoErrno(errno);
    }
    return arquivo;
  }
  arquivo.existe = true;
  struct stat estado {};
  if (::fstat(fd, &estado) != 0) {
    arquivo.motivo = MotivoDoErrno(errno);
    return arquivo;
  }
  if (S_ISDIR(estado.st_mode)) {
    arquivo.motivo = "é uma pasta";
    return arquivo;
  }
  if (!S_ISREG(estado.st_mode) && !S_ISFIFO(estado.st_mode)) {
    arquivo.motivo = "não é um arquivo comum";
    return arquivo;
  }
  // With the flag cleared, a FIFO whose writer is still slow makes read wait instead of failing
  // with EAGAIN.
  const int modo = ::fcntl(fd, F_GETFL);
  if (modo < 0 || ::fcntl(fd, F_SETFL, modo & ~O_NONBLOCK) != 0) {
    arquivo.motivo = MotivoDoErrno(errno);
    return arquivo;
  }
  char bloco[8192];
  for (;;) {
    const ssize_t n = ::read(fd, bloco, sizeof bloco);
    if (n < 0) {
      if (errno == EINTR) continue;
      arquivo.motivo = MotivoDoErrno(errno);
      return arquivo;
    }
    if (n == 0) break;
    arquivo.bytes.append(bloco, static_cast<std::size_t>(n));
    // Checked after the append: with maximo 10000, blocks of 8192 and 1808 bytes pass, one byte
    // more is refused.
    if (arquivo.bytes.size() > maximo) {
      arquivo.motivo = "é grande demais para um arquivo de configuração";
      return arquivo;
    }
  }
  return arquivo;
}

}  // namespace drelvano
