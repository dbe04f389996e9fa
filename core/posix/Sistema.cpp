// The rest of the platform seam on POSIX: /proc/self/exe, the C library's
// locales and iconv, the XDG settings folder, directory iteration.

#include "Sistema.h"

#include "Arquivo.h"

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace drelvano {

std::filesystem::path PastaDoPrograma() {
  std::error_code erro;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", erro);
  if (erro) throw std::filesystem::filesystem_error("Pasta do programa desconhecida", erro);
  return exe.parent_path();
}

// ---------------------------------------------------------------------------
// Code pages.

namespace {

bool NomeDizUtf8(const char* nome) {
  if (nome == nullptr) return false;
  std::string simples;
  for (const char* p = nome; *p && *p != '@'; ++p)
    if (*p != '-' && *p != '_') simples += static_cast<char>(*p >= 'A' && *p <= 'Z' ? *p - 'A' + 'a' : *p);
  return simples.size() >= 4 && simples.compare(simples.size() - 4, 4, "utf8") == 0;
}

constexpr int kUtf8 = 65001;
constexpr int kWindows1252 = 1252;

// The text side of every conversion: char16_t in the machine's byte order.
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

[[noreturn]] void Indisponivel(int numero) { throw PaginaIndisponivel(numero); }

// The iconv name of a Windows single-byte page, by the rule of each family;
// which pages are supported is the caller's list.
std::string NomeDaPagina(int numero) {
  if (numero >= 1250 && numero <= 1258) return "CP" + std::to_string(numero);
  if (numero >= 28591 && numero <= 28606) return "ISO-8859-" + std::to_string(numero - 28590);
  if (numero >= 437 && numero <= 869) return "IBM" + std::to_string(numero);
  if (numero == 20866) return "KOI8-R";
  if (numero == 21866) return "KOI8-U";
  Indisponivel(numero);
}

// RAII for an iconv descriptor.
class Iconv {
 public:
  Iconv(const char* para, const char* de, int numero) : cd_(::iconv_open(para, de)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) Indisponivel(numero);
  }
  ~Iconv() { ::iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  void Reiniciar() { ::iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

  // Converts a whole short input; nothing when iconv refuses any of it.
  std::optional<std::string> Tudo(const void* entrada, std::size_t tamanho) {
    Reiniciar();
    char buffer[16];
    char* e = const_cast<char*>(static_cast<const char*>(entrada));  // iconv's signature predates const
    char* s = buffer;
    std::size_t livre = sizeof buffer;
    std::size_t r = ::iconv(cd_, &e, &tamanho, &s, &livre);
    if (r == static_cast<std::size_t>(-1) || tamanho != 0) {
      Reiniciar();
      return std::nullopt;
    }
    // Flush a stateful converter's closing sequence (none for these pages).
    if (::iconv(cd_, nullptr, nullptr, &s, &livre) == static_cast<std::size_t>(-1)) return std::nullopt;
    return std::string(buffer, sizeof buffer - livre);
  }

 private:
  iconv_t cd_;
};

// The C.UTF-8 locale (the plain C locale where it is missing) for the
// calling thread, while it lives.
class LocalDasAproximacoes {
 public:
  LocalDasAproximacoes() : anterior_(Local() ? ::uselocale(Local()) : nullptr) {}
  ~LocalDasAproximacoes() {
    if (anterior_) ::uselocale(anterior_);
  }
  LocalDasAproximacoes(const LocalDasAproximacoes&) = delete;
  LocalDasAproximacoes& operator=(const LocalDasAproximacoes&) = delete;

 private:
  static locale_t Local() {
    static const locale_t local = [] {
      locale_t l = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
      return l ? l : ::newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return local;
  }

  locale_t anterior_;
};

}  // namespace

int PaginaDeCodigoDoLocal() {
  // The user's locale, as setlocale(LC_CTYPE, "") would take it, without
  // changing the process's own.
  if (locale_t local = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
    bool utf8 = NomeDizUtf8(::nl_langinfo_l(CODESET, local));
    ::freelocale(local);
    return utf8 ? kUtf8 : kWindows1252;
  }
  // A locale that is not installed still names its character set.
  for (const char* variavel : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* valor = std::getenv(variavel);
    if (valor == nullptr || *valor == '\0') continue;
    const char* ponto = std::strchr(valor, '.');
    return ponto && NomeDizUtf8(ponto + 1) ? kUtf8 : kWindows1252;
  }
  return kWindows1252;
}

struct PaginaDoSistema::Estado {
  Estado(std::string nomeIconv, int n)
      : numero(n),
        nome(std::move(nomeIconv)),
        estrito(nome.c_str(), kUtf16, n),
        aproximado((nome + "//TRANSLIT").c_str(), kUtf16, n) {}
  int numero;
  std::string nome;
  Iconv estrito;
  Iconv aproximado;
};

PaginaDoSistema::PaginaDoSistema(int numero) : estado_(std::make_unique<Estado>(NomeDaPagina(numero), numero)) {}

PaginaDoSistema::~PaginaDoSistema() = default;

void PaginaDoSistema::PreencherLeitura(char16_t (&tabela)[256]) {
  Iconv leitura(kUtf16, estado_->nome.c_str(), estado_->numero);
  for (int b = 0; b < 256; ++b) {
    char byte = static_cast<char>(b);
    auto texto = leitura.Tudo(&byte, 1);
    char16_t unidade = static_cast<char16_t>(b);  // undefined: the same value
    if (texto && texto->size() == sizeof(char16_t)) std::memcpy(&unidade, texto->data(), sizeof unidade);
    tabela[b] = unidade;
  }
}

std::optional<unsigned char> PaginaDoSistema::Byte(const char16_t* unidades, std::size_t quantas, bool aproximado) {
  // iconv takes its look-alikes from the thread's locale: one fixed locale
  // makes them the same under every locale and front end.
  LocalDasAproximacoes local;
  Iconv& conversor = aproximado ? estado_->aproximado : estado_->estrito;
  auto bytes = conversor.Tudo(unidades, quantas * sizeof(char16_t));
  if (!bytes || bytes->size() != 1) return std::nullopt;
  return static_cast<unsigned char>((*bytes)[0]);
}

// ---------------------------------------------------------------------------
// Regional separators.

namespace {

// The name the C library would take for LC_NUMERIC from the environment.
const char* NomeDoLocalNumerico() {
  for (const char* variavel : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* valor = std::getenv(variavel);
    if (valor && *valor) return valor;
  }
  return "C";
}

// The bytes of `bytes` in the current thread's locale as UTF-16; a byte
// sequence that does not decode gives the empty text (then the fallback).
std::u16string DecodificarNoLocal(const char* bytes) {
  std::u16string texto;
  std::mbstate_t estado{};
  const char* p = bytes;
  std::size_t resta = std::char_traits<char>::length(bytes);
  while (resta > 0) {
    wchar_t c;
    const std::size_t n = std::mbrtowc(&c, p, resta, &estado);
    if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2) || n == 0) return {};
    const auto ponto = static_cast<char32_t>(c);
    if (ponto >= 0x10000) {
      texto.push_back(static_cast<char16_t>(0xD800 + ((ponto - 0x10000) >> 10)));
      texto.push_back(static_cast<char16_t>(0xDC00 + ((ponto - 0x10000) & 0x3FF)));
    } else {
      texto.push_back(static_cast<char16_t>(ponto));
    }
    p += n;
    resta -= n;
  }
  return texto;
}

}  // namespace

void SeparadoresDoUsuario(std::u16string& decimal, std::u16string& milhar) {
  // LC_CTYPE of the same name, so that the separators decode in the character
  // set they are written in.
  locale_t local = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, NomeDoLocalNumerico(), static_cast<locale_t>(0));
  if (!local) local = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
  if (!local) {
    decimal.assign(1, u'.');
    milhar.clear();
    return;
  }
  // The thread's locale only for the decoding, whatever happens.
  struct Uso {
    locale_t local;
    locale_t anterior;
    ~Uso() {
      uselocale(anterior);
      freelocale(local);
    }
  } uso{local, uselocale(local)};
  decimal = DecodificarNoLocal(nl_langinfo_l(RADIXCHAR, local));
  milhar = DecodificarNoLocal(nl_langinfo_l(THOUSEP, local));
}

// ---------------------------------------------------------------------------
// Settings files.

std::filesystem::path PastaDeConfiguracaoDoUsuario() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".config";
  passwd registro{};
  passwd* achado = nullptr;
  std::string buffer(16384, '\0');
  if (getpwuid_r(::getuid(), &registro, buffer.data(), buffer.size(), &achado) == 0 && achado &&
      achado->pw_dir && *achado->pw_dir)
    return std::filesystem::path(achado->pw_dir) / ".config";
  return {};
}

ArquivoPequeno LerArquivoPequeno(const std::filesystem::path& caminho, std::size_t maximo) {
  ArquivoPequeno arquivo;
  // Not blocking on a FIFO without a writer: it then reads as empty.
  const ArquivoAberto dono(::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  const int fd = static_cast<int>(dono.Descritor());
  if (fd < 0) {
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
    if (arquivo.bytes.size() > maximo) {
      arquivo.motivo = "é grande demais para um arquivo de configuração";
      return arquivo;
    }
  }
  return arquivo;
}

// ---------------------------------------------------------------------------
// Folder search.

struct BuscaNaPasta::Estado {
  std::filesystem::directory_iterator iterador;
};

BuscaNaPasta::BuscaNaPasta(const std::filesystem::path& pasta) : estado_(std::make_unique<Estado>()) {
  std::error_code erro;
  estado_->iterador = std::filesystem::directory_iterator(pasta, erro);
  if (erro) erro_ = erro.value() != 0 ? erro.value() : EIO;
}

BuscaNaPasta::~BuscaNaPasta() = default;

bool BuscaNaPasta::Proxima(NomeNativo& nome) {
  std::filesystem::directory_iterator& busca = estado_->iterador;
  if (busca == std::filesystem::directory_iterator()) return false;
  nome = busca->path().filename().native();
  std::error_code erro;
  busca.increment(erro);
  if (erro) busca = std::filesystem::directory_iterator();
  return true;
}

std::string MotivoDoErroDoSistema(int codigo) { return MotivoDoErrno(codigo); }

std::optional<std::string> VariavelDeAmbiente(const char* nome) {
  if (const char* valor = std::getenv(nome)) return std::string(valor);
  return std::nullopt;
}

}  // namespace drelvano
