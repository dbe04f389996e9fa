#include "PaginaDeCodigo.h"

#include "Utf8.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace drelvano {
namespace {

constexpr const char* kNomeDaConfiguracao = "PaginaDeCodigo";
constexpr int kUtf8 = 65001;
constexpr int kWindows1252 = 1252;

// The text side of every conversion: char16_t in the machine's byte order.
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

struct Pagina {
  int numero;
  const char* nome;  // as iconv_open takes it
};

// Windows code pages and the iconv names of the same tables. Only pages of
// one byte per character besides UTF-8; pages that compose or decompose
// characters (1255, 1258) are left out, as their bytes do not map one to one.
constexpr Pagina kPaginas[] = {
    {65001, "UTF-8"},       {1250, "CP1250"},       {1251, "CP1251"},       {1252, "CP1252"},
    {1253, "CP1253"},       {1254, "CP1254"},       {1256, "CP1256"},       {1257, "CP1257"},
    {28591, "ISO-8859-1"},  {28592, "ISO-8859-2"},  {28593, "ISO-8859-3"},  {28594, "ISO-8859-4"},
    {28595, "ISO-8859-5"},  {28596, "ISO-8859-6"},  {28597, "ISO-8859-7"},  {28598, "ISO-8859-8"},
    {28599, "ISO-8859-9"},  {28603, "ISO-8859-13"}, {28605, "ISO-8859-15"}, {437, "IBM437"},
    {850, "IBM850"},        {852, "IBM852"},        {860, "IBM860"},        {863, "IBM863"},
    {865, "IBM865"},        {866, "IBM866"},        {20866, "KOI8-R"},      {21866, "KOI8-U"},
};

std::string ListaDePaginas() {
  std::string lista;
  for (const Pagina& p : kPaginas) {
    if (!lista.empty()) lista += ", ";
    lista += std::to_string(p.numero);
  }
  return lista;
}

// RAII for an iconv descriptor.
class Iconv {
 public:
  Iconv(const char* para, const char* de, int numero) : cd_(::iconv_open(para, de)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw ErroDePaginaDeCodigo("A página de código " + std::to_string(numero) +
                                 " da configuração " + kNomeDaConfiguracao +
                                 " não está disponível neste sistema.");
  }
  ~Iconv() { ::iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // One call of iconv(3); (size_t)-1 with errno on failure.
  std::size_t Converter(const char*& entrada, std::size_t& resta, char*& saida, std::size_t& livre) {
    char* e = const_cast<char*>(entrada);  // iconv's signature predates const
    std::size_t r = ::iconv(cd_, &e, &resta, &saida, &livre);
    entrada = e;
    return r;
  }
  void Reiniciar() { ::iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

  // Converts a whole short input; nothing when iconv refuses any of it.
  std::optional<std::string> Tudo(const void* entrada, std::size_t tamanho) {
    Reiniciar();
    char buffer[16];
    const char* e = static_cast<const char*>(entrada);
    char* s = buffer;
    std::size_t livre = sizeof buffer;
    std::size_t r = Converter(e, tamanho, s, livre);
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

bool EhSubstitutoAlto(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool EhSubstitutoBaixo(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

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

// ---------------------------------------------------------------------------
// Pages of one byte per character: a 256-entry table for reading, filled by
// iconv once; for writing, a 65536-entry table whose entries are asked of
// iconv the first time each code unit is met.

class PaginaDeUmByte final : public ConversorDePagina {
 public:
  PaginaDeUmByte(int numero, const char* nome)
      : ConversorDePagina(numero),
        estrito_(nome, kUtf16, numero),
        aproximado_((std::string(nome) + "//TRANSLIT").c_str(), kUtf16, numero),
        codificacao_(std::make_unique<std::uint16_t[]>(65536)) {
    Iconv leitura(kUtf16, nome, numero);
    for (int b = 0; b < 256; ++b) {
      char byte = static_cast<char>(b);
      auto texto = leitura.Tudo(&byte, 1);
      char16_t unidade = static_cast<char16_t>(b);  // undefined: the same value
      if (texto && texto->size() == sizeof(char16_t)) std::memcpy(&unidade, texto->data(), sizeof unidade);
      decodificacao_[b] = unidade;
    }
    std::fill_n(codificacao_.get(), 65536, kPendente);
    todosReversiveis_ = true;
    for (int b = 0; b < 256; ++b) {
      std::uint16_t& entrada = codificacao_[decodificacao_[b]];
      if (entrada == kPendente) entrada = static_cast<std::uint16_t>(b);
      reversivel_[b] = entrada == b;  // false for the later of two bytes read as one unit
      todosReversiveis_ = todosReversiveis_ && reversivel_[b];
    }
  }

  bool Decodificar(std::string_view bytes, std::u16string& destino) override {
    const std::size_t n = bytes.size();
    destino.resize(n);
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    char16_t* d = destino.data();
    for (std::size_t i = 0; i < n; ++i) d[i] = decodificacao_[s[i]];
    if (todosReversiveis_) return true;
    for (std::size_t k = 0; k < n; ++k)
      if (!reversivel_[s[k]]) return false;
    return true;
  }

  bool Codificar(std::u16string_view texto, std::string& destino) override {
    const std::size_t inicio = destino.size();
    destino.resize(inicio + texto.size());
    char* d = destino.data() + inicio;
    bool exato = true;
    const std::size_t n = texto.size();
    for (std::size_t i = 0; i < n; ++i) {
      char16_t u = texto[i];
      std::uint16_t e = codificacao_[u];
      if (e >= kInexato) [[unlikely]] {  // not yet asked of iconv, or replaced
        if (e == kPendente) e = Calcular(u);
        exato = false;
        if (EhSubstitutoAlto(u) && i + 1 < n && EhSubstitutoBaixo(texto[i + 1])) {
          // A pair is one character and becomes one byte.
          char16_t par[2] = {u, texto[i + 1]};
          e = Aproximar(par, sizeof par);
          ++i;
        }
      }
      *d++ = static_cast<char>(e & 0xFF);
    }
    destino.resize(static_cast<std::size_t>(d - destino.data()));
    return exato;
  }

 private:
  static constexpr std::uint16_t kPendente = 0xFFFF;
  static constexpr std::uint16_t kInexato = 0x100;
  static constexpr std::uint16_t kInterrogacao = kInexato | '?';

  // A substitute must not read back as a control character: a Ctrl-Z would
  // end the input, a CR or LF split the line.
  bool PodeSubstituir(unsigned char byte) const {
    char16_t u = decodificacao_[byte];
    return u >= 0x20 && u != 0x7F && !(u >= 0x80 && u <= 0x9F);
  }

  std::uint16_t Aproximar(const char16_t* unidades, std::size_t tamanho) {
    // iconv takes its look-alikes from the thread's locale: one fixed
    // locale makes them the same under every locale and front end.
    LocalDasAproximacoes local;
    for (Iconv* conversor : {&estrito_, &aproximado_}) {
      auto bytes = conversor->Tudo(unidades, tamanho);
      if (bytes && bytes->size() == 1 && PodeSubstituir(static_cast<unsigned char>((*bytes)[0])))
        return static_cast<std::uint16_t>(kInexato | static_cast<unsigned char>((*bytes)[0]));
    }
    return kInterrogacao;
  }

  std::uint16_t Calcular(char16_t u) {
    // Every unit the page holds was entered from the reading table; what is
    // left can only be replaced.
    std::uint16_t e = EhSubstitutoAlto(u) || EhSubstitutoBaixo(u) ? kInterrogacao : Aproximar(&u, sizeof u);
    codificacao_[u] = e;
    return e;
  }

  Iconv estrito_;
  Iconv aproximado_;
  char16_t decodificacao_[256];
  bool reversivel_[256];
  bool todosReversiveis_;
  std::unique_ptr<std::uint16_t[]> codificacao_;
};

// ---------------------------------------------------------------------------
// UTF-8: the program's own transcoder, the same on every platform.

class PaginaUtf8 final : public ConversorDePagina {
 public:
  PaginaUtf8() : ConversorDePagina(kUtf8) {}

  bool Decodificar(std::string_view bytes, std::u16string& destino) override {
    return DecodificarUtf8(bytes, destino);
  }

  bool Codificar(std::u16string_view texto, std::string& destino) override { return CodificarUtf8(texto, destino); }
};

// ---------------------------------------------------------------------------

bool NomeDizUtf8(const char* nome) {
  if (nome == nullptr) return false;
  std::string simples;
  for (const char* p = nome; *p && *p != '@'; ++p)
    if (*p != '-' && *p != '_') simples += static_cast<char>(*p >= 'A' && *p <= 'Z' ? *p - 'A' + 'a' : *p);
  return simples.size() >= 4 && simples.compare(simples.size() - 4, 4, "utf8") == 0;
}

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

std::shared_ptr<ConversorDePagina> CriarConversor(int numero) {
  for (const Pagina& p : kPaginas) {
    if (p.numero != numero) continue;
    if (numero == kUtf8) return std::make_shared<PaginaUtf8>();
    return std::make_shared<PaginaDeUmByte>(numero, p.nome);
  }
  throw ErroDePaginaDeCodigo("A configuração " + std::string(kNomeDaConfiguracao) + " pede a página de código " +
                             std::to_string(numero) + ", que não é suportada. Páginas suportadas: " +
                             ListaDePaginas() + ".");
}

}  // namespace drelvano
