// drelvano-cli driven as a separate process: streams, exit codes, piping,
// names that are not UTF-8, full outputs.

#include "Arquivos.h"
#include "Cifra.h"
#include "Esperar.h"
#include "Processo.h"
#include "Texto.h"
#include "Zlib.h"
#include "vetores/Vetores.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace drelvano {
namespace {

namespace fs = std::filesystem;
using teste::Conteudo;
using teste::Gravar;

struct Saida {
  int codigo = -1;
  std::string out;
  std::string err;
};

struct Opcoes {
  std::string entrada;
  fs::path diretorio;
  // Standard output goes to this file instead of a pipe (/dev/full).
  std::optional<fs::path> saidaEm;
  // Run as another user when the tests run as root, who lists and reads
  // everything.
  bool outroUsuario = false;
  // The child's standard input and output pipes are non-blocking, as a
  // parent that shares its own may leave them.
  bool naoBloqueantes = false;
  // Standard output is a pipe whose reader is gone, as after `| head -n 1`.
  bool saidaSemLeitor = false;
  // The file-size limit of `ulimit -f`, in bytes.
  std::optional<rlim_t> limiteDeTamanho;
};

Opcoes ComEntrada(std::string entrada) {
  Opcoes o;
  o.entrada = std::move(entrada);
  return o;
}
Opcoes NaPasta(fs::path diretorio) {
  Opcoes o;
  o.diretorio = std::move(diretorio);
  return o;
}
Opcoes ComSaidaEm(fs::path arquivo) {
  Opcoes o;
  o.saidaEm = std::move(arquivo);
  return o;
}
Opcoes ComoOutroUsuario() {
  Opcoes o;
  o.outroUsuario = true;
  return o;
}

class Cli : public teste::ComPasta {
 protected:
  void SetUp() override {
    ComPasta::SetUp();
    fs::create_directories(pasta_ / "config");
    // The developer's own settings stay out; the shipped ones beside the
    // executable are read.
    ambiente_["XDG_CONFIG_HOME"] = (pasta_ / "config").string();
    ambiente_["LC_ALL"] = "C.UTF-8";
  }

  fs::path Caminho(const std::string& nome) const { return pasta_ / nome; }

  static std::string Ler(const fs::path& caminho) {
    std::error_code erro;
    return fs::exists(caminho, erro) ? Conteudo(caminho) : "<ausente>";
  }

  Saida Rodar(const std::vector<std::string>& args, const Opcoes& opcoes = {}) {
    const std::string programa = (PastaDoPrograma() / "drelvano-cli").string();
    std::vector<std::string> textos{programa};
    textos.insert(textos.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& t : textos) argv.push_back(t.data());
    argv.push_back(nullptr);

    std::map<std::string, std::optional<std::string>> variaveis;
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      const auto igual = v.find('=');
      if (igual != std::string::npos) variaveis[v.substr(0, igual)] = v.substr(igual + 1);
    }
    for (const auto& [nome, valor] : ambiente_) variaveis[nome] = valor;
    std::vector<std::string> linhas;
    for (const auto& [nome, valor] : variaveis)
      if (valor) linhas.push_back(nome + "=" + *valor);
    std::vector<char*> envp;
    for (auto& l : linhas) envp.push_back(l.data());
    envp.push_back(nullptr);

    int entrada[2], saida[2], erro[2];
    if (::pipe2(entrada, O_CLOEXEC) != 0 || ::pipe2(saida, O_CLOEXEC) != 0 || ::pipe2(erro, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe";
      return {};
    }
    // This end takes what fits and says so, so that feeding never blocks
    // while the child's output waits to be drained.
    ::fcntl(entrada[1], F_SETFL, ::fcntl(entrada[1], F_GETFL) | O_NONBLOCK);
    if (opcoes.naoBloqueantes)
      for (int fd : {entrada[0], saida[1]}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    int arquivoDeSaida = -1;
    if (opcoes.saidaEm) arquivoDeSaida = ::open(opcoes.saidaEm->c_str(), O_WRONLY | O_CLOEXEC);
    if (opcoes.saidaSemLeitor) {
      ::close(saida[0]);
      saida[0] = -1;
    }
    const std::string diretorio = opcoes.diretorio.string();

    const pid_t filho = ::fork();
    if (filho == 0) {
      // As a shell starts it: every signal at its default and none blocked,
      // whatever this process set for itself.
      struct sigaction padrao {};
      padrao.sa_handler = SIG_DFL;
      for (int sinal = 1; sinal < NSIG; ++sinal) ::sigaction(sinal, &padrao, nullptr);
      sigset_t nenhum;
      sigemptyset(&nenhum);
      ::sigprocmask(SIG_SETMASK, &nenhum, nullptr);
      if (opcoes.limiteDeTamanho) {
        const struct rlimit limite {*opcoes.limiteDeTamanho, *opcoes.limiteDeTamanho};
        if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) ::_exit(124);
      }
      ::dup2(entrada[0], 0);
      ::dup2(arquivoDeSaida >= 0 ? arquivoDeSaida : saida[1], 1);
      ::dup2(erro[1], 2);
      if (!diretorio.empty() && ::chdir(diretorio.c_str()) != 0) ::_exit(126);
      if (opcoes.outroUsuario && ::geteuid() == 0 &&
          (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
        ::_exit(125);
      ::execve(programa.c_str(), argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(entrada[0]);
    ::close(saida[1]);
    ::close(erro[1]);
    if (arquivoDeSaida >= 0) ::close(arquivoDeSaida);

    // Feed standard input and drain both outputs together, so that no pipe
    // fills up; a child that hangs is killed after a minute.
    Saida r;
    std::size_t escritos = 0;
    int fdEntrada = entrada[1];
    if (opcoes.entrada.empty()) {
      ::close(fdEntrada);
      fdEntrada = -1;
    }
    int abertos[2] = {saida[0], erro[0]};
    std::string* destinos[2] = {&r.out, &r.err};
    const auto limite = std::chrono::steady_clock::now() + teste::kLimiteDeEspera;
    // The test's own writes to a child that stopped reading fail, not end it.
    ::signal(SIGPIPE, SIG_IGN);
    while (fdEntrada >= 0 || abertos[0] >= 0 || abertos[1] >= 0) {
      pollfd fds[3] = {{fdEntrada, POLLOUT, 0}, {abertos[0], POLLIN, 0}, {abertos[1], POLLIN, 0}};
      if (std::chrono::steady_clock::now() > limite) {
        ::kill(filho, SIGKILL);
        ADD_FAILURE() << "drelvano-cli não terminou";
        break;
      }
      if (::poll(fds, 3, 1000) < 0) continue;
      if (fdEntrada >= 0 && fds[0].revents) {
        const ssize_t n = ::write(fdEntrada, opcoes.entrada.data() + escritos, opcoes.entrada.size() - escritos);
        if (n > 0) escritos += static_cast<std::size_t>(n);
        if ((n < 0 && errno != EAGAIN) || escritos == opcoes.entrada.size()) {
          ::close(fdEntrada);
          fdEntrada = -1;
        }
      }
      for (int i = 0; i < 2; ++i) {
        if (abertos[i] < 0 || !fds[i + 1].revents) continue;
        char bloco[4096];
        const ssize_t n = ::read(abertos[i], bloco, sizeof bloco);
        if (n > 0) {
          destinos[i]->append(bloco, static_cast<std::size_t>(n));
        } else {
          ::close(abertos[i]);
          abertos[i] = -1;
        }
      }
    }
    for (int fd : {fdEntrada, abertos[0], abertos[1]})
      if (fd >= 0) ::close(fd);
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    r.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    return r;
  }

  // The lines enciphered with `chave`, each followed by CR LF (UTF-8).
  static std::string Cifrado(const std::vector<std::string>& linhas, const std::u16string& chave) {
    std::string r;
    for (const std::string& l : linhas) r += Utf8DeUtf16(CriptografarTexto(*Utf16DeUtf8(l), chave)) + "\r\n";
    return r;
  }

  std::map<std::string, std::optional<std::string>> ambiente_;
};

const std::u16string kChave = u"4062950731840627";
const std::u16string kChaveAuditoria = u"8102733591026380";
const std::vector<std::string> kLinhas = {"Primeira linha", "", "ação e coração"};

TEST_F(Cli, CriptografarEDescriptografarArquivos) {
  Gravar(Caminho("original.txt"), "Primeira linha\n\nação e coração");
  Saida s = Rodar({"criptografar", Caminho("original.txt"), Caminho("cifrado.txt")});
  EXPECT_EQ(s.codigo, 0);
  EXPECT_EQ(s.out, "Arquivo Criptografado.\n");
  EXPECT_EQ(s.err, "");
  EXPECT_EQ(Ler(Caminho("cifrado.txt")), Cifrado(kLinhas, kChave));

  s = Rodar({"descriptografar", Caminho("cifrado.txt"), Caminho("decifrado.txt")});
  EXPECT_EQ(s.codigo, 0);
  EXPECT_EQ(s.out, "Arquivo Descriptografado.\n");
  EXPECT_EQ(Ler(Caminho("decifrado.txt")), "Primeira linha\r\n\r\nação e coração\r\n");
}

// With the data on standard output, the success message goes to standard
// error so that the two never mix.
TEST_F(Cli, DaEntradaPadraoParaASaidaPadrao) {
  for (const std::string vazio : {"-", ""}) {
    Saida s = Rodar({"criptografar", vazio, vazio}, ComEntrada("Primeira linha\r\n\r\nação e coração\r\n"));
    EXPECT_EQ(s.codigo, 0);
    EXPECT_EQ(s.out, Cifrado(kLinhas, kChave));
    EXPECT_EQ(s.err, "Arquivo Criptografado.\n");

    Saida volta = Rodar({"descriptografar", vazio, vazio}, ComEntrada(s.out));
    EXPECT_EQ(volta.codigo, 0);
    EXPECT_EQ(volta.out, "Primeira linha\r\n\r\nação e coração\r\n");
    EXPECT_EQ(volta.err, "Arquivo Descriptografado.\n");
  }
  // Reading a file to standard output: the message still stays off the data.
  Gravar(Caminho("original.txt"), "x\n");
  Saida s = Rodar({"criptografar", Caminho("original.txt"), "-"});
  EXPECT_EQ(s.out, Cifrado({"x"}, kChave));
  EXPECT_EQ(s.err, "Arquivo Criptografado.\n");
}

TEST_F(Cli, FalhasVaoParaOErroComPontoFinal) {
  Gravar(Caminho("resultado.txt"), "intacto");
  const struct {
    std::vector<std::string> args;
    std::string err;
  } casos[] = {
      {{"criptografar", Caminho("falta.txt"), Caminho("resultado.txt")}, "The specified file was not found.\n"},
      {{"descriptografar", Caminho("resultado.txt"), Caminho("resultado.txt")}, "I/O error 32.\n"},
      {{"criptografar", Caminho("resultado.txt"), pasta_}, "File access denied.\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.err);
    Saida s = Rodar(c.args);
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.out, "");
    EXPECT_EQ(s.err, c.err);
  }
  EXPECT_EQ(Ler(Caminho("resultado.txt")), "intacto");
}

// A name is bytes: one that is not UTF-8 names exactly that file.
TEST_F(Cli, NomesQueNaoSaoUtf8SaoOArquivoNomeado) {
  Gravar(Caminho("original.txt"), "abc\n");
  for (const char* nome : {"r\xE9s.txt", "r\xE8s.txt"}) {
    Saida s = Rodar({"criptografar", Caminho("original.txt"), Caminho(nome)});
    EXPECT_EQ(s.codigo, 0) << s.err;
  }
  std::set<std::string> nomes;
  for (const auto& entrada : fs::directory_iterator(pasta_)) nomes.insert(entrada.path().filename().string());
  EXPECT_EQ(nomes, (std::set<std::string>{"config", "original.txt", "r\xE9s.txt", "r\xE8s.txt"}));
  EXPECT_EQ(Ler(Caminho("r\xE9s.txt")), Cifrado({"abc"}, kChave));
  EXPECT_EQ(Ler(Caminho("r\xE8s.txt")), Cifrado({"abc"}, kChave));

  // An existing input, audit file, folder and settings file with such names
  // are found.
  Saida s = Rodar({"descriptografar", Caminho("r\xE9s.txt"), "-"});
  EXPECT_EQ(s.codigo, 0) << s.err;
  EXPECT_EQ(s.out, "abc\r\n");

  Gravar(Caminho("\xFF" "auditoria"), Utf8DeUtf16(CriptografarTexto(u"00012345", kChaveAuditoria)) + "\r\n");
  s = Rodar({"auditoria", Caminho("\xFF" "auditoria")});
  EXPECT_EQ(s.codigo, 0) << s.err;
  EXPECT_EQ(s.out, "Valor: 123.45\n");

  fs::create_directories(Caminho("z\xE9"));
  Gravar(Caminho("z\xE9") / "a.COMPACTADO1", teste::Deflate("um"));
  s = Rodar({"descompactar", Caminho("z\xE9")});
  EXPECT_EQ(s.codigo, 0) << s.err;
  EXPECT_EQ(Ler(Caminho("z\xE9") / "a_1.txt"), "um");

  Gravar(Caminho("conf\xE9.ini"), "ChaveArquivo=Z\n");
  s = Rodar({"--configuracao", Caminho("conf\xE9.ini"), "criptografar", "-", "-"}, ComEntrada("a\n"));
  EXPECT_EQ(s.codigo, 0) << s.err;
  EXPECT_EQ(s.out, Cifrado({"a"}, u"Z"));
}

TEST_F(Cli, ConfiguracaoDeUmArquivoSo) {
  Gravar(Caminho("propria.ini"), "[General]\nChaveArquivo=ABC\n");
  Gravar(Caminho("original.txt"), "abc\n");
  Saida s = Rodar({"--configuracao", Caminho("propria.ini"), "criptografar", Caminho("original.txt"), "-"});
  EXPECT_EQ(s.codigo, 0);
  EXPECT_EQ(s.out, Cifrado({"abc"}, u"ABC"));

  // That file alone: the shipped audit key is not looked at, and the missing
  // setting is named, never a key's value.
  Gravar(Caminho("auditoria.txt"), "12345678\r\n");
  s = Rodar({"--configuracao", Caminho("propria.ini"), "auditoria", Caminho("auditoria.txt")});
  EXPECT_EQ(s.codigo, 1);
  EXPECT_EQ(s.err, "A configuração ChaveAuditoria está ausente ou vazia.\n");

  s = Rodar({"--configuracao", Caminho("nao-existe.ini"), "auditoria", Caminho("auditoria.txt")});
  EXPECT_EQ(s.codigo, 1);
  EXPECT_EQ(s.err, "Arquivo de configuração não encontrado: " + Caminho("nao-existe.ini").string() + ".\n");
}

// The settings keep every character of a key; what cannot be read is said
// so, naming the file or the setting.
TEST_F(Cli, ConfiguracaoLidaComoEstaOuRecusadaPeloNome) {
  Gravar(Caminho("original.txt"), "abc\n");
  Gravar(Caminho("virgula.ini"), "[General]\nChaveArquivo=4062,0731;\\x #1\n");
  Saida s = Rodar({"--configuracao", Caminho("virgula.ini"), "criptografar", Caminho("original.txt"), "-"});
  EXPECT_EQ(s.codigo, 0);
  EXPECT_EQ(s.out, Cifrado({"abc"}, u"4062,0731;\\x #1"));

  fs::create_directories(Caminho("pasta.ini"));
  Gravar(Caminho("latin1.ini"), "ChaveArquivo=r\xE9s\n");
  const struct {
    fs::path arquivo;
    std::string err;
  } casos[] = {
      {Caminho("pasta.ini"),
       "Não foi possível ler o arquivo de configuração " + Caminho("pasta.ini").string() + ": é uma pasta.\n"},
      {Caminho("latin1.ini"),
       "A configuração ChaveArquivo, na linha 1 de " + Caminho("latin1.ini").string() + ", não é texto UTF-8.\n"},
  };
  for (const auto& c : casos) {
    s = Rodar({"--configuracao", c.arquivo, "criptografar", Caminho("original.txt"), Caminho("r.txt")});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.out, "");
    EXPECT_EQ(s.err, c.err);
    EXPECT_FALSE(fs::exists(Caminho("r.txt")));
  }
}

TEST_F(Cli, ArquivoDoUsuarioSobrepoeOPadrao) {
  fs::create_directories(Caminho("config/Drelvano"));
  Gravar(Caminho("config/Drelvano/drelvano.ini"), "[General]\nChaveArquivo=Z\n");
  Saida s = Rodar({"criptografar", "-", "-"}, ComEntrada("a\n"));
  EXPECT_EQ(s.out, Cifrado({"a"}, u"Z"));
}

TEST_F(Cli, Auditoria) {
  auto arquivo = [&](const std::u16string& texto) {
    Gravar(Caminho("auditoria.txt"), Utf8DeUtf16(CriptografarTexto(texto, kChaveAuditoria)) + "\r\n");
    return Caminho("auditoria.txt").string();
  };
  Saida s = Rodar({"auditoria", arquivo(u"12345678")});
  EXPECT_EQ(s.codigo, 0);
  EXPECT_EQ(s.out, "Valor: 123,456.78\n");
  EXPECT_EQ(s.err, "");

  // Separators from the C library's LC_NUMERIC: LC_ALL, LC_NUMERIC, LANG.
  const struct {
    std::optional<std::string> lcAll, lcNumeric, lang;
    std::string out;
  } locais[] = {
      {"pt_BR.UTF-8", "en_US.UTF-8", std::nullopt, "Valor: 123.456,78\n"},
      {std::nullopt, "pt_BR.UTF-8", "en_US.UTF-8", "Valor: 123.456,78\n"},
      {std::nullopt, std::nullopt, "en_US.UTF-8", "Valor: 123,456.78\n"},
      {"C", std::nullopt, std::nullopt, "Valor: 123,456.78\n"},
  };
  arquivo(u"12345678");
  for (const auto& l : locais) {
    ambiente_["LC_ALL"] = l.lcAll;
    ambiente_["LC_NUMERIC"] = l.lcNumeric;
    ambiente_["LANG"] = l.lang;
    s = Rodar({"auditoria", Caminho("auditoria.txt")});
    EXPECT_EQ(s.out, l.out) << l.lcAll.value_or("-") << " " << l.lcNumeric.value_or("-");
  }
  ambiente_["LC_ALL"] = "pt_BR.UTF-8";
  s = Rodar({"auditoria", arquivo(u"-0000005")});
  EXPECT_EQ(s.out, "Valor: -0,05\n");

  const struct {
    std::string caminho;
    std::string err;
  } avisos[] = {
      {Caminho("falta.txt"), "Arquivo não encontrado.\n"},
      // What an empty "Arquivo original" gives the window.
      {"", "Arquivo não encontrado.\n"},
      {arquivo(u"1234567"), "A linha do arquivo não está no padrão.\n"},
  };
  for (const auto& a : avisos) {
    s = Rodar({"auditoria", a.caminho});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.out, "");
    EXPECT_EQ(s.err, a.err);
  }
}

TEST_F(Cli, DescompactarListaCadaEntrada) {
  fs::create_directories(Caminho("z"));
  Gravar(Caminho("z/a.COMPACTADO1"), teste::Deflate("um"));
  Gravar(Caminho("z/b.COMPACTADO2"), teste::Deflate("dois"));
  Saida s = Rodar({"descompactar", Caminho("z")});
  EXPECT_EQ(s.codigo, 0);
  EXPECT_EQ(s.out,
            "a.COMPACTADO1 -> a_1.txt\nArquivo descompactado com sucesso.\n"
            "b.COMPACTADO2 -> b_2.txt\nArquivo descompactado com sucesso.\n");
  EXPECT_EQ(Ler(Caminho("z/a_1.txt")), "um");
  EXPECT_EQ(Ler(Caminho("z/b_2.txt")), "dois");

  // Without a folder, or with an empty one: the current directory. A failed
  // entry fails the run.
  Gravar(Caminho("z/b.COMPACTADO2"), "não é zlib");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"descompactar"}, {"descompactar", ""}}) {
    s = Rodar(args, NaPasta(Caminho("z")));
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.out, "a.COMPACTADO1 -> a_1.txt\nArquivo descompactado com sucesso.\nb.COMPACTADO2: falhou\n");
    EXPECT_EQ(s.err, "b.COMPACTADO2: dados danificados; b_2.txt ficou vazio.\n");
  }

  // Nothing found is no failure; a missing folder is.
  fs::create_directories(Caminho("vazia"));
  s = Rodar({"descompactar", Caminho("vazia")});
  EXPECT_EQ(s.codigo, 0);
  EXPECT_EQ(s.out, "");
  s = Rodar({"descompactar", Caminho("nao-existe")});
  EXPECT_EQ(s.codigo, 1);
  EXPECT_EQ(s.err, "Pasta não encontrada: " + Caminho("nao-existe").string() + ".\n");
}

// Each failed entry, a line on standard error with why and what its
// restored file holds, after its kind's pass; standard output lists the
// entries as ever.
TEST_F(Cli, DescompactarDizPorQueCadaEntradaFalhou) {
  fs::create_directories(Caminho("z"));
  const std::string dados(5000, 'x');
  const std::string compactado = teste::Deflate(dados);
  Gravar(Caminho("z/bom.COMPACTADO1"), compactado);
  Gravar(Caminho("z/dano.COMPACTADO1"), std::string("\x78\x9c") + std::string(40, '\xff'));
  Gravar(Caminho("z/corte.COMPACTADO1"), compactado.substr(0, compactado.size() - 4));
  Gravar(Caminho("z/so.COMPACTADO1"), compactado);
  Gravar(Caminho("z/so_1.txt"), "antigo");
  fs::permissions(Caminho("z/so_1.txt"), fs::perms::owner_read);  // refused even to root
  Gravar(Caminho("z/pasta.COMPACTADO2"), compactado);
  fs::create_directories(Caminho("z/pasta_2.txt"));
  Gravar(Caminho("z/bom.COMPACTADO2"), compactado);

  const Saida s = Rodar({"descompactar", Caminho("z")});
  fs::permissions(Caminho("z/so_1.txt"), fs::perms::owner_all);

  EXPECT_EQ(s.codigo, 1);
  const auto linhas = [](const std::string& texto) {
    std::vector<std::string> v;
    for (std::size_t i = 0, fim; (fim = texto.find('\n', i)) != std::string::npos; i = fim + 1)
      v.push_back(texto.substr(i, fim - i));
    return v;
  };
  const std::vector<std::string> erro = linhas(s.err);
  ASSERT_EQ(erro.size(), 4u) << s.err;
  // The first kind's three, in the folder's order, then the second's.
  EXPECT_EQ(std::set<std::string>(erro.begin(), erro.begin() + 3),
            (std::set<std::string>{
                "dano.COMPACTADO1: dados danificados; dano_1.txt ficou vazio.",
                "corte.COMPACTADO1: arquivo incompleto; corte_1.txt ficou só com parte dos dados (5000 bytes).",
                "so.COMPACTADO1: sem permissão para gravar o arquivo restaurado; so_1.txt não foi gravado."}));
  EXPECT_EQ(erro[3], "pasta.COMPACTADO2: há uma pasta com o nome do arquivo restaurado; pasta_2.txt não foi gravado.");
  const std::vector<std::string> saida = linhas(s.out);
  EXPECT_EQ(std::set<std::string>(saida.begin(), saida.end()),
            (std::set<std::string>{"bom.COMPACTADO1 -> bom_1.txt", "dano.COMPACTADO1: falhou", "corte.COMPACTADO1: falhou",
                                   "so.COMPACTADO1: falhou", "pasta.COMPACTADO2: falhou",
                                   "bom.COMPACTADO2 -> bom_2.txt"}));
  EXPECT_EQ(saida.size(), 6u);  // no success line: each kind had a failure
  EXPECT_EQ(Ler(Caminho("z/bom_1.txt")), dados);
  EXPECT_EQ(Ler(Caminho("z/corte_1.txt")), dados);
  EXPECT_EQ(Ler(Caminho("z/so_1.txt")), "antigo");
}

// A folder that cannot be listed is not an empty one.
TEST_F(Cli, PastaQueNaoPodeSerListadaEUmErro) {
  fs::create_directories(Caminho("fechada"));
  Gravar(Caminho("fechada/a.COMPACTADO1"), teste::Deflate("um"));
  fs::permissions(Caminho("fechada"), fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
  Saida s = Rodar({"descompactar", Caminho("fechada")}, ComoOutroUsuario());
  fs::permissions(Caminho("fechada"), fs::perms::owner_all);
  EXPECT_EQ(s.codigo, 1);
  EXPECT_EQ(s.out, "");
  EXPECT_EQ(s.err, "Não foi possível listar a pasta " + Caminho("fechada").string() + ": permissão negada.\n");
  EXPECT_FALSE(fs::exists(Caminho("fechada/a_1.txt")));
}

// Output that never reached its destination fails the run, as the standard
// tools do, with a message on standard error.
TEST_F(Cli, SaidaCheiaEUmaFalha) {
  Gravar(Caminho("original.txt"), "abc\n");
  Gravar(Caminho("auditoria.txt"), Utf8DeUtf16(CriptografarTexto(u"00012345", kChaveAuditoria)) + "\r\n");
  fs::create_directories(Caminho("z"));
  Gravar(Caminho("z/a.COMPACTADO1"), teste::Deflate("um"));
  const std::string kCheia = "Não foi possível escrever na saída padrão: disco cheio.\n";
  const std::vector<std::string> casos[] = {
      {"criptografar", Caminho("original.txt"), Caminho("cifrado.txt")},
      {"auditoria", Caminho("auditoria.txt")},
      {"descompactar", Caminho("z")},
      {"--help"},
      {"--version"},
  };
  for (const auto& args : casos) {
    SCOPED_TRACE(args[0]);
    Saida s = Rodar(args, ComSaidaEm("/dev/full"));
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.err, kCheia);
  }
  // The work itself was done; only its notice was lost.
  EXPECT_EQ(Ler(Caminho("cifrado.txt")), Cifrado({"abc"}, kChave));

  // A failure keeps its own message, the lost output adds its own.
  Saida s = Rodar({"criptografar", Caminho("falta.txt"), Caminho("r.txt")}, ComSaidaEm("/dev/full"));
  EXPECT_EQ(s.codigo, 1);
  EXPECT_EQ(s.err, "The specified file was not found.\n");
}

// Started as a shell starts it, with every signal at its default: a reader
// that went away (`| head -n 1`) and the file-size limit (`ulimit -f`) are
// failures with their messages, not signals that end the program, and a
// restore pass still tries every entry.
TEST_F(Cli, LeitorQueSaiELimiteDeTamanhoSaoFalhasComMensagem) {
  fs::create_directories(Caminho("z"));
  constexpr int kEntradas = 300;
  for (int i = 0; i < kEntradas; ++i)
    Gravar(Caminho("z/f" + std::to_string(i) + ".COMPACTADO1"), teste::Deflate("dado " + std::to_string(i)));
  Opcoes semLeitor;
  semLeitor.saidaSemLeitor = true;
  Saida s = Rodar({"descompactar", Caminho("z")}, semLeitor);
  EXPECT_EQ(s.codigo, 1);
  EXPECT_EQ(s.err, "Não foi possível escrever na saída padrão: a outra ponta foi fechada.\n");
  int restaurados = 0;
  for (int i = 0; i < kEntradas; ++i) restaurados += Ler(Caminho("z/f" + std::to_string(i) + "_1.txt")) == "dado " + std::to_string(i);
  EXPECT_EQ(restaurados, kEntradas);

  std::string texto;
  for (int i = 0; i < 100000; ++i) texto += "ABCDEF\r\n";
  Gravar(Caminho("grande.txt"), texto);
  ASSERT_EQ(Rodar({"criptografar", Caminho("grande.txt"), Caminho("inteiro.txt")}).codigo, 0);
  const std::string inteiro = Ler(Caminho("inteiro.txt"));
  for (const std::string& resultado : {std::string("-"), Caminho("r.txt").string()}) {
    SCOPED_TRACE(resultado);
    s = Rodar({"criptografar", Caminho("grande.txt"), resultado}, semLeitor);
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.err, resultado == "-" ? "I/O error 109.\n"
                                      : "Não foi possível escrever na saída padrão: a outra ponta foi fechada.\n");
  }
  EXPECT_EQ(Ler(Caminho("r.txt")), inteiro);

  Opcoes limitado;
  limitado.limiteDeTamanho = 64 * 1024;
  s = Rodar({"criptografar", Caminho("grande.txt"), Caminho("limitado.txt")}, limitado);
  EXPECT_EQ(s.codigo, 1);
  EXPECT_EQ(s.err, "I/O error 223.\n");
  EXPECT_EQ(s.out, "");
  EXPECT_TRUE(Ler(Caminho("limitado.txt")) == inteiro.substr(0, 64 * 1024));
}

// A refused long line is cut back out of a standard output only as far as
// the command's own writes reach: of a file it did not empty (`1<>`), the
// bytes past them stay, and so do the pieces of the line, as in a pipe.
TEST_F(Cli, CorteDaLinhaRecusadaSoTiraOQueOComandoEscreveu) {
  std::string antes;
  for (int i = 0; i < 7500; ++i) antes += "ABCDEF\r\n";
  Gravar(Caminho("antes.txt"), antes);
  ASSERT_EQ(Rodar({"criptografar", Caminho("antes.txt"), Caminho("cifrado.txt")}).codigo, 0);
  const std::string cifrado = Ler(Caminho("cifrado.txt"));
  // Long enough that pieces of it go out before it is refused.
  Gravar(Caminho("r.txt"), antes + std::string(1000000, 'A') + "\xFF\r\nabc\r\n");
  const struct {
    std::size_t tamanho;  // of the file standard output opens, all 'X'
    bool cortado;
  } casos[] = {{2000000, false}, {100, true}, {0, true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tamanho);
    Gravar(Caminho("rw.txt"), std::string(c.tamanho, 'X'));
    Saida s = Rodar({"criptografar", Caminho("r.txt"), "-"}, ComSaidaEm(Caminho("rw.txt")));
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.starts_with("A linha 7501 do arquivo original")) << s.err;
    const std::string depois = Ler(Caminho("rw.txt"));
    if (c.cortado) {
      EXPECT_TRUE(depois == cifrado) << depois.size();
      continue;
    }
    teste::ConferirPedacosDaLinhaRecusada(depois, cifrado, c.tamanho);
  }
}

// Standard streams left non-blocking by the parent: the program waits until
// they are ready, as a blocking read or write would, instead of failing.
TEST_F(Cli, FluxosNaoBloqueantesEsperam) {
  std::string texto;
  std::vector<std::string> linhas;
  for (int i = 0; i < 40000; ++i) {
    linhas.push_back("linha " + std::to_string(i) + " de um texto comprido");
    texto += linhas.back() + "\r\n";
  }
  Opcoes o = ComEntrada(texto);
  o.naoBloqueantes = true;
  Saida s = Rodar({"criptografar", "-", "-"}, o);
  EXPECT_EQ(s.codigo, 0) << s.err;
  EXPECT_EQ(s.err, "Arquivo Criptografado.\n");
  EXPECT_TRUE(s.out == Cifrado(linhas, kChave)) << s.out.size();
}

// A FIFO named on the command line is opened as the standard tools open
// it: the command waits for its writer (or, as the result, its reader) and
// takes what comes, however late it comes.
TEST_F(Cli, FifoNomeadoEsperaPelaOutraPonta) {
  const fs::path entrada = Caminho("entrada"), saida = Caminho("saida");
  ASSERT_EQ(::mkfifo(entrada.c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(saida.c_str(), 0644), 0);
  const pid_t gerar = ::fork();
  if (gerar == 0) {
    // Written only once the command waits for it: a writer that does not
    // block is refused (ENXIO) until a reader has the FIFO open.
    int fd = -1;
    teste::Esperar([&] { return (fd = ::open(entrada.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; });
    ::_exit(fd >= 0 && ::write(fd, "abc\r\nxyz\r\n", 10) == 10 ? 0 : 1);
  }
  Saida s = Rodar({"criptografar", entrada.string(), Caminho("r.txt").string()});
  int estado = 0;
  ::waitpid(gerar, &estado, 0);
  EXPECT_EQ(s.codigo, 0) << s.err;
  EXPECT_EQ(Ler(Caminho("r.txt")), Cifrado({"abc", "xyz"}, kChave));

  Gravar(Caminho("o.txt"), "abc\r\n");
  std::string lido;
  std::thread ler([&] {
    ::usleep(300000);
    lido = Conteudo(saida);
  });
  s = Rodar({"criptografar", Caminho("o.txt").string(), saida.string()});
  ler.join();
  EXPECT_EQ(s.codigo, 0) << s.err;
  EXPECT_EQ(lido, Cifrado({"abc"}, kChave));
}

// DRELVANO_VETORES forces a level of vectors; one that is no level, or one
// the processor lacks, stops the program before it does anything, as a
// wrong option does.
TEST_F(Cli, NivelDeVetoresRecusado) {
  Gravar(Caminho("original.txt"), "abc\n");
  std::vector<std::pair<std::string, std::string>> casos = {
      {"xyz", "DRELVANO_VETORES=\"xyz\" não é um nível de vetores: use portatil, sse2, ssse3, avx2 ou avx512."},
      {"avx1024", "DRELVANO_VETORES=\"avx1024\" não é um nível de vetores: use portatil, sse2, ssse3, avx2 ou avx512."},
  };
  for (Vetores v : std::span(kTodosOsVetores).subspan(1))
    if (v > VetoresDoProcessador())
      casos.push_back({NomeDosVetores(v), "DRELVANO_VETORES=\"" + std::string(NomeDosVetores(v)) +
                                              "\": este processador não tem esses vetores (o mais largo que ele tem é " +
                                              NomeDosVetores(VetoresDoProcessador()) + ")."});
  for (const auto& [valor, mensagem] : casos) {
    SCOPED_TRACE(valor);
    ambiente_["DRELVANO_VETORES"] = valor;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"criptografar", Caminho("original.txt"), Caminho("r.txt")},
          std::vector<std::string>{"--version"}}) {
      Saida s = Rodar(args);
      EXPECT_EQ(s.codigo, 2);
      EXPECT_EQ(s.out, "");
      EXPECT_EQ(s.err, "drelvano-cli: " + mensagem + "\n");
      EXPECT_EQ(Ler(Caminho("r.txt")), "<ausente>");
    }
  }
  // Empty is unset.
  ambiente_["DRELVANO_VETORES"] = "";
  Saida s = Rodar({"criptografar", Caminho("original.txt"), "-"});
  EXPECT_EQ(s.codigo, 0) << s.err;
  EXPECT_EQ(s.out, Cifrado({"abc"}, kChave));
}

// Every level the processor has, forced, gives what the processor's own
// gives, byte for byte: many lines at once, a line longer than a piece,
// lone CRs, Ctrl-Z, NUL, ill-formed UTF-8, a refused line, in UTF-8 and in
// code page 1252.
TEST_F(Cli, CadaNivelDeVetoresDaOMesmoResultado) {
  std::string texto;
  for (int k = 0; k < 3000; ++k)
    texto += "linha " + std::to_string(k) + (k % 3 ? " ação e coração €\r\n" : " plain ASCII text\n");
  texto += std::string(40000, 'x') + "\xC3\xA7\xC3\xA3\r\n";
  for (int k = 0; k < 2000; ++k) texto += "\xC3\xA7\xC3\xA3o\xE2\x82\xAC\xF0\x9F\x98\x80";
  texto += "\r\na\rb\r\r\nc" + std::string(1, '\0') + "d\x1A" "e\r\n";
  std::string invalido = texto.substr(0, 30000) + "\xC3\r\n\xE2\x82\n\xED\xA0\x80\xFF\r\n" + texto.substr(30000);
  // U+FFD6 + '4' = LF: refused at that line, after whole blocks passed.
  std::string recusado = texto.substr(0, 50000) + "\r\n\xEF\xBF\x96\r\n" + texto;
  Gravar(Caminho("1252.ini"), "[General]\nChaveArquivo=4062950731840627\nPaginaDeCodigo=1252\n");
  Gravar(Caminho("65001.ini"), "[General]\nChaveArquivo=4062950731840627\nPaginaDeCodigo=65001\n");
  const std::pair<const char*, const std::string*> entradas[] = {
      {"texto", &texto}, {"invalido", &invalido}, {"recusado", &recusado}};
  int rodadas = 0;
  for (const auto& [nome, bytes] : entradas) {
    Gravar(Caminho(nome), *bytes);
    for (const char* pagina : {"65001", "1252"}) {
      for (const char* comando : {"criptografar", "descriptografar"}) {
        SCOPED_TRACE(std::string(nome) + " " + pagina + " " + comando);
        auto rodar = [&](std::optional<std::string> nivel) {
          ambiente_["DRELVANO_VETORES"] = nivel;
          fs::remove(Caminho("r.txt"));
          Saida s = Rodar({"--configuracao", Caminho(std::string(pagina) + ".ini"), comando, Caminho(nome),
                           Caminho("r.txt")});
          s.out += "\n" + Ler(Caminho("r.txt"));
          return s;
        };
        const Saida esperada = rodar(std::nullopt);
        for (Vetores v : kTodosOsVetores) {
          if (v > VetoresDoProcessador()) break;
          SCOPED_TRACE(NomeDosVetores(v));
          const Saida s = rodar(NomeDosVetores(v));
          EXPECT_EQ(s.codigo, esperada.codigo);
          EXPECT_EQ(s.err, esperada.err);
          EXPECT_TRUE(s.out == esperada.out) << "resultados diferentes";
          ++rodadas;
        }
      }
    }
  }
  EXPECT_GE(rodadas, 12);
}

TEST_F(Cli, ErrosDeUso) {
  const std::vector<std::string> casos[] = {
      {},
      {"desconhecido"},
      {"--opcao", "auditoria", "x"},
      {"criptografar", "a"},
      {"criptografar", "a", "b", "c"},
      {"auditoria"},
      {"descompactar", "a", "b"},
      {"--configuracao"},
      // "-" names no file outside the cipher commands.
      {"auditoria", "-"},
      {"descompactar", "-"},
      {"--configuracao", "-", "descompactar"},
      {"--configuracao", "", "descompactar"},
  };
  for (const auto& args : casos) {
    std::string linha;
    for (const auto& a : args) linha += "[" + a + "]";
    SCOPED_TRACE(linha);
    Saida s = Rodar(args);
    EXPECT_EQ(s.codigo, 2);
    EXPECT_EQ(s.out, "");
    EXPECT_NE(s.err.find("Uso:"), std::string::npos) << s.err;
  }
  Saida s = Rodar({"auditoria", "-"});
  EXPECT_EQ(s.err.substr(0, s.err.find('\n')),
            "drelvano-cli: auditoria lê sempre um arquivo com nome, nunca a entrada padrão");

  Saida ajuda = Rodar({"--help"});
  EXPECT_EQ(ajuda.codigo, 0);
  EXPECT_TRUE(ajuda.out.starts_with("Uso:"));
  EXPECT_NE(ajuda.out.find("auditoria lê sempre um arquivo com nome"), std::string::npos);
  Saida versao = Rodar({"--version"});
  EXPECT_EQ(versao.codigo, 0);
  EXPECT_TRUE(versao.out.starts_with("drelvano-cli "));
}

}  // namespace
}  // namespace drelvano
