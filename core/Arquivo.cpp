#include "Arquivo.h"

#include "Texto.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drelvano {
namespace {

bool PastaExiste(const std::string& caminho) {
  std::filesystem::path p(caminho);
  std::filesystem::path pasta = p.parent_path();
  if (pasta.empty()) return true;  // relative to the current directory
  struct stat st {};
  return ::stat(pasta.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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

// Opens without waiting for the other end of a FIFO or a device, then lets
// reads and writes wait as usual: a pipe with a live writer still streams.
ArquivoAberto Abrir(const std::string& caminho, int flags) {
  int fd;
  while ((fd = ::open(caminho.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666)) < 0)
    if (errno != EINTR) LancarErrno(errno, caminho);
  ArquivoAberto arquivo(fd);
  int estado = ::fcntl(fd, F_GETFL);
  if (estado == -1 || ::fcntl(fd, F_SETFL, estado & ~O_NONBLOCK) == -1) LancarErrno(errno);
  return arquivo;
}

// The standard input is being read under its lock. Process-wide, as the
// descriptor is.
std::atomic<bool> gEntradaTravada{false};

bool MesmoArquivo(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

int CodigoDoErrno(int numero, const std::string& caminho) {
  // Nearest Windows system error code for every errno these calls can meet.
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
    case ENODEV: return 21;          // ERROR_NOT_READY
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

std::string MensagemDeErro(int codigo) {
  switch (codigo) {
    case 2: return "The specified file was not found";
    case 3: return "Invalid file name or path";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(codigo);
  }
}

void LancarErroES(int codigo) { throw EInOutError(codigo, MensagemDeErro(codigo)); }

namespace {

// The length of the well-formed UTF-8 sequence at the start of [s, s + n),
// or 0 when there is none.
std::size_t SequenciaUtf8(const unsigned char* s, std::size_t n) {
  const unsigned char c = s[0];
  if (c < 0x80) return 1;
  std::size_t tamanho = 0;
  unsigned char minimo = 0x80, maximo = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) tamanho = 2;
  else if (c == 0xE0) tamanho = 3, minimo = 0xA0;
  else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) tamanho = 3;
  else if (c == 0xED) tamanho = 3, maximo = 0x9F;  // no surrogates
  else if (c == 0xF0) tamanho = 4, minimo = 0x90;
  else if (c >= 0xF1 && c <= 0xF3) tamanho = 4;
  else if (c == 0xF4) tamanho = 4, maximo = 0x8F;
  else return 0;
  if (n < tamanho) return 0;
  for (std::size_t i = 1; i < tamanho; ++i) {
    if (s[i] < minimo || s[i] > maximo) return 0;
    minimo = 0x80, maximo = 0xBF;
  }
  return tamanho;
}

constexpr char16_t kByteEscapado = 0xDC00;

bool EhByteEscapado(char16_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

}  // namespace

std::u16string TextoDeCaminhoNativo(std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::u16string texto;
  texto.reserve(n);
  for (std::size_t i = 0; i < n;) {
    const std::size_t k = SequenciaUtf8(s + i, n - i);
    if (k == 0) {
      texto.push_back(static_cast<char16_t>(kByteEscapado + s[i]));
      ++i;
      continue;
    }
    char32_t c = k == 1 ? s[i] : static_cast<char32_t>(s[i] & (0x7F >> k));
    for (std::size_t j = 1; j < k; ++j) c = (c << 6) | (s[i + j] & 0x3Fu);
    if (c >= 0x10000) {
      c -= 0x10000;
      texto.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      texto.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      texto.push_back(static_cast<char16_t>(c));
    }
    i += k;
  }
  return texto;
}

std::optional<std::string> CaminhoBemFormado(std::u16string_view caminho) {
  std::string nativo;
  nativo.reserve(caminho.size());
  bool escapados = false;
  for (std::size_t i = 0; i < caminho.size(); ++i) {
    char32_t c = caminho[i];
    if (c == 0) return std::nullopt;
    if (EhByteEscapado(caminho[i])) {
      nativo.push_back(static_cast<char>(c - kByteEscapado));
      escapados = true;
      continue;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 == caminho.size() || caminho[i + 1] < 0xDC00 || caminho[i + 1] > 0xDFFF) return std::nullopt;
      c = 0x10000 + ((c - 0xD800) << 10) + (caminho[++i] - 0xDC00u);
    }
    AcrescentarUtf8(nativo, c);
  }
  // Escaped bytes that spell well-formed UTF-8 are another text's name:
  // only the one text that the name decodes to stands for it.
  if (escapados && TextoDeCaminhoNativo(nativo) != caminho) return std::nullopt;
  return nativo;
}

std::string CaminhoNativo(std::u16string_view caminho) {
  if (caminho.size() > kTamanhoMaximoCaminho) LancarErroES(kErroCaminhoInvalido);
  std::optional<std::string> nativo = CaminhoBemFormado(caminho);
  if (!nativo) LancarErroES(kErroNomeInvalido);
  return std::move(*nativo);
}

ArquivoAberto& ArquivoAberto::operator=(ArquivoAberto&& outro) noexcept {
  if (this != &outro) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = outro.Soltar();
  }
  return *this;
}

ArquivoAberto::~ArquivoAberto() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t LerDoDescritor(int fd, char* destino, std::size_t tamanho) {
  for (;;) {
    ssize_t n = ::read(fd, destino, tamanho);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) LancarErrno(errno);
  }
}

void EscreverNoDescritor(int fd, const char* origem, std::size_t tamanho) {
  while (tamanho > 0) {
    ssize_t n = ::write(fd, origem, tamanho);
    if (n < 0) {
      if (errno == EINTR) continue;
      LancarErrno(errno);
    }
    if (n == 0) LancarErroES(kErroDiscoCheio);
    origem += n;
    tamanho -= static_cast<std::size_t>(n);
  }
}

std::size_t ArquivoAberto::Ler(char* destino, std::size_t tamanho) { return LerDoDescritor(fd_, destino, tamanho); }

void ArquivoAberto::EscreverTudo(const char* origem, std::size_t tamanho) {
  EscreverNoDescritor(fd_, origem, tamanho);
}

void ArquivoAberto::Fechar() {
  int fd = Soltar();
  // close(2) must not be retried on EINTR: the descriptor is gone either way.
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) LancarErrno(errno);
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

void TravarFluxo(int fd, bool escrita) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) LancarErrno(errno);
  if (!S_ISREG(st.st_mode)) return;
  if (escrita && gEntradaTravada) {
    // Both streams on one open file would share one lock, and take it.
    struct stat entrada {};
    if (::fstat(STDIN_FILENO, &entrada) == 0 && MesmoArquivo(st, entrada)) LancarErroES(kErroCompartilhamento);
  }
  Travar(fd, escrita ? LOCK_EX : LOCK_SH);
  if (fd == STDIN_FILENO && !escrita) gEntradaTravada = true;
}

void LiberarFluxo(int fd) {
  ::flock(fd, LOCK_UN);
  if (fd == STDIN_FILENO) gEntradaTravada = false;
}

ArquivoAberto AbrirParaLeitura(const std::string& caminho) {
  ArquivoAberto arquivo = Abrir(caminho, O_RDONLY);
  struct stat st {};
  if (::fstat(arquivo.Descritor(), &st) != 0) LancarErrno(errno);
  if (S_ISDIR(st.st_mode)) LancarErroES(kErroAcessoNegado);
  Travar(arquivo.Descritor(), LOCK_SH);
  return arquivo;
}

ArquivoAberto CriarParaEscrita(const std::string& caminho) {
  struct stat st {};
  if (::stat(caminho.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0)
    LancarErroES(kErroAcessoNegado);
  ArquivoAberto arquivo = Abrir(caminho, O_WRONLY | O_CREAT);
  Travar(arquivo.Descritor(), LOCK_EX);
  if (::fstat(arquivo.Descritor(), &st) != 0) LancarErrno(errno);
  if (S_ISREG(st.st_mode)) {
    while (::ftruncate(arquivo.Descritor(), 0) != 0)
      if (errno != EINTR) LancarErrno(errno);
  }
  return arquivo;
}

}  // namespace drelvano
