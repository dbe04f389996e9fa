// The faults on POSIX: calls that stand in for the real ones in the file
// layer's table, counting the bytes of the files they saw opened.

#include "FalhasDoSistema.h"

#include "posix/TrocaDeChamadas.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>

namespace drelvano::teste {
namespace {

// The one fault in place, shared with the layer's writing thread.
struct Estado {
  std::mutex mutex;
  Falha falha = Falha::Nenhuma;
  std::int64_t posicao = 0;
  bool disparou = false;
  bool lerFalha = false;  // the read after the one cut at the byte fails, if there is one
  bool interrompeu = false;
  bool poupa = false;  // the file of poupadoDev and poupadoIno
  dev_t poupadoDev = 0;
  ino_t poupadoIno = 0;
  std::set<int> resultados;
  std::string escritos;
};
Estado gEstado;

const ChamadasDoSistema& Reais() { return ChamadasReais(); }

std::int64_t Posicao(int fd) { return ::lseek(fd, 0, SEEK_CUR); }

bool Poupado(int fd) {
  struct stat st {};
  return gEstado.poupa && Reais().fstat(fd, &st) == 0 && st.st_dev == gEstado.poupadoDev &&
         st.st_ino == gEstado.poupadoIno;
}

int Abrir(const char* caminho, int flags, mode_t modo) {
  const int fd = Reais().open(caminho, flags, modo);
  if (fd >= 0 && (flags & O_ACCMODE) != O_RDONLY) {
    const std::lock_guard trava(gEstado.mutex);
    gEstado.resultados.insert(fd);
  }
  return fd;
}

ssize_t Ler(int fd, void* destino, std::size_t tamanho) {
  {
    const std::lock_guard trava(gEstado.mutex);
    if (gEstado.lerFalha) {
      gEstado.lerFalha = false;
      gEstado.disparou = true;
      errno = EIO;
      return -1;
    }
    const std::int64_t aqui = Posicao(fd);
    const bool cobre = !gEstado.resultados.contains(fd) && !Poupado(fd) && aqui >= 0 && aqui <= gEstado.posicao &&
                       gEstado.posicao < aqui + static_cast<std::int64_t>(tamanho);
    if (cobre && gEstado.falha == Falha::Interrupcao && !gEstado.interrompeu) {
      gEstado.interrompeu = gEstado.disparou = true;
      errno = EINTR;
      return -1;
    }
    if (cobre && gEstado.falha == Falha::ErroAoLer && !gEstado.disparou && !gEstado.lerFalha) {
      const std::size_t antes = static_cast<std::size_t>(gEstado.posicao - aqui);
      if (antes == 0) {
        gEstado.disparou = true;
        errno = EIO;
        return -1;
      }
      gEstado.lerFalha = true;
      tamanho = antes;
    }
  }
  return Reais().read(fd, destino, tamanho);
}

ssize_t Escrever(int fd, const void* origem, std::size_t tamanho) {
  const std::lock_guard trava(gEstado.mutex);
  if (!gEstado.resultados.contains(fd)) return Reais().write(fd, origem, tamanho);
  const std::int64_t aqui = Posicao(fd);
  const bool cobre = aqui >= 0 && gEstado.posicao < aqui + static_cast<std::int64_t>(tamanho);
  if (cobre && gEstado.falha == Falha::Interrupcao && !gEstado.interrompeu && gEstado.posicao >= aqui) {
    gEstado.interrompeu = gEstado.disparou = true;
    errno = EINTR;
    return -1;
  }
  if (cobre && gEstado.falha == Falha::EscritaCurta && gEstado.posicao > aqui) {
    gEstado.disparou = true;
    tamanho = static_cast<std::size_t>(gEstado.posicao - aqui);
  }
  if (cobre && gEstado.falha == Falha::DiscoCheio) {
    gEstado.disparou = true;
    if (gEstado.posicao <= aqui) {
      errno = ENOSPC;
      return -1;
    }
    tamanho = static_cast<std::size_t>(gEstado.posicao - aqui);
  }
  const ssize_t n = Reais().write(fd, origem, tamanho);
  if (n > 0) gEstado.escritos.append(static_cast<const char*>(origem), static_cast<std::size_t>(n));
  return n;
}

int Cortar(int fd, off_t tamanho) {
  {
    const std::lock_guard trava(gEstado.mutex);
    if (gEstado.falha == Falha::ErroAoCortar && gEstado.resultados.contains(fd)) {
      gEstado.disparou = true;
      errno = EIO;
      return -1;
    }
  }
  return Reais().ftruncate(fd, tamanho);
}

int Fechar(int fd) {
  bool falha = false;
  {
    const std::lock_guard trava(gEstado.mutex);
    if (gEstado.resultados.erase(fd) > 0 && gEstado.falha == Falha::ErroAoFechar) falha = gEstado.disparou = true;
  }
  const int r = Reais().close(fd);
  if (r != 0 || !falha) return r;
  errno = EIO;
  return -1;
}

int EstadoDe(int fd, struct stat* st) { return Reais().fstat(fd, st); }

const ChamadasDoSistema kComFalhas{Abrir, Ler, Escrever, Cortar, Fechar, EstadoDe};

}  // namespace

std::vector<Falha> FalhasDoSistema() {
  return {Falha::EscritaCurta, Falha::Interrupcao,  Falha::DiscoCheio,
          Falha::ErroAoLer,    Falha::ErroAoCortar, Falha::ErroAoFechar};
}

FalhaNoSistema::FalhaNoSistema(Falha falha, std::int64_t posicao, const std::filesystem::path& poupado) {
  {
    const std::lock_guard trava(gEstado.mutex);
    struct stat st {};
    gEstado.poupa = !poupado.empty() && ::stat(poupado.c_str(), &st) == 0;
    gEstado.poupadoDev = st.st_dev;
    gEstado.poupadoIno = st.st_ino;
    gEstado.falha = falha;
    gEstado.posicao = posicao;
    gEstado.disparou = gEstado.lerFalha = gEstado.interrompeu = false;
    gEstado.resultados.clear();
    gEstado.escritos.clear();
  }
  TrocarChamadas(kComFalhas);
}

FalhaNoSistema::~FalhaNoSistema() { RestaurarChamadas(); }

void FalhaNoSistema::TambemResultado(std::intptr_t identificador) {
  const std::lock_guard trava(gEstado.mutex);
  gEstado.resultados.insert(static_cast<int>(identificador));
}

bool FalhaNoSistema::Disparou() const {
  const std::lock_guard trava(gEstado.mutex);
  return gEstado.disparou;
}

std::string FalhaNoSistema::Escritos() const {
  const std::lock_guard trava(gEstado.mutex);
  return gEstado.escritos;
}

}  // namespace drelvano::teste
