#include "Configuracao.h"

#include "PaginaDeCodigo.h"
#include "Processo.h"
#include "ArquivosDeConfiguracao.h"
#include "Texto.h"

#include <charconv>
#include <string_view>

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

std::string Nomeado(const std::filesystem::path& caminho) { return Utf8DoCaminho(caminho); }

std::string ErroDeLeitura(const std::filesystem::path& caminho, const std::string& motivo) {
  return "Não foi possível ler o arquivo de configuração " + Nomeado(caminho) + ": " + motivo + ".";
}

}  // namespace

std::vector<std::filesystem::path> Configuracao::ArquivosPadrao() {
  std::vector<std::filesystem::path> arquivos;
  const std::filesystem::path usuario = PastaDeConfiguracaoDoUsuario();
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
  ArquivoPequeno lido = LerArquivoPequeno(caminho, kTamanhoMaximo);
  if (lido.motivo) arquivo.erro = ErroDeLeitura(caminho, *lido.motivo);
  if (!lido.existe || lido.motivo) return arquivo;
  const std::string& bytes = lido.bytes;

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
