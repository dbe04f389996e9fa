// The system's code pages on POSIX: the C library's locales and iconv.

#include "PaginaDoSistema.h"

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <string>

namespace drelvano {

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

// iconv knows the page by the table's name for it.
PaginaDoSistema::PaginaDoSistema(const PaginaSuportada& pagina)
    : estado_(std::make_unique<Estado>(pagina.nomeNoSistema, pagina.numero)) {}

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

}  // namespace drelvano
