// drelvano-cli's progress line and its stop on SIGINT and SIGTERM, driven as
// a separate process: standard error a pseudo-terminal or a pipe, the input
// a FIFO fed slowly, the signals sent while the command runs.

#include "Arquivos.h"
#include "Esperar.h"
#include "Processo.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace drelvano {
namespace {

namespace fs = std::filesystem;

// Everything a descriptor gives until its end, read by a thread of its own
// so that the test can wait for what it needs while the child runs.
class Coletor {
 public:
  explicit Coletor(int fd, std::size_t permitidos = SIZE_MAX)
      : fd_(fd), permitidos_(permitidos), leitor_([this] { Ler(); }) {}
  ~Coletor() {
    Permitir(SIZE_MAX);
    Terminar();
  }

  // Reads no more than `bytes` in all until allowed more, so that the
  // writer waits on a full pipe.
  void Permitir(std::size_t bytes) {
    {
      const std::lock_guard<std::mutex> trava(mutex_);
      permitidos_ = bytes;
    }
    mais_.notify_all();
  }

  std::string Agora() {
    const std::lock_guard<std::mutex> trava(mutex_);
    return texto_;
  }
  bool EsperarQueContenha(const std::string& parte) {
    return teste::Esperar([&] { return Agora().find(parte) != std::string::npos; });
  }
  std::string Tudo() {
    Terminar();
    return texto_;
  }

 private:
  void Ler() {
    char bloco[65536];
    for (;;) {
      std::size_t pedido = sizeof bloco;
      {
        std::unique_lock<std::mutex> trava(mutex_);
        mais_.wait(trava, [&] { return texto_.size() < permitidos_; });
        pedido = std::min(pedido, permitidos_ - texto_.size());
      }
      const ssize_t n = ::read(fd_, bloco, pedido);
      if (n < 0 && errno == EINTR) continue;
      // A pseudo-terminal's master reads EIO once the child is gone.
      if (n <= 0) break;
      const std::lock_guard<std::mutex> trava(mutex_);
      texto_.append(bloco, static_cast<std::size_t>(n));
    }
  }
  void Terminar() {
    Permitir(SIZE_MAX);
    if (leitor_.joinable()) leitor_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  int fd_;
  std::mutex mutex_;
  std::condition_variable mais_;
  std::size_t permitidos_;
  std::string texto_;
  std::thread leitor_;
};

enum class Erro { Cano, Terminal };

struct Filho {
  pid_t pid = -1;
  std::unique_ptr<Coletor> saida;
  std::unique_ptr<Coletor> erro;  // null when standard error shares the terminal of the output
  int Esperar() {
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    return estado;
  }
};

// A pseudo-terminal in raw mode (no LF turned into CR LF): its master and
// its slave.
std::pair<int, int> Terminal() {
  const int mestre = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (mestre < 0 || ::grantpt(mestre) != 0 || ::unlockpt(mestre) != 0) return {-1, -1};
  const int escravo = ::open(::ptsname(mestre), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios modo{};
  ::tcgetattr(escravo, &modo);
  ::cfmakeraw(&modo);
  ::tcsetattr(escravo, TCSANOW, &modo);
  return {mestre, escravo};
}

class ProgressoEParada : public teste::ComPasta {
 protected:
  void SetUp() override {
    ComPasta::SetUp();
    fs::create_directories(pasta_ / "config");
    // The test's own writes to a child that stopped reading fail, not end it.
    ::signal(SIGPIPE, SIG_IGN);
  }

  fs::path Caminho(const std::string& nome) const { return pasta_ / nome; }

  // Starts drelvano-cli as a shell would: every signal at its default and
  // none blocked; standard input /dev/null, standard output a pipe (or, with
  // `saidaNoTerminal`, the terminal standard error is on).
  Filho Iniciar(const std::vector<std::string>& args, Erro erro, bool saidaNoTerminal = false,
                std::size_t saidaPermitida = SIZE_MAX) {
    const std::string programa = (PastaDoPrograma() / "drelvano-cli").string();
    std::vector<std::string> textos{programa};
    textos.insert(textos.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& t : textos) argv.push_back(t.data());
    argv.push_back(nullptr);
    std::map<std::string, std::string> variaveis;
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (const auto igual = v.find('='); igual != std::string::npos) variaveis[v.substr(0, igual)] = v.substr(igual + 1);
    }
    variaveis["XDG_CONFIG_HOME"] = (pasta_ / "config").string();
    variaveis["LC_ALL"] = "C.UTF-8";
    std::vector<std::string> linhas;
    for (const auto& [nome, valor] : variaveis) linhas.push_back(nome + "=" + valor);
    std::vector<char*> envp;
    for (auto& l : linhas) envp.push_back(l.data());
    envp.push_back(nullptr);

    int saida[2] = {-1, -1}, cano[2] = {-1, -1};
    std::pair<int, int> terminal{-1, -1};
    if (erro == Erro::Terminal) terminal = Terminal();
    if (erro == Erro::Cano && ::pipe2(cano, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe";
    if (!saidaNoTerminal && ::pipe2(saida, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe";
    const int fdErro = erro == Erro::Terminal ? terminal.second : cano[1];
    const int fdSaida = saidaNoTerminal ? terminal.second : saida[1];
    const int nulo = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    Filho f;
    f.pid = ::fork();
    if (f.pid == 0) {
      struct sigaction padrao {};
      padrao.sa_handler = SIG_DFL;
      for (int sinal = 1; sinal < NSIG; ++sinal) ::sigaction(sinal, &padrao, nullptr);
      sigset_t nenhum;
      sigemptyset(&nenhum);
      ::sigprocmask(SIG_SETMASK, &nenhum, nullptr);
      ::dup2(nulo, 0);
      ::dup2(fdSaida, 1);
      ::dup2(fdErro, 2);
      ::execve(programa.c_str(), argv.data(), envp.data());
      ::_exit(127);
    }
    for (int fd : {nulo, saida[1], cano[1], terminal.second})
      if (fd >= 0) ::close(fd);
    if (saidaNoTerminal) {
      f.saida = std::make_unique<Coletor>(terminal.first);
    } else {
      f.saida = std::make_unique<Coletor>(saida[0], saidaPermitida);
      f.erro = std::make_unique<Coletor>(erro == Erro::Terminal ? terminal.first : cano[0]);
    }
    return f;
  }

  // The writing end of the FIFO `caminho`, once the child has it open for
  // reading (before, a writer that does not wait is refused).
  static int AbrirFifo(const fs::path& caminho) {
    int fd = -1;
    EXPECT_TRUE(teste::Esperar([&] { return (fd = ::open(caminho.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }));
    if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
  }

  // Writes all of `bytes`; false once the reader is gone.
  static bool Escrever(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // What the command makes of `entrada` as a regular file, run through.
  std::string Completo(const std::string& verbo, const std::string& entrada) {
    const fs::path original = Caminho("completo.txt");
    teste::Gravar(original, entrada);
    Filho f = Iniciar({verbo, original.string(), "-"}, Erro::Cano);
    std::string tudo = f.saida->Tudo();
    const std::string erro = f.erro->Tudo();
    const int estado = f.Esperar();
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << erro;
    return tudo;
  }
};

// Lines of every kind of character the cipher takes back: control
// characters (NUL, Tab, a Ctrl-Z inside a line, which ends it there), ASCII, two-
// and three-byte sequences; lines ending in LF, CR LF or a lone CR, which is
// dropped. Characters at or above U+D7C0 are left out: enciphered, they
// would cross into the surrogates, and the line would be refused.
std::string Gerar(std::mt19937& aleatorio, std::size_t bytes) {
  std::string texto;
  auto unidade = [&](char32_t c) {
    if (c < 0x80) {
      texto += static_cast<char>(c);
    } else if (c < 0x800) {
      texto += static_cast<char>(0xC0 | (c >> 6));
      texto += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      texto += static_cast<char>(0xE0 | (c >> 12));
      texto += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      texto += static_cast<char>(0x80 | (c & 0x3F));
    }
  };
  while (texto.size() < bytes) {
    const std::size_t comprimento = std::uniform_int_distribution<std::size_t>(0, 120)(aleatorio);
    for (std::size_t i = 0; i < comprimento; ++i) {
      switch (std::uniform_int_distribution<int>(0, 9)(aleatorio)) {
        case 0: unidade(static_cast<char32_t>(std::uniform_int_distribution<int>(0, 9)(aleatorio))); break;
        // Never at a line's start, where it would end the input.
        case 1: texto += i == 0 ? "z" : "\x1Aq"; break;
        case 2: unidade(static_cast<char32_t>(std::uniform_int_distribution<int>(0x80, 0x7FF)(aleatorio))); break;
        case 3: unidade(static_cast<char32_t>(std::uniform_int_distribution<int>(0x800, 0xD7BF)(aleatorio))); break;
        case 4: texto += i == 0 ? "a" : "\r"; break;
        default: unidade(static_cast<char32_t>(std::uniform_int_distribution<int>(0x20, 0x7E)(aleatorio)));
      }
    }
    texto += std::uniform_int_distribution<int>(0, 1)(aleatorio) ? "\n" : "\r\n";
  }
  return texto;
}

// Cut into pieces of random sizes: through sequences, between CR and LF.
std::vector<std::string> Pedacos(std::mt19937& aleatorio, const std::string& texto, std::size_t maximo) {
  std::vector<std::string> pedacos;
  for (std::size_t i = 0; i < texto.size();) {
    const std::size_t n = std::uniform_int_distribution<std::size_t>(1, maximo)(aleatorio);
    pedacos.push_back(texto.substr(i, n));
    i += n;
  }
  return pedacos;
}

std::size_t Contar(const std::string& texto, const std::string& parte) {
  std::size_t n = 0;
  for (std::size_t i = texto.find(parte); i != std::string::npos; i = texto.find(parte, i + parte.size())) ++n;
  return n;
}

// The line on a terminal: each state after "\r", ended by erase-to-end-of-
// line, the last one erased ("\r\x1b[K") before the message. Through a pipe
// the states alone, and a line end before the message.
const std::regex kEstadoNoTerminal("[0-9]+(,[0-9])? (B|KiB|MiB)(, [0-9]+(,[0-9])? (B|KiB|MiB)/s)?\x1b\\[K");
const std::regex kEstadoNoCano("[0-9]+(,[0-9])? (B|KiB|MiB)(, [0-9]+(,[0-9])? (B|KiB|MiB)/s)?");

// Whether `erro` is states of the line (at least one), then `mensagem`.
testing::AssertionResult LinhaEntaoMensagem(const std::string& erro, const std::string& mensagem, Erro onde) {
  const std::string fim = (onde == Erro::Terminal ? "\r\x1b[K" : "\n") + mensagem;
  if (erro.size() < fim.size() || erro.compare(erro.size() - fim.size(), fim.size(), fim) != 0)
    return testing::AssertionFailure() << "não termina com a linha apagada e a mensagem: " << testing::PrintToString(erro);
  const std::string estados = erro.substr(0, erro.size() - fim.size());
  if (estados.empty() || estados[0] != '\r') return testing::AssertionFailure() << "nenhum estado antes da mensagem";
  std::size_t n = 0;
  for (std::size_t i = 1; i <= estados.size(); ++n) {
    const std::size_t proximo = std::min(estados.find('\r', i), estados.size());
    const std::string estado = estados.substr(i, proximo - i);
    if (!std::regex_match(estado, onde == Erro::Terminal ? kEstadoNoTerminal : kEstadoNoCano))
      return testing::AssertionFailure() << "estado inesperado: " << testing::PrintToString(estado);
    i = proximo + 1;
  }
  return testing::AssertionSuccess() << n << " estados";
}

// A run longer than the line's half second: half the input, a wait (for the
// line itself where it shows, otherwise well past its delay), the rest.
// The data on standard output are the whole result, byte for byte; the line
// shows on standard error's terminal, or through a pipe with --progresso,
// and never where it was turned off or where the data go to the terminal.
TEST_F(ProgressoEParada, LinhaDeProgressoSoOndeSeVe) {
  struct Caso {
    const char* nome;
    Erro erro;
    std::vector<std::string> opcoes;
    bool saidaNoTerminal;
    bool mostra;
  };
  const Caso casos[] = {
      {"terminal", Erro::Terminal, {}, false, true},
      {"terminal, --sem-progresso", Erro::Terminal, {"--sem-progresso"}, false, false},
      {"cano", Erro::Cano, {}, false, false},
      {"cano, --progresso", Erro::Cano, {"--progresso"}, false, true},
      {"os dados no mesmo terminal", Erro::Terminal, {}, true, false},
  };
  std::mt19937 aleatorio(20261217);
  const std::string entrada = Gerar(aleatorio, 1 << 20);
  const std::string completo = Completo("criptografar", entrada);
  const fs::path fifo = Caminho("entrada");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    std::vector<std::string> args = caso.opcoes;
    args.insert(args.end(), {"criptografar", fifo.string(), "-"});
    Filho f = Iniciar(args, caso.erro, caso.saidaNoTerminal);
    const int escrita = AbrirFifo(fifo);
    ASSERT_TRUE(Escrever(escrita, std::string_view(entrada).substr(0, entrada.size() / 2)));
    if (caso.mostra)
      EXPECT_TRUE(f.erro->EsperarQueContenha("\r"));
    else
      std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(Escrever(escrita, std::string_view(entrada).substr(entrada.size() / 2)));
    ::close(escrita);
    const std::string saida = f.saida->Tudo();
    const std::string erro = f.erro ? f.erro->Tudo() : "";
    const int estado = f.Esperar();
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << erro;
    if (caso.saidaNoTerminal) {
      EXPECT_TRUE(saida == completo + "Arquivo Criptografado.\n") << saida.size();
      continue;
    }
    EXPECT_TRUE(saida == completo) << saida.size() << " de " << completo.size();
    if (caso.mostra)
      EXPECT_TRUE(LinhaEntaoMensagem(erro, "Arquivo Criptografado.\n", caso.erro));
    else
      EXPECT_EQ(erro, "Arquivo Criptografado.\n");
  }
}

// What a stopped run says and leaves: "Interrompido." with the whole lines
// the result holds, which are the first lines of the full result; or, when
// the stop came before the command started, that, and no line.
void ConferirParada(const std::string& erro, const std::string& resultado, const std::string& completo,
                    bool naSaida) {
  if (erro == "Interrompido antes que o comando começasse.\n") {
    EXPECT_EQ(resultado, "");
    return;
  }
  static const std::regex kVazio(
      "Interrompido\\. (A saída padrão não recebeu|O arquivo resultado \"[^\"]*\" ficou sem) nenhuma linha\\.\n");
  static const std::regex kMensagem(
      "Interrompido\\. (A saída padrão recebeu|O arquivo resultado \"[^\"]*\" tem) "
      "(1 linha inteira|([0-9]+) linhas inteiras); nenhuma linha ficou pela metade\\.\n");
  std::smatch m;
  std::size_t linhas = 0;
  if (std::regex_match(erro, m, kVazio)) {
    EXPECT_EQ(m[1].str() == "A saída padrão não recebeu", naSaida);
  } else {
    ASSERT_TRUE(std::regex_match(erro, m, kMensagem)) << erro;
    EXPECT_EQ(m[1].str() == "A saída padrão recebeu", naSaida);
    linhas = m[2] == "1 linha inteira" ? 1 : std::stoul(m[3].str());
  }
  EXPECT_TRUE(resultado.empty() || resultado.ends_with("\r\n")) << "a última linha ficou pela metade";
  // Enciphered, no line holds CR or LF: each CR LF ends one.
  EXPECT_EQ(Contar(resultado, "\r\n"), linhas);
  EXPECT_TRUE(completo.starts_with(resultado)) << resultado.size() << " bytes que não começam o resultado completo";
  EXPECT_LT(resultado.size(), completo.size());
}

// SIGINT and SIGTERM at random moments while the input comes slowly through
// a FIFO, the result a file or standard output: the command stops at the
// next whole line and exits 128 + the signal. More input goes on coming
// after the signal, so that a read waiting for it returns.
TEST_F(ProgressoEParada, SinalNaEntradaLentaDeixaSoLinhasInteiras) {
  std::mt19937 aleatorio(7);
  const std::string entrada = Gerar(aleatorio, 300000);
  const std::string completo = Completo("criptografar", entrada);
  const fs::path fifo = Caminho("entrada");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  int rodada = 0;
  for (const int sinal : {SIGINT, SIGTERM}) {
    for (const bool naSaida : {false, true}) {
      for (int vez = 0; vez < 4; ++vez, ++rodada) {
        const std::vector<std::string> pedacos = Pedacos(aleatorio, entrada, 9000);
        // At least a few blocks of lines still to come after the signal:
        // the command looks for a stop before each.
        std::size_t ultimo = pedacos.size();
        for (std::size_t resto = 0; resto < 65536;) resto += pedacos[--ultimo].size();
        const std::size_t antes = std::uniform_int_distribution<std::size_t>(0, ultimo)(aleatorio);
        SCOPED_TRACE("rodada " + std::to_string(rodada) + ": sinal " + std::to_string(sinal) + " depois de " +
                     std::to_string(antes) + " de " + std::to_string(pedacos.size()) + " pedaços");
        const fs::path resultado = Caminho("r" + std::to_string(rodada) + ".txt");
        Filho f = Iniciar({"criptografar", fifo.string(), naSaida ? "-" : resultado.string()}, Erro::Cano);
        const int escrita = AbrirFifo(fifo);
        std::size_t i = 0;
        for (; i < antes && Escrever(escrita, pedacos[i]); ++i) {
        }
        ::kill(f.pid, sinal);
        while (i < pedacos.size() && Escrever(escrita, pedacos[i])) ++i;
        ::close(escrita);
        const std::string saida = f.saida->Tudo();
        const std::string erro = f.erro->Tudo();
        const int estado = f.Esperar();
        ASSERT_TRUE(WIFEXITED(estado)) << "terminado pelo sinal";
        EXPECT_EQ(WEXITSTATUS(estado), 128 + sinal) << erro;
        ConferirParada(erro, naSaida ? saida : teste::Conteudo(resultado), completo, naSaida);
      }
    }
  }
}

// A big regular file, its result on standard output read slowly: the signal
// comes while the command waits to write, with most of the file still ahead.
TEST_F(ProgressoEParada, SinalNoArquivoGrandeDeixaSoLinhasInteiras) {
  std::mt19937 aleatorio(11);
  const std::string entrada = Gerar(aleatorio, 16 << 20);
  const std::string completo = Completo("criptografar", entrada);
  const fs::path original = Caminho("grande.txt");
  teste::Gravar(original, entrada);
  for (const int sinal : {SIGINT, SIGTERM, SIGINT, SIGTERM}) {
    // Most of the result still to come: more than the pipe and the
    // command's buffers hold.
    const std::size_t lidos = std::uniform_int_distribution<std::size_t>(0, completo.size() / 2)(aleatorio);
    SCOPED_TRACE("sinal " + std::to_string(sinal) + " depois de " + std::to_string(lidos) + " bytes");
    Filho f = Iniciar({"criptografar", original.string(), "-"}, Erro::Cano, false, lidos);
    EXPECT_TRUE(teste::Esperar([&] { return f.saida->Agora().size() >= lidos; }));
    ::kill(f.pid, sinal);
    f.saida->Permitir(SIZE_MAX);
    const std::string saida = f.saida->Tudo();
    const std::string erro = f.erro->Tudo();
    const int estado = f.Esperar();
    ASSERT_TRUE(WIFEXITED(estado)) << "terminado pelo sinal";
    EXPECT_EQ(WEXITSTATUS(estado), 128 + sinal) << erro;
    ConferirParada(erro, saida, completo, true);
  }
}

// A stop while the command waits for a FIFO's other end ends it at once:
// nothing has been written, and the command would wait for ever.
TEST_F(ProgressoEParada, SinalAntesDoComecoTerminaNaHora) {
  const fs::path entrada = Caminho("entrada"), saida = Caminho("saida");
  ASSERT_EQ(::mkfifo(entrada.c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(saida.c_str(), 0644), 0);
  for (const int sinal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sinal);
    // The input open (so the handlers are in), the result waiting for a
    // reader that never comes.
    Filho f = Iniciar({"criptografar", entrada.string(), saida.string()}, Erro::Cano);
    const int escrita = AbrirFifo(entrada);
    ::kill(f.pid, sinal);
    EXPECT_EQ(f.saida->Tudo(), "");
    EXPECT_EQ(f.erro->Tudo(), "Interrompido antes que o comando começasse.\n");
    const int estado = f.Esperar();
    ::close(escrita);
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 128 + sinal);
  }
}

// A read that never returns cannot reach the next line: a second SIGINT
// ends the program at once, by the signal's default action.
TEST_F(ProgressoEParada, SegundoSigintTerminaNaHora) {
  const fs::path entrada = Caminho("entrada");
  ASSERT_EQ(::mkfifo(entrada.c_str(), 0644), 0);
  // The line says when the command has started counting.
  Filho f = Iniciar({"--progresso", "criptografar", entrada.string(), Caminho("r.txt").string()}, Erro::Cano);
  const int escrita = AbrirFifo(entrada);
  ASSERT_TRUE(Escrever(escrita, "abc\n"));
  EXPECT_TRUE(f.erro->EsperarQueContenha("\r"));
  ::kill(f.pid, SIGINT);
  // Two signals sent before the first is taken are one: send until it ends.
  int estado = 0;
  EXPECT_TRUE(teste::Esperar([&] {
    ::kill(f.pid, SIGINT);
    return ::waitpid(f.pid, &estado, WNOHANG) == f.pid;
  }));
  ::close(escrita);
  EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGINT) << estado;
}

}  // namespace
}  // namespace drelvano
