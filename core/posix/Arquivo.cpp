// The file layer on POSIX: open(2), read(2), write(2) and close(2), with the
// share modes emulated by flock(2) and errno turned into Windows-style codes.
// The calls on the program's files go through Sistema() (ChamadasDoSistema.h).

#include "AberturaDeArquivo.h"
#include "ChamadasDoSistema.h"
#include "CodigosDeES.h"
#include "EInOutError.h"
#include "FluxosETravas.h"
#include "SeparadoresDePasta.h"
#include "TextosDeCaminho.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drelvano {
namespace {

int Fd(Identificador fd) { return static_cast<int>(fd); }

bool PastaExiste(const std::string& caminho) {
  std::filesystem::path p(caminho);
  std::filesystem::path pasta = p.parent_path();
  if (pasta.empty()) return true;  // relative to the current directory
  struct stat st {};
  return ::stat(pasta.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The nearest Windows system error code for every errno these calls can
// meet. `caminho`, when given, tells ENOENT on a missing file (2) from ENOENT
// on a missing folder (3).
int CodigoDoErrno(int numero, const std::string& caminho = {}) {
  switch (numero) {
    case 0: return 0;
    case ENOENT: return caminho.empty() || PastaExiste(caminho) ? kErroArquivoNaoEncontrado
                                                                 : kErroCaminhoInvalido;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kErroCaminhoInvalido;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return kErroAcessoNegado;
    case EMFILE:
    case ENFILE: return kErroMuitosArquivos;
    case EBADF: return kErroIdentificadorInvalido;
    case ENOMEM: return 8;           // ERROR_NOT_ENOUGH_MEMORY
    case ENXIO:
    case ENODEV: return kErroSemOutraPonta;  // ERROR_NOT_READY
    case ESPIPE: return 25;          // ERROR_SEEK
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK: return kErroCompartilhamento;
    case ENOLCK: return 36;          // ERROR_SHARING_BUFFER_EXCEEDED
    case EEXIST: return 80;          // ERROR_FILE_EXISTS
    case EINVAL: return 87;          // ERROR_INVALID_PARAMETER
    case EPIPE: return 109;          // ERROR_BROKEN_PIPE
    case ENOSPC:
    case EDQUOT: return kErroDiscoCheio;
    case ETIMEDOUT: return 121;      // ERROR_SEM_TIMEOUT
    case EFBIG:
    case EOVERFLOW: return 223;      // ERROR_FILE_TOO_LARGE
    case EFAULT: return 998;         // ERROR_NOACCESS
    case EIO: return 1117;           // ERROR_IO_DEVICE
    case EMLINK: return 1142;        // ERROR_TOO_MANY_LINKS
    case ESTALE:
    case ENOTCONN:
    case ECONNRESET:
    case EHOSTDOWN: return 59;       // ERROR_UNEXP_NET_ERR
    default: return 31;              // ERROR_GEN_FAILURE
  }
}

[[noreturn]] void LancarErrno(int numero, const std::string& caminho = {}) {
  LancarErroES(CodigoDoErrno(numero, caminho));
}

// Takes the lock of the share mode; a lock held elsewhere is a sharing
// conflict. File systems without flock are used unlocked.
void Travar(int fd, int modo) {
  while (::flock(fd, modo | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) LancarErroES(kErroCompartilhamento);
    if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP) return;
    LancarErrno(errno);
  }
}

// Whether a FIFO opened for reading has a writer, or bytes a writer left:
// tee(2) looks without taking anything, and gives 0 only when there is
// neither. A system without tee counts it as having one.
bool TemEscritor(int fd) {
#ifdef __linux__
  int tubo[2];
  if (::pipe2(tubo, O_CLOEXEC | O_NONBLOCK) != 0) return true;
  const ssize_t n = ::tee(fd, tubo[1], 1, SPLICE_F_NONBLOCK);
  ::close(tubo[0]);
  ::close(tubo[1]);
  return n != 0;
#else
  (void)fd;
  return true;
#endif
}

// open(2) with the flags of the program's files, once past EINTR; -1 with
// errno otherwise.
int AbrirUmaVez(const std::string& caminho, int flags, Espera espera) {
  const int semEspera = espera == Espera::Nunca ? O_NONBLOCK : 0;
  int fd;
  while ((fd = Sistema().open(caminho.c_str(), flags | O_CLOEXEC | semEspera | O_NOCTTY, 0666)) < 0 && errno == EINTR) {
  }
  return fd;
}

// Opens as `espera` says. Not waiting, a FIFO or device without a reader
// fails to open for writing (ENXIO, 21); the rest is PermitirEspera's.
ArquivoAberto Abrir(const std::string& caminho, int flags, Espera espera) {
  const int fd = AbrirUmaVez(caminho, flags, espera);
  if (fd < 0) LancarErrno(errno, caminho);
  return ArquivoAberto(fd);
}

// ftruncate(2) past EINTR.
void Truncar(int fd, off_t tamanho) {
  while (Sistema().ftruncate(fd, tamanho) != 0)
    if (errno != EINTR) LancarErrno(errno);
}

// Once open without waiting, reads and writes wait as usual: a pipe with a
// live writer still streams. A FIFO without a writer is refused for reading
// (21), instead of reading as empty. `st` is what the file is; a regular
// file is left as it is, the flag means nothing to it (two calls saved per
// file on a folder of many small ones).
void PermitirEspera(int fd, const struct stat& st, bool leitura, Espera espera) {
  if (espera != Espera::Nunca || S_ISREG(st.st_mode)) return;
  if (leitura && S_ISFIFO(st.st_mode) && !TemEscritor(fd)) LancarErroES(kErroSemOutraPonta);
  int estado = ::fcntl(fd, F_GETFL);
  if (estado == -1 || ::fcntl(fd, F_SETFL, estado & ~O_NONBLOCK) == -1) LancarErrno(errno);
}

// The standard input is being read under its lock. Process-wide, as the
// descriptor is.
std::atomic<bool> gEntradaTravada{false};

bool MesmoArquivo(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

std::optional<NomeNativo> NomeDoCaminho(std::u16string_view caminho) { return CaminhoBemFormado(caminho); }

bool ExisteArquivo(std::u16string_view caminho) {
  std::optional<std::string> nativo = CaminhoBemFormado(caminho);
  if (caminho.empty() || !nativo) return false;
  struct stat st {};
  if (::stat(nativo->c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  struct stat lst {};
  if (::lstat(nativo->c_str(), &lst) == 0 && S_ISLNK(lst.st_mode))
    return ::faccessat(AT_FDCWD, nativo->c_str(), R_OK, AT_EACCESS) == 0;
  return true;
}

void ArquivoAberto::FecharEmSilencio(Identificador fd) noexcept { Sistema().close(Fd(fd)); }

namespace {

// A descriptor left non-blocking by whoever opened it (a standard stream a
// parent shares, say) says "not now" with EAGAIN: wait until it is ready, as
// a blocking read or write would have.
void AguardarPronto(int fd, short evento) {
  struct pollfd p {fd, evento, 0};
  while (::poll(&p, 1, -1) < 0)
    if (errno != EINTR) LancarErrno(errno);
}

bool Agora(int erro) { return erro == EAGAIN || erro == EWOULDBLOCK; }

}  // namespace

std::size_t LerDoDescritor(Identificador fd, char* destino, std::size_t tamanho) {
  for (;;) {
    ssize_t n = Sistema().read(Fd(fd), destino, tamanho);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (Agora(errno))
      AguardarPronto(Fd(fd), POLLIN);
    else if (errno != EINTR)
      LancarErrno(errno);
  }
}

void EscreverNoDescritor(Identificador fd, const char* origem, std::size_t tamanho) {
  while (tamanho > 0) {
    ssize_t n = Sistema().write(Fd(fd), origem, tamanho);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (Agora(errno)) {
        AguardarPronto(Fd(fd), POLLOUT);
        continue;
      }
      LancarErrno(errno);
    }
    if (n == 0) LancarErroES(kErroDiscoCheio);
    origem += n;
    tamanho -= static_cast<std::size_t>(n);
  }
}

void ArquivoAberto::Fechar() {
  int fd = Fd(Soltar());
  // close(2) must not be retried on EINTR: the descriptor is gone either way.
  if (fd >= 0 && Sistema().close(fd) != 0 && errno != EINTR) LancarErrno(errno);
}

FluxosPadrao PrepararFluxosPadrao() {
  bool aberto[3];
  for (int fd = 0; fd < 3; ++fd) {
    aberto[fd] = ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
    // The lowest free descriptor is the one just found closed.
    if (!aberto[fd] && ::open("/dev/null", O_RDWR) != fd) std::abort();
  }
  return {aberto[0], aberto[1]};
}

Identificador EntradaPadrao() { return STDIN_FILENO; }
Identificador SaidaPadrao() { return STDOUT_FILENO; }

std::u16string_view SeparadoresDePasta() { return u"/"; }

void TravarFluxo(Identificador identificador, bool escrita) {
  const int fd = Fd(identificador);
  struct stat st {};
  if (Sistema().fstat(fd, &st) != 0) LancarErrno(errno);
  if (!S_ISREG(st.st_mode)) return;
  if (escrita && gEntradaTravada) {
    // Both streams on one open file would share one lock, and take it.
    struct stat entrada {};
    if (Sistema().fstat(STDIN_FILENO, &entrada) == 0 && MesmoArquivo(st, entrada)) LancarErroES(kErroCompartilhamento);
  }
  Travar(fd, escrita ? LOCK_EX : LOCK_SH);
  if (fd == STDIN_FILENO && !escrita) gEntradaTravada = true;
}

void LiberarFluxo(Identificador fd) {
  ::flock(Fd(fd), LOCK_UN);
  if (fd == STDIN_FILENO) gEntradaTravada = false;
}

std::int64_t PosicaoParaCortar(Identificador identificador) {
  const int fd = Fd(identificador);
  struct stat st {};
  if (Sistema().fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  const int estado = ::fcntl(fd, F_GETFL);
  if (estado != -1 && (estado & O_APPEND) != 0) return st.st_size;
  const off_t posicao = ::lseek(fd, 0, SEEK_CUR);
  return posicao < 0 ? -1 : posicao;
}

std::int64_t TamanhoAgora(Identificador identificador) {
  struct stat st {};
  if (Sistema().fstat(Fd(identificador), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

void CortarEm(Identificador identificador, std::int64_t posicao) {
  const int fd = Fd(identificador);
  Truncar(fd, static_cast<off_t>(posicao));
  if (::lseek(fd, static_cast<off_t>(posicao), SEEK_SET) < 0) LancarErrno(errno);
}

ArquivoAberto AbrirParaLeitura(const NomeNativo& caminho, Espera espera) {
  ArquivoAberto arquivo = Abrir(caminho, O_RDONLY, espera);
  const int fd = Fd(arquivo.Descritor());
  struct stat st {};
  if (Sistema().fstat(fd, &st) != 0) LancarErrno(errno);
  PermitirEspera(fd, st, true, espera);
  if (S_ISDIR(st.st_mode)) LancarErroES(kErroAcessoNegado);
  Travar(fd, LOCK_SH);
  return arquivo;
}

namespace {

bool SoLeitura(const struct stat& st) { return S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0; }

// What an open file for writing still needs once locked: what it is, the
// read-only check for a file that was there before the open (`existia`),
// and an existing file's bytes cut off.
void PrepararEscrita(int fd, Espera espera, bool existia) {
  struct stat st {};
  if (Sistema().fstat(fd, &st) != 0) LancarErrno(errno);
  if (existia && SoLeitura(st)) LancarErroES(kErroAcessoNegado);
  PermitirEspera(fd, st, false, espera);
  // An empty file is left alone: on ext4 a truncation to nothing makes the
  // close wait for the new blocks to be allocated and sent to disk. Just
  // opened, it is written from its start: cut, with no seek.
  if (S_ISREG(st.st_mode) && st.st_size > 0) Truncar(fd, 0);
}

}  // namespace

ArquivoAberto CriarParaEscrita(const NomeNativo& caminho, Espera espera) {
  // A name that does not exist yet is made here (O_EXCL): a new empty
  // regular file, which needs no read-only check, no look at what it is and
  // no cutting back, only its lock.
  if (const int novo = AbrirUmaVez(caminho, O_WRONLY | O_CREAT | O_EXCL, espera); novo >= 0) {
    ArquivoAberto arquivo(novo);
    Travar(novo, LOCK_EX);
    return arquivo;
  }
  if (errno != EEXIST) LancarErrno(errno, caminho);
  // Something is there: opened as it is, never made. The read-only check
  // comes before the lock's refusal, as for a file not yet opened.
  if (const int fd = AbrirUmaVez(caminho, O_WRONLY, espera); fd >= 0) {
    ArquivoAberto arquivo(fd);
    try {
      Travar(fd, LOCK_EX);
    } catch (const EInOutError&) {
      struct stat st {};
      if (Sistema().fstat(fd, &st) == 0 && SoLeitura(st)) LancarErroES(kErroAcessoNegado);
      throw;
    }
    PrepararEscrita(fd, espera, true);
    return arquivo;
  } else if (errno != ENOENT) {
    LancarErrno(errno, caminho);
  }
  // Gone since, or a link to nothing, which the open below makes.
  struct stat st {};
  if (::stat(caminho.c_str(), &st) == 0 && SoLeitura(st)) LancarErroES(kErroAcessoNegado);
  ArquivoAberto arquivo = Abrir(caminho, O_WRONLY | O_CREAT, espera);
  const int fd = Fd(arquivo.Descritor());
  Travar(fd, LOCK_EX);
  PrepararEscrita(fd, espera, false);
  return arquivo;
}

}  // namespace drelvano
