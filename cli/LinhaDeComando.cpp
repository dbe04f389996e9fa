// drelvano-cli: the window's commands for scripts and batch jobs, on the same
// core and the same settings. No Qt: the core alone.

#include "LinhaDeComando.h"

#include "AberturaDeArquivo.h"
#include "AvisosDoConsole.h"
#include "FluxosETravas.h"
#include "TextosDeCaminho.h"
#include "ArquivoCifrado.h"
#include "Auditoria.h"
#include "Avisos.h"
#include "Configuracao.h"
#include "Descompactacao.h"
#include "Progresso.h"
#include "RelatorioDeErro.h"
#include "SeparadoresDoLocal.h"
#include "Terminal.h"
#include "ErrosDoSistema.h"
#include "Texto.h"
#include "Utf8.h"
#include "vetores/Vetores.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

namespace {

using namespace drelvano;

constexpr int kSucesso = 0;
constexpr int kFalha = 1;
constexpr int kUso = 2;

// The usage: a line for each command of kComandos, then these notes.
const std::string& TextoDeUso();

constexpr std::string_view kNotasDoUso =
    "  drelvano-cli --help | --version\n"
    "OPÇÕES:\n"
    "  --configuracao ARQUIVO  lê as chaves e a página de código desse arquivo.\n"
    "  --progresso             mostra o andamento na saída de erro, mesmo quando\n"
    "                          ela não é um terminal.\n"
    "  --sem-progresso         nunca mostra o andamento. Sem uma das duas, ele\n"
    "                          aparece num terminal depois de meio segundo.\n"
    "\"-\" em cada comando:\n"
    "  criptografar, descriptografar: \"-\" ou um argumento vazio é a entrada\n"
    "    padrão como ORIGINAL e a saída padrão como RESULTADO.\n"
    "  auditoria lê sempre um arquivo com nome: só um arquivo que existe passa\n"
    "    pelo seu teste, e a entrada padrão não passa; \"-\" é recusado, e o vazio\n"
    "    é um arquivo que não existe.\n"
    "  descompactar: sem PASTA, ou com um argumento vazio, a pasta atual; \"-\" é\n"
    "    recusado.\n"
    "  --configuracao lê sempre um arquivo com nome; \"-\" e o vazio são recusados.\n"
    "Um arquivo ou pasta que se chama \"-\" é \"./-\".\n"
    "Ctrl-C ou SIGTERM param o comando na próxima linha inteira (código 130 ou\n"
    "143); um segundo Ctrl-C para na hora.\n";

// The running command's progress and stop requests: the signal handlers
// (Terminal.h) ask it to stop, the progress line reads it.
Andamento gAndamento;

// The first write to standard output that failed, as the system's code
// (errno, GetLastError); checked before the program ends, so that a lost
// notice never ends in success.
int gErroNaSaida = 0;

// Messages go out as the platform shows text (AvisosDoConsole.h); a failure on
// standard output is kept for the end.
void Texto(FluxoDeAvisos fluxo, std::string_view texto) {
  const int erro = EscreverMensagem(fluxo, texto);
  if (erro != 0 && fluxo == FluxoDeAvisos::Saida && gErroNaSaida == 0) gErroNaSaida = erro;
}

void Linha(FluxoDeAvisos fluxo, std::string_view texto) { Texto(fluxo, std::string(texto) + '\n'); }

void Linha(FluxoDeAvisos fluxo, const std::u16string& texto) { Linha(fluxo, Utf8DeUtf16(texto)); }

// The arguments are path texts: on POSIX their bytes, escaped where they are
// not UTF-8; on Windows the UTF-16 units themselves, an unpaired surrogate
// included, so that every argument names exactly its file.
using Argumento = std::u16string;

std::filesystem::path ArquivoDoArgumento(const Argumento& argumento);

// An argument as it was given, for messages: its own bytes on POSIX.
std::string Impresso(const Argumento& argumento) { return Utf8DoCaminho(ArquivoDoArgumento(argumento)); }

// Each notice becomes one line: plain messages and information on standard
// output (or standard error when the data go there), warnings on standard error.
class AvisosDoTerminal : public Avisos {
 public:
  explicit AvisosDoTerminal(bool dadosNaSaida) : dadosNaSaida_(dadosNaSaida) {}

  void MostrarMensagem(const std::u16string& texto) override {
    Linha(dadosNaSaida_ ? FluxoDeAvisos::Erro : FluxoDeAvisos::Saida, texto);
    sucesso = true;
  }
  void MostrarAviso(const std::u16string& texto) override {
    Linha(FluxoDeAvisos::Erro, texto);
    aviso = true;
  }
  void MostrarInformacao(const std::u16string& texto) override {
    Linha(dadosNaSaida_ ? FluxoDeAvisos::Erro : FluxoDeAvisos::Saida, texto);
    sucesso = true;
  }
  void FocarArquivoOriginal() override {}

  bool sucesso = false;
  bool aviso = false;

 private:
  bool dadosNaSaida_;
};

// The path text of exactly the file named. "-" is the empty path.
std::u16string CaminhoDoArgumento(const Argumento& argumento) {
  if (argumento == u"-") return {};
  return argumento;
}

// The file or folder an argument names, as the system takes its name.
std::filesystem::path ArquivoDoArgumento(const Argumento& argumento) {
  return std::filesystem::path(NomeDoCaminho(argumento).value_or(NomeNativo{}));
}

// A name of the folder as the file system spells it, for printing; POSIX
// names as their bytes, with no path object per entry.
template <class Nome>
std::string NomeImpresso(const Nome& nome) {
  if constexpr (std::is_same_v<typename Nome::value_type, char>)
    return nome;
  else
    return Utf8DoCaminho(std::filesystem::path(nome));
}

bool SemNome(const Argumento& argumento) { return argumento.empty() || argumento == u"-"; }

int Uso(const std::string& problema) {
  if (!problema.empty()) Linha(FluxoDeAvisos::Erro, "drelvano-cli: " + problema);
  Texto(FluxoDeAvisos::Erro, TextoDeUso());
  return kUso;
}

int Descompactar(const std::vector<Argumento>& args) {
  const std::filesystem::path pasta = ArquivoDoArgumento(args.empty() || args[0].empty() ? Argumento(u".") : args[0]);
  std::error_code erro;
  const auto estado = std::filesystem::status(pasta, erro);
  // The window finds nothing in a folder it cannot list; a script is told.
  auto naoListavel = [&](const std::error_code& e) {
    Linha(FluxoDeAvisos::Erro, "Não foi possível listar a pasta " + Utf8DoCaminho(pasta) + ": " + MotivoDoErrno(e.value()) + ".");
    return kFalha;
  };
  if (erro && erro != std::errc::no_such_file_or_directory && erro != std::errc::not_a_directory)
    return naoListavel(erro);
  if (!std::filesystem::is_directory(estado)) {
    Linha(FluxoDeAvisos::Erro, "Pasta não encontrada: " + Utf8DoCaminho(pasta) + ".");
    return kFalha;
  }
  {
    const std::filesystem::directory_iterator lista(pasta, erro);
    if (erro) return naoListavel(erro);
  }

  AvisosDoTerminal avisos(false);
  bool falhou = false;
  const ObservadorDeEntrada listar = [&](const NomeNativo& nome, const NomeNativo& restaurado, bool ok) {
    // Names as the file system spells them, byte for byte.
    std::string linha = NomeImpresso(nome);
    if (ok) {
      linha += " -> ";
      linha += NomeImpresso(restaurado);
    } else {
      linha += ": falhou";
    }
    Linha(FluxoDeAvisos::Saida, linha);
    falhou = falhou || !ok;
  };
  // After each kind, why each of its failed entries failed, a line each: the
  // window's warning lists the same lines.
  DescompactarTudo(
      [&](std::string_view ls_Comp) {
        const ResultadoDaPassada resultado = RestaurarCompactados(ls_Comp, pasta, listar, &gAndamento);
        for (const FalhaDeEntrada& falha : resultado.falhas) Linha(FluxoDeAvisos::Erro, TextoDaFalha(falha));
        return resultado.Restaurou();
      },
      avisos);
  return falhou ? kFalha : kSucesso;
}

// A notice-giving command's exit code.
int CodigoDosAvisos(const AvisosDoTerminal& avisos) { return avisos.sucesso && !avisos.aviso ? kSucesso : kFalha; }

using ComandoDeArquivo = void (*)(const std::u16string& original, const std::u16string& resultado,
                                  const std::u16string& chave, const AmbienteDeTexto& ambiente, Avisos& avisos,
                                  Andamento* andamento);

// Both ciphers: the data go to standard output when RESULTADO is "-".
template <ComandoDeArquivo cifrar>
int Cifrar(const std::vector<Argumento>& args, const Configuracao& configuracao, const AmbienteDeTexto& ambiente) {
  const std::u16string original = CaminhoDoArgumento(args[0]);
  const std::u16string resultado = CaminhoDoArgumento(args[1]);
  AvisosDoTerminal avisos(resultado.empty());
  cifrar(original, resultado, configuracao.Chave(kChaveArquivo), ambiente, avisos, &gAndamento);
  return CodigoDosAvisos(avisos);
}

int Auditoria(const std::vector<Argumento>& args, const Configuracao& configuracao, const AmbienteDeTexto& ambiente) {
  AvisosDoTerminal avisos(false);
  MostrarValorAuditoria(CaminhoDoArgumento(args[0]), configuracao.Chave(kChaveAuditoria), ambiente, avisos,
                        SeparadoresDoLocal());
  return CodigoDosAvisos(avisos);
}

int DescompactarNaPasta(const std::vector<Argumento>& args, const Configuracao&, const AmbienteDeTexto&) {
  return Descompactar(args);
}

// The commands, in the order of the usage: a new command is one row here.
struct Comando {
  std::string_view verbo;
  std::size_t minimo;
  std::size_t maximo;
  // Its arguments on its usage line.
  std::string_view argumentos;
  // Why "-" as its first argument is refused; empty where "-" is taken.
  std::string_view recusaDoTraco;
  // The argument whose "-" sends the data to standard output, if any.
  std::optional<std::size_t> resultado;
  int (*executar)(const std::vector<Argumento>& args, const Configuracao& configuracao,
                  const AmbienteDeTexto& ambiente);
};

constexpr Comando kComandos[] = {
    {"criptografar", 2, 2, "ORIGINAL RESULTADO", "", 1, &Cifrar<CriptografarArquivo>},
    {"descriptografar", 2, 2, "ORIGINAL RESULTADO", "", 1, &Cifrar<DescriptografarArquivo>},
    {"descompactar", 0, 1, "[PASTA]", "descompactar pede uma pasta com nome", std::nullopt, &DescompactarNaPasta},
    {"auditoria", 1, 1, "ARQUIVO", "auditoria lê sempre um arquivo com nome, nunca a entrada padrão", std::nullopt,
     &Auditoria},
};

const Comando* ComandoDe(std::string_view verbo) {
  for (const Comando& c : kComandos)
    if (c.verbo == verbo) return &c;
  return nullptr;
}

const std::string& TextoDeUso() {
  static const std::string texto = [] {
    std::string t = "Uso:\n";
    for (const Comando& c : kComandos)
      t.append("  drelvano-cli [OPÇÕES] ").append(c.verbo).append(" ").append(c.argumentos).append("\n");
    return t.append(kNotasDoUso);
  }();
  return texto;
}

// A stop's exit code; 130 when no handler saw it (a run in a test's own
// process).
int CodigoDeParada() {
  const int codigo = CodigoDaParada();
  return codigo != 0 ? codigo : 130;
}

// Standard error's kind decides, unless an option forced it. Data going to
// a terminal on standard output would mix with the line on the same screen.
EstiloDoProgresso EstiloDaLinha(std::optional<bool> progresso, const Comando& comando,
                                const std::vector<Argumento>& args) {
  if (progresso == false) return EstiloDoProgresso::Nenhum;
  const EstiloDoProgresso doErro = EstiloDoErro();
  if (progresso == true) return doErro == EstiloDoProgresso::Nenhum ? EstiloDoProgresso::Cano : doErro;
  const bool dadosNaTela = comando.resultado && *comando.resultado < args.size() &&
                           CaminhoDoArgumento(args[*comando.resultado]).empty() && SaidaEhTerminal();
  return dadosNaTela ? EstiloDoProgresso::Nenhum : doErro;
}

int Principal(const std::vector<Argumento>& args, FluxosPadrao fluxos) {
  // A level of vectors forced in DRELVANO_VETORES that cannot stand stops
  // the program before anything else, as a wrong option does.
  if (const std::string& recusa = VetoresDoAmbiente().recusa; !recusa.empty()) {
    Linha(FluxoDeAvisos::Erro, "drelvano-cli: " + recusa);
    return kUso;
  }
  std::optional<std::filesystem::path> arquivoDeConfiguracao;
  // Forced on or off; by standard error's kind when neither.
  std::optional<bool> progresso;
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const Argumento& a = args[i];
    if (a == u"--help" || a == u"-h") {
      Texto(FluxoDeAvisos::Saida, TextoDeUso());
      return kSucesso;
    }
    if (a == u"--version") {
      Linha(FluxoDeAvisos::Saida, "drelvano-cli " DRELVANO_VERSAO);
      return kSucesso;
    }
    if (a == u"--configuracao") {
      if (++i == args.size()) return Uso("--configuracao pede um arquivo");
      if (SemNome(args[i])) return Uso("--configuracao lê sempre um arquivo com nome");
      arquivoDeConfiguracao = ArquivoDoArgumento(args[i]);
      continue;
    }
    if (a == u"--progresso" || a == u"--sem-progresso") {
      progresso = a == u"--progresso";
      continue;
    }
    if (a == u"--") {
      ++i;
      break;
    }
    if (a.size() > 1 && a[0] == u'-') return Uso("opção desconhecida: " + Impresso(a));
    break;
  }
  if (i == args.size()) return Uso("falta o comando");
  const std::string comando = Impresso(args[i]);
  const std::vector<Argumento> resto(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());

  const Comando* escolhido = ComandoDe(comando);
  if (!escolhido) return Uso("comando desconhecido: " + comando);
  if (resto.size() < escolhido->minimo || resto.size() > escolhido->maximo)
    return Uso("número errado de argumentos para " + comando);
  // An empty name is a file that does not exist, as in the window.
  if (!escolhido->recusaDoTraco.empty() && !resto.empty() && resto[0] == u"-")
    return Uso(std::string(escolhido->recusaDoTraco));

  gAndamento.Comecar(Andamento::Unidade::Bytes, kAindaNaoComecou);
  Acompanhamento acompanhamento(gAndamento, EstiloDaLinha(progresso, *escolhido, resto), LarguraDoErro(),
                                "Interrompido antes que o comando começasse.", &CodigoDeParada);
  try {
    std::vector<std::filesystem::path> arquivos;
    if (arquivoDeConfiguracao) {
      std::error_code erro;
      if (std::filesystem::status(*arquivoDeConfiguracao, erro).type() == std::filesystem::file_type::not_found) {
        Linha(FluxoDeAvisos::Erro, "Arquivo de configuração não encontrado: " + Utf8DoCaminho(*arquivoDeConfiguracao) + ".");
        return kFalha;
      }
      arquivos = {*arquivoDeConfiguracao};
    } else {
      arquivos = Configuracao::ArquivosPadrao();
    }
    const Configuracao configuracao(arquivos);
    if (const std::optional<int> codigo = acompanhamento.ParadoAntesDoComeco()) return *codigo;
    // The paths were named by whoever typed them: a FIFO among them is
    // waited for, as the standard tools wait.
    return escolhido->executar(resto, configuracao,
                               AmbienteDaConfiguracao(configuracao, fluxos).ComEspera(Espera::PelaOutraPonta));
  } catch (const Interrompido& parada) {
    Linha(FluxoDeAvisos::Erro, parada.what());
    return CodigoDeParada();
  } catch (...) {
    Linha(FluxoDeAvisos::Erro, TextoDoRelatorioDeErro(MensagemDaFalha(std::current_exception())));
  }
  return kFalha;
}

// Whatever the command did, the program fails when its own output did not
// reach its destination (a full disk, a closed descriptor), as the standard
// tools do. Standard error is flushed and checked as far as it can be.
int Concluir(int codigo) {
  if (const int erro = FecharSaidaDeAvisos(); erro != 0 && gErroNaSaida == 0) gErroNaSaida = erro;
  if (gErroNaSaida != 0) {
    Linha(FluxoDeAvisos::Erro, "Não foi possível escrever na saída padrão: " + MotivoDoErroDoSistema(gErroNaSaida) + ".");
    if (codigo == kSucesso) codigo = kFalha;
  }
  if (ErroDeAvisosFalhou() && codigo == kSucesso) codigo = kFalha;
  return codigo;
}

}  // namespace

drelvano::Andamento& AndamentoDaLinhaDeComando() { return gAndamento; }

int ExecutarLinhaDeComando(const std::vector<std::u16string>& argumentos, drelvano::FluxosPadrao fluxos) {
  drelvano::ComecarAvisos();
  return Concluir(Principal(argumentos, fluxos));
}
