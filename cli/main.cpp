// drelvano-cli: the window's commands for scripts and batch jobs, on the same
// core and the same settings.

#include "ArquivoCifrado.h"
#include "ArquivoTexto.h"
#include "Auditoria.h"
#include "Avisos.h"
#include "Configuracao.h"
#include "Descompactacao.h"
#include "Regional.h"
#include "Relatorio.h"

#include <QString>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace drelvano;

constexpr int kSucesso = 0;
constexpr int kFalha = 1;
constexpr int kUso = 2;

constexpr const char* kUsoTexto =
    "Uso:\n"
    "  drelvano-cli [--configuracao ARQUIVO] criptografar ORIGINAL RESULTADO\n"
    "  drelvano-cli [--configuracao ARQUIVO] descriptografar ORIGINAL RESULTADO\n"
    "  drelvano-cli [--configuracao ARQUIVO] descompactar [PASTA]\n"
    "  drelvano-cli [--configuracao ARQUIVO] auditoria ARQUIVO\n"
    "  drelvano-cli --help | --version\n"
    "\"-\" ou um argumento vazio é a entrada ou a saída padrão.\n";

void Linha(std::FILE* fluxo, std::string_view texto) {
  std::fwrite(texto.data(), 1, texto.size(), fluxo);
  std::fputc('\n', fluxo);
  std::fflush(fluxo);
}

void Linha(std::FILE* fluxo, const std::u16string& texto) {
  Linha(fluxo, QString::fromStdU16String(texto).toStdString());
}

// Each notice becomes one line: plain messages and information on standard
// output (or standard error when the data go there), warnings on standard error.
class AvisosDoTerminal : public Avisos {
 public:
  explicit AvisosDoTerminal(bool dadosNaSaida) : dadosNaSaida_(dadosNaSaida) {}

  void MostrarMensagem(const std::u16string& texto) override {
    Linha(dadosNaSaida_ ? stderr : stdout, texto);
    sucesso = true;
  }
  void MostrarAviso(const std::u16string& texto) override {
    Linha(stderr, texto);
    aviso = true;
  }
  void MostrarInformacao(const std::u16string& texto) override {
    Linha(dadosNaSaida_ ? stderr : stdout, texto);
    sucesso = true;
  }
  void FocarArquivoOriginal() override {}

  bool sucesso = false;
  bool aviso = false;

 private:
  bool dadosNaSaida_;
};

std::u16string CaminhoDoArgumento(const std::string& argumento) {
  if (argumento == "-") return {};
  return QString::fromLocal8Bit(argumento).toStdU16String();
}

int Uso(const char* problema) {
  if (problema) std::fprintf(stderr, "drelvano-cli: %s\n", problema);
  std::fputs(kUsoTexto, stderr);
  return kUso;
}

int Executar(const std::string& comando, const std::vector<std::string>& args,
             const Configuracao& configuracao, const AmbienteDeTexto& ambiente) {
  if (comando == "criptografar" || comando == "descriptografar") {
    std::u16string original = CaminhoDoArgumento(args[0]);
    std::u16string resultado = CaminhoDoArgumento(args[1]);
    AvisosDoTerminal avisos(resultado.empty());
    std::u16string chave = configuracao.Chave(kChaveArquivo);
    if (comando == "criptografar")
      CriptografarArquivo(original, resultado, chave, ambiente, avisos);
    else
      DescriptografarArquivo(original, resultado, chave, ambiente, avisos);
    return avisos.sucesso && !avisos.aviso ? kSucesso : kFalha;
  }
  if (comando == "descompactar") {
    const std::filesystem::path pasta(args.empty() || args[0].empty() ? std::string(".") : args[0]);
    if (!std::filesystem::is_directory(pasta)) {
      Linha(stderr, "Pasta não encontrada: " + pasta.string() + ".");
      return kFalha;
    }
    AvisosDoTerminal avisos(false);
    bool falhou = false;
    DescompactarTudo(pasta, avisos,
                     [&](const std::string& nome, const std::string& restaurado, bool ok) {
                       // Names as the file system spells them, byte for byte.
                       Linha(stdout, nome + (ok ? " -> " + restaurado : ": falhou"));
                       falhou = falhou || !ok;
                     });
    return falhou ? kFalha : kSucesso;
  }
  // auditoria
  AvisosDoTerminal avisos(false);
  MostrarValorAuditoria(CaminhoDoArgumento(args[0]), configuracao.Chave(kChaveAuditoria), ambiente, avisos,
                        SeparadoresRegionais());
  return avisos.sucesso && !avisos.aviso ? kSucesso : kFalha;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened, so that no file lands on a closed 0, 1 or 2.
  const FluxosPadrao fluxos = PrepararFluxosPadrao();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::optional<std::string> arquivoDeConfiguracao;
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsoTexto, stdout);
      return kSucesso;
    }
    if (a == "--version") {
      std::puts("drelvano-cli " DRELVANO_VERSAO);
      return kSucesso;
    }
    if (a == "--configuracao") {
      if (++i == args.size()) return Uso("--configuracao pede um arquivo");
      arquivoDeConfiguracao = args[i];
      continue;
    }
    if (a == "--") {
      ++i;
      break;
    }
    if (a.size() > 1 && a[0] == '-') return Uso(("opção desconhecida: " + a).c_str());
    break;
  }
  if (i == args.size()) return Uso("falta o comando");
  const std::string comando = args[i];
  const std::vector<std::string> resto(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());

  std::size_t minimo = 0, maximo = 0;
  if (comando == "criptografar" || comando == "descriptografar") minimo = maximo = 2;
  else if (comando == "descompactar") maximo = 1;
  else if (comando == "auditoria") minimo = maximo = 1;
  else return Uso(("comando desconhecido: " + comando).c_str());
  if (resto.size() < minimo || resto.size() > maximo)
    return Uso(("número errado de argumentos para " + comando).c_str());

  try {
    QStringList arquivos = Configuracao::ArquivosPadrao();
    if (arquivoDeConfiguracao) {
      if (!std::filesystem::is_regular_file(*arquivoDeConfiguracao)) {
        Linha(stderr, "Arquivo de configuração não encontrado: " + *arquivoDeConfiguracao + ".");
        return kFalha;
      }
      arquivos = {QString::fromLocal8Bit(*arquivoDeConfiguracao)};
    }
    Configuracao configuracao(arquivos);
    return Executar(comando, resto, configuracao, AmbienteDaConfiguracao(configuracao, fluxos));
  } catch (const std::exception& e) {
    Linha(stderr, TextoDoRelatorioDeErro(QString::fromUtf8(e.what())).toStdString());
  } catch (...) {
    Linha(stderr, TextoDoRelatorioDeErro(QStringLiteral("Erro desconhecido")).toStdString());
  }
  return kFalha;
}
