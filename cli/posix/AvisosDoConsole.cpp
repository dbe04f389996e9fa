// The command line's messages on POSIX: through the C library's streams.

#include "AvisosDoConsole.h"

#include <cerrno>
#include <cstdio>

namespace drelvano {

void ComecarAvisos() {}

int EscreverAviso(FluxoDeAvisos qual, std::string_view utf8) {
  std::FILE* fluxo = qual == FluxoDeAvisos::Saida ? stdout : stderr;
  errno = 0;
  const bool escrito = std::fwrite(utf8.data(), 1, utf8.size(), fluxo) == utf8.size() && std::fflush(fluxo) == 0;
  return escrito ? 0 : errno != 0 ? errno : EIO;
}

int FecharSaidaDeAvisos() {
  errno = 0;
  if (std::ferror(stdout)) return EIO;
  if (std::fclose(stdout) != 0) return errno != 0 ? errno : EIO;
  return 0;
}

bool ErroDeAvisosFalhou() { return std::fflush(stderr) != 0 || std::ferror(stderr); }

}  // namespace drelvano
