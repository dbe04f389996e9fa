#include "PaginaDeCodigo.h"

#include "PaginaDoSistema.h"
#include "Utf8.h"
#include "vetores/Nucleos.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace drelvano {
namespace {

constexpr const char* kNomeDaConfiguracao = "PaginaDeCodigo";
constexpr int kUtf8 = 65001;

// The code pages supported, one row each: UTF-8 (the program's own
// transcoder) and pages of one byte per character; pages that compose or
// decompose characters (1255, 1258) are left out, as their bytes do not map
// one to one.
constexpr PaginaSuportada kPaginas[] = {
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
  for (const PaginaSuportada& p : kPaginas) {
    if (!lista.empty()) lista += ", ";
    lista += std::to_string(p.numero);
  }
  return lista;
}

bool EhSubstitutoAlto(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool EhSubstitutoBaixo(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// ---------------------------------------------------------------------------
// Pages of one byte per character: a 256-entry table for reading, filled by
// the system's converter once; for writing, a 65536-entry table whose entries
// are asked of the system's converter the first time each code unit is met.

class PaginaDeUmByte final : public ConversorDePagina {
 public:
  explicit PaginaDeUmByte(const PaginaSuportada& pagina)
      : ConversorDePagina(pagina.numero), sistema_(pagina), codificacao_(std::make_unique<std::uint16_t[]>(65536)) {
    sistema_.PreencherLeitura(decodificacao_);
    std::fill_n(codificacao_.get(), 65536, kPendente);
    todosReversiveis_ = true;
    for (int b = 0; b < 256; ++b) {
      std::uint16_t& entrada = codificacao_[decodificacao_[b]];
      if (entrada == kPendente) entrada = static_cast<std::uint16_t>(b);
      reversivel_[b] = entrada == b;  // false for the later of two bytes read as one unit
      todosReversiveis_ = todosReversiveis_ && reversivel_[b];
    }
    for (std::size_t b = 0; b < 0x80; ++b) asciiIgual_ = asciiIgual_ && decodificacao_[b] == b && codificacao_[b] == b;
    latin1Igual_ = asciiIgual_;
    for (std::size_t b = 0xA0; b < 0x100; ++b)
      latin1Igual_ = latin1Igual_ && decodificacao_[b] == b && codificacao_[b] == b;
  }

  std::unique_ptr<LeitorDePagina> NovoLeitor() override;
  std::unique_ptr<EscritorDePagina> NovoEscritor() override;

  // The units of `n` bytes at `d`; `exato` turns false at a byte that would
  // not come back. ASCII runs, which every page here reads as themselves,
  // sixteen at a time; in pages that read A0..FF as themselves too (1252,
  // ISO-8859-1, ISO-8859-15 ...), runs without 80..9F as well.
  char16_t* Decodificar(const unsigned char* s, std::size_t n, char16_t* d, bool& exato) const {
    // The runs are the level of vectors' own (vetores/).
    std::size_t i = 0;
    if (asciiIgual_) {
      i = vetores::NucleosEmUso().decodificarPagina(s, n, d, decodificacao_, todosReversiveis_ ? nullptr : reversivel_,
                                                    latin1Igual_, exato);
      d += i;
    }
    for (std::size_t k = i; k < n; ++k) *d++ = decodificacao_[s[k]];
    if (!todosReversiveis_) exato = exato && Reversiveis(s + i, n - i);
    return d;
  }

  // The bytes of `n` units at `d`. A high surrogate at the end is left to
  // the caller, who knows whether its low half follows: returns where it
  // stopped in `lidos`. Eight units at a time where they are all their own
  // bytes: ASCII, and in the pages that hold A0..FF as themselves, those.
  char* Codificar(const char16_t* t, std::size_t n, char* d, bool& exato, std::size_t& lidos) {
    std::size_t i = 0;
    while (i < n) {
      std::size_t fimDoBloco = n;
      if (asciiIgual_ && n - i >= 8) {
        // Units that are their own bytes, as many as the level of vectors
        // takes at once; the eight after them go one by one before the next
        // try.
        const std::size_t proprias = vetores::NucleosEmUso().codificarPagina(t + i, n - i, d, latin1Igual_);
        i += proprias;
        d += proprias;
        if (n - i >= 8) fimDoBloco = i + 8;
      }
      // A local copy: the bytes written could alias the member for all the
      // compiler knows, and it would read it again for every unit.
      const std::uint16_t* const tabela = codificacao_.get();
      while (i < fimDoBloco) {
        const char16_t u = t[i];
        std::uint16_t e = tabela[u];
        if (e >= kInexato) [[unlikely]] {  // not yet asked of the system, or replaced
          if (EhSubstitutoAlto(u)) {
            if (i + 1 == n) {  // its low half may come in the next piece
              lidos = i;
              return d;
            }
            if (EhSubstitutoBaixo(t[i + 1])) {
              *d++ = Par(u, t[i + 1]);
              exato = false;
              i += 2;
              continue;
            }
          }
          if (e == kPendente) e = Calcular(u);
          exato = false;
        }
        *d++ = static_cast<char>(e & 0xFF);
        ++i;
      }
    }
    lidos = i;
    return d;
  }

  // A pair is one character and becomes one byte.
  char Par(char16_t alto, char16_t baixo) {
    char16_t par[2] = {alto, baixo};
    return static_cast<char>(Aproximar(par, 2) & 0xFF);
  }

  static constexpr char kInterrogacaoSozinha = '?';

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

  // The page's own byte, else the system's look-alike, else "?"; never a
  // control character.
  std::uint16_t Aproximar(const char16_t* unidades, std::size_t quantas) {
    for (bool aproximado : {false, true}) {
      const std::optional<unsigned char> byte = sistema_.Byte(unidades, quantas, aproximado);
      if (byte && PodeSubstituir(*byte)) return static_cast<std::uint16_t>(kInexato | *byte);
    }
    return kInterrogacao;
  }

  std::uint16_t Calcular(char16_t u) {
    // Every unit the page holds was entered from the reading table; what is
    // left can only be replaced.
    std::uint16_t e = EhSubstitutoAlto(u) || EhSubstitutoBaixo(u) ? kInterrogacao : Aproximar(&u, 1);
    codificacao_[u] = e;
    return e;
  }

  bool Reversiveis(const unsigned char* s, std::size_t n) const {
    for (std::size_t k = 0; k < n; ++k)
      if (!reversivel_[s[k]]) return false;
    return true;
  }

  PaginaDoSistema sistema_;
  char16_t decodificacao_[256];
  bool reversivel_[256];
  bool todosReversiveis_;
  bool asciiIgual_ = true;  // bytes below 0x80 are the units of the same value, both ways
  bool latin1Igual_ = false;  // and so are A0..FF
  std::unique_ptr<std::uint16_t[]> codificacao_;
};

class LeitorDeUmByte final : public LeitorDePagina {
 public:
  explicit LeitorDeUmByte(const PaginaDeUmByte& pagina) : pagina_(pagina) {}

  char16_t* Decodificar(std::string_view pedaco, char16_t* destino, bool fim) override {
    if (novoTexto_) exato_ = true;
    novoTexto_ = fim;
    return pagina_.Decodificar(reinterpret_cast<const unsigned char*>(pedaco.data()), pedaco.size(), destino, exato_);
  }
  bool Exato() const override { return exato_; }

 private:
  const PaginaDeUmByte& pagina_;
  bool exato_ = true;
  bool novoTexto_ = true;
};

class EscritorDeUmByte final : public EscritorDePagina {
 public:
  explicit EscritorDeUmByte(PaginaDeUmByte& pagina) : pagina_(pagina) {}

  char* Codificar(std::u16string_view pedaco, char* destino, bool fim) override {
    if (novoTexto_) exato_ = true;
    novoTexto_ = fim;
    const char16_t* t = pedaco.data();
    std::size_t n = pedaco.size();
    char* d = destino;
    if (alto_ != 0) {
      // A high surrogate held from the piece before: a pair, or alone.
      if (n > 0 && EhSubstitutoBaixo(t[0])) {
        *d++ = pagina_.Par(alto_, t[0]);
        ++t, --n;
      } else {
        *d++ = PaginaDeUmByte::kInterrogacaoSozinha;
      }
      alto_ = 0;
      exato_ = false;
    }
    std::size_t lidos = 0;
    d = pagina_.Codificar(t, n, d, exato_, lidos);
    if (lidos < n) {
      alto_ = t[lidos];  // a high surrogate, the piece's last unit
      if (fim) {
        *d++ = PaginaDeUmByte::kInterrogacaoSozinha;
        alto_ = 0;
        exato_ = false;
      }
    }
    return d;
  }
  bool Exato() const override { return exato_; }

 private:
  PaginaDeUmByte& pagina_;
  char16_t alto_ = 0;
  bool exato_ = true;
  bool novoTexto_ = true;
};

std::unique_ptr<LeitorDePagina> PaginaDeUmByte::NovoLeitor() { return std::make_unique<LeitorDeUmByte>(*this); }
std::unique_ptr<EscritorDePagina> PaginaDeUmByte::NovoEscritor() { return std::make_unique<EscritorDeUmByte>(*this); }

// ---------------------------------------------------------------------------
// UTF-8: the program's own transcoder, the same on every platform.

class LeitorUtf8 final : public LeitorDePagina {
 public:
  char16_t* Decodificar(std::string_view pedaco, char16_t* destino, bool fim) override {
    return utf8_.Decodificar(pedaco, destino, fim);
  }
  bool Exato() const override { return utf8_.Exato(); }

 private:
  DecodificadorUtf8 utf8_;
};

class EscritorUtf8 final : public EscritorDePagina {
 public:
  char* Codificar(std::u16string_view pedaco, char* destino, bool fim) override {
    return utf8_.Codificar(pedaco, destino, fim);
  }
  bool Exato() const override { return utf8_.Exato(); }

 private:
  CodificadorUtf8 utf8_;
};

class PaginaUtf8 final : public ConversorDePagina {
 public:
  PaginaUtf8() : ConversorDePagina(kUtf8) {}

  std::unique_ptr<LeitorDePagina> NovoLeitor() override { return std::make_unique<LeitorUtf8>(); }
  std::unique_ptr<EscritorDePagina> NovoEscritor() override { return std::make_unique<EscritorUtf8>(); }
};

// ---------------------------------------------------------------------------

}  // namespace

bool ConversorDePagina::Decodificar(std::string_view bytes, std::u16string& destino) {
  auto leitor = NovoLeitor();
  destino.resize(LeitorDePagina::MaximoDeUnidades(bytes.size()));
  const char16_t* fim = leitor->Decodificar(bytes, destino.data(), true);
  destino.resize(static_cast<std::size_t>(fim - destino.data()));
  return leitor->Exato();
}

bool ConversorDePagina::Codificar(std::u16string_view texto, std::string& destino) {
  auto escritor = NovoEscritor();
  const std::size_t inicio = destino.size();
  destino.resize(inicio + EscritorDePagina::MaximoDeBytes(texto.size()));
  const char* fim = escritor->Codificar(texto, destino.data() + inicio, true);
  destino.resize(static_cast<std::size_t>(fim - destino.data()));
  return escritor->Exato();
}

std::span<const PaginaSuportada> PaginasSuportadas() { return kPaginas; }

std::shared_ptr<ConversorDePagina> CriarConversor(int numero) {
  for (const PaginaSuportada& p : kPaginas) {
    if (p.numero != numero) continue;
    if (numero == kUtf8) return std::make_shared<PaginaUtf8>();
    try {
      return std::make_shared<PaginaDeUmByte>(p);
    } catch (const PaginaIndisponivel&) {
      throw ErroDePaginaDeCodigo("A página de código " + std::to_string(numero) + " da configuração " +
                                 kNomeDaConfiguracao + " não está disponível neste sistema.");
    }
  }
  throw ErroDePaginaDeCodigo("A configuração " + std::string(kNomeDaConfiguracao) + " pede a página de código " +
                             std::to_string(numero) + ", que não é suportada. Páginas suportadas: " +
                             ListaDePaginas() + ".");
}

}  // namespace drelvano
