#include "Configuracao.h"

#include "PaginaDeCodigo.h"
#include "Programa.h"
#include "Texto.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace drelvano {

namespace {

// A settings file holds a few lines; anything far bigger is not one (and a
// device such as /dev/zero never ends).
constexpr std::size_t kTamanhoMaximo = 1 << 20;

bool EhBranco(char c) { return c == ' ' || c == '\t'; }

std::string_view Aparado(std::string_view s) {
  while (!s.empty() && EhBranco(s.front())) s.remove_prefix(1);
  while (!s.empty() && EhBranco(s.back())) s.remove_suffix(1);
  return s;
}

std::string Nomeado(const std::filesystem::path& caminho) { return caminho.string(); }

std::string ErroDeLeitura(const std::filesystem::path& caminho, const std::string& motivo) {
  return "Não foi possível ler o arquivo de configuração " + Nomeado(caminho) + ": " + motivo + ".";
}

class Descritor {
 public:
  explicit Descritor(int fd) : fd_(fd) {}
  ~Descritor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descritor(const Descritor&) = delete;
  Descritor& operator=(const Descritor&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::filesystem::path PastaDoUsuario() {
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

}  // namespace

std::vector<std::filesystem::path> Configuracao::ArquivosPadrao() {
  std::vector<std::filesystem::path> arquivos;
  const std::filesystem::path usuario = PastaDoUsuario();
  if (!usuario.empty()) arquivos.push_back(usuario / "Drelvano" / "drelvano.ini");
  arquivos.push_back(PastaDoPrograma() / "drelvano.ini");
  return arquivos;
}

Configuracao::Configuracao() : Configuracao(ArquivosPadrao()) {}

Configuracao::Configuracao(const std::vector<std::filesystem::path>& arquivos) {
  arquivos_.reserve(arquivos.size());
  for (const auto& caminho : arquivos) arquivos_.push_back(Ler(caminho));
}

Configuracao::Arquivo Configuracao::Ler(const std::filesystem::path& caminho) {
  Arquivo arquivo{caminho, std::nullopt, {}};
  // Not blocking on a FIFO without a writer: it then reads as empty.
  Descritor fd(::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.fd() < 0) {
    if (errno != ENOENT && errno != ENOTDIR) arquivo.erro = ErroDeLeitura(caminho, MotivoDoErrno(errno));
    return arquivo;
  }
  struct stat estado {};
  if (::fstat(fd.fd(), &estado) != 0) {
    arquivo.erro = ErroDeLeitura(caminho, MotivoDoErrno(errno));
    return arquivo;
  }
  if (S_ISDIR(estado.st_mode)) {
    arquivo.erro = ErroDeLeitura(caminho, "é uma pasta");
    return arquivo;
  }
  if (!S_ISREG(estado.st_mode) && !S_ISFIFO(estado.st_mode)) {
    arquivo.erro = ErroDeLeitura(caminho, "não é um arquivo comum");
    return arquivo;
  }
  const int modo = ::fcntl(fd.fd(), F_GETFL);
  if (modo < 0 || ::fcntl(fd.fd(), F_SETFL, modo & ~O_NONBLOCK) != 0) {
    arquivo.erro = ErroDeLeitura(caminho, MotivoDoErrno(errno));
    return arquivo;
  }

  std::string bytes;
  char bloco[8192];
  for (;;) {
    const ssize_t n = ::read(fd.fd(), bloco, sizeof bloco);
    if (n < 0) {
      if (errno == EINTR) continue;
      arquivo.erro = ErroDeLeitura(caminho, MotivoDoErrno(errno));
      return arquivo;
    }
    if (n == 0) break;
    bytes.append(bloco, static_cast<std::size_t>(n));
    if (bytes.size() > kTamanhoMaximo) {
      arquivo.erro = ErroDeLeitura(caminho, "é grande demais para um arquivo de configuração");
      return arquivo;
    }
  }

  std::string_view resto(bytes);
  if (resto.starts_with("\xEF\xBB\xBF")) resto.remove_prefix(3);
  bool geral = true;
  for (std::size_t numero = 1; !resto.empty(); ++numero) {
    const std::size_t fim = resto.find('\n');
    std::string_view linha = resto.substr(0, fim);
    resto.remove_prefix(fim == std::string_view::npos ? resto.size() : fim + 1);
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);

    const std::string_view aparada = Aparado(linha);
    if (aparada.empty() || aparada.front() == ';' || aparada.front() == '#') continue;
    if (aparada.front() == '[') {
      geral = aparada == "[General]";
      continue;
    }
    const std::size_t igual = aparada.find('=');
    if (igual == std::string_view::npos || !geral) continue;
    std::string_view valor = Aparado(aparada.substr(igual + 1));
    if (valor.size() >= 2 && valor.front() == '"' && valor.back() == '"') valor = valor.substr(1, valor.size() - 2);
    arquivo.entradas.push_back({std::string(Aparado(aparada.substr(0, igual))), std::string(valor), numero});
  }
  return arquivo;
}

std::optional<std::u16string> Configuracao::Valor(const char* nome) const {
  for (const Arquivo& arquivo : arquivos_) {
    // An unreadable file may hold the setting: never let a later one stand in.
    if (arquivo.erro) throw ErroDeConfiguracao(*arquivo.erro);
    const Entrada* achada = nullptr;
    for (const Entrada& entrada : arquivo.entradas) {
      if (entrada.nome != nome) continue;
      if (achada)
        throw ErroDeConfiguracao(std::string("A configuração ") + nome + " aparece mais de uma vez em " +
                                 Nomeado(arquivo.caminho) + " (linhas " + std::to_string(achada->linha) + " e " +
                                 std::to_string(entrada.linha) + ").");
      achada = &entrada;
    }
    if (!achada) continue;
    std::optional<std::u16string> texto = Utf16DeUtf8(achada->valor);
    if (!texto)
      throw ErroDeConfiguracao(std::string("A configuração ") + nome + ", na linha " + std::to_string(achada->linha) +
                               " de " + Nomeado(arquivo.caminho) + ", não é texto UTF-8.");
    return texto;
  }
  return std::nullopt;
}

std::u16string Configuracao::Chave(const char* nome) const {
  std::optional<std::u16string> valor = Valor(nome);
  if (!valor || valor->empty())
    throw ErroDeConfiguracao(std::string("A configuração ") + nome + " está ausente ou vazia.");
  return std::move(*valor);
}

std::optional<int> Configuracao::PaginaDeCodigo() const {
  const std::optional<std::u16string> valor = Valor(kPaginaDeCodigo);
  if (!valor) return std::nullopt;
  // ASCII digits only: anything else cannot be part of a number.
  std::string digitos;
  for (char16_t c : *valor) digitos.push_back(c < 0x80 ? static_cast<char>(c) : '\x7F');
  std::string_view numero = Aparado(digitos);
  if (numero.empty()) return std::nullopt;
  if (numero.front() == '+') numero.remove_prefix(1);
  int resultado = 0;
  const auto [fim, erro] = std::from_chars(numero.data(), numero.data() + numero.size(), resultado);
  if (numero.empty() || numero.front() == '-' || erro != std::errc() || fim != numero.data() + numero.size() ||
      resultado <= 0)
    throw ErroDeConfiguracao(std::string("A configuração ") + kPaginaDeCodigo +
                             " não é um número de página de código.");
  return resultado;
}

AmbienteDeTexto AmbienteDaConfiguracao(const Configuracao& configuracao, FluxosPadrao fluxos) {
  std::optional<int> numero;
  try {
    numero = configuracao.PaginaDeCodigo();
  } catch (const ErroDeConfiguracao& erro) {
    return AmbienteDeTexto::ComPaginaInvalida(erro.what(), fluxos);
  }
  return AmbienteDeTexto::DaPagina(numero, fluxos);
}

}  // namespace drelvano
