/*
 * Checks how settings are looked up in an ordered list of INI files: the first file that holds a
 * setting decides it, even with an empty value, and a later file supplies what the earlier ones
 * lack. A file that exists but can't be read stops the search instead of being passed over. Such
 * problems come out as ErroDeConfiguracao when a setting is asked for, not when the Configuracao
 * is built, so the tests capture the message of each getter and compare its exact text. The last
 * test follows the code page into AmbienteDaConfiguracao, where a bad setting waits until Pagina()
 * is called.
 */
#include "Arquivos.h"
#include "Configuracao.h"
#include "PaginaDeCodigo.h"
#include "Processo.h"
#include "PaginaDoSistema.h"
#include "VariavelDeAmbiente.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace drelvano {
namespace {

using teste::Gravar;
using teste::VariavelDeAmbiente;
namespace fs = std::filesystem;

// These tests need a drelvano.ini beside the test program that holds both keys and sets no code
// page; PadroesAoLadoDoExecutavel pins those values.
const fs::path kAoLadoDoPrograma = PastaDoPrograma() / "drelvano.ini";

// Test failures never print a key: only whether it matched.
std::string Mensagem(const std::function<void()>& acao) {
  // Only ErroDeConfiguracao becomes text. Another exception type goes on to the test framework and
  // fails the test, so it can't pass for a refusal.
  try {
    acao();
  } catch (const ErroDeConfiguracao& e) {
    return e.what();
  }
  return "<aceita>";
}

bool Contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

class ConfiguracaoTeste : public teste::ComPasta {
 protected:
  fs::path Escrever(const char* nome, const std::string& conteudo) {
    const fs::path caminho = pasta_ / nome;
    // Loops write the same name once per row, so a row counts on the contents of the row before
    // being replaced.
    Gravar(caminho, conteudo);
    return caminho;
  }
};

TEST_F(ConfiguracaoTeste, PadroesAoLadoDoExecutavel) {
  Configuracao c({kAoLadoDoPrograma});
  // EXPECT_EQ would print both values when they differ; comparing first leaves only true or false
  // to print.
  EXPECT_TRUE(c.Chave(kChaveArquivo) == u"4062950731840627");
  EXPECT_TRUE(c.Chave(kChaveAuditoria) == u"8102733591026380");
  EXPECT_EQ(c.PaginaDeCodigo(), std::nullopt);
}

#ifdef _WIN32
TEST_F(ConfiguracaoTeste, ArquivosPadraoDoUsuarioEAoLadoDoExecutavel) {
  const wchar_t* appData = ::_wgetenv(L"APPDATA");
  // Must stop here when the variable is missing: building a path from a null pointer is undefined.
  ASSERT_NE(appData, nullptr);
  EXPECT_EQ(Configuracao::ArquivosPadrao(),
            (std::vector<fs::path>{fs::path(appData) / "Drelvano" / "drelvano.ini", kAoLadoDoPrograma}));
}
#else
// XDG, HOME and the password database: POSIX only.
TEST_F(ConfiguracaoTeste, ArquivosPadraoDoUsuarioEAoLadoDoExecutavel) {
  // A null stands for a variable that is not set. An empty or relative XDG_CONFIG_HOME has to give
  // the same result as none at all, falling back to .config under the home folder.
  const struct {
    const char* xdg;
    const char* home;
    fs::path usuario;
  } casos[] = {
      {"/cfg", "/casa", "/cfg/Drelvano/drelvano.ini"},
      {nullptr, "/casa", "/casa/.config/Drelvano/drelvano.ini"},
      {"", "/casa", "/casa/.config/Drelvano/drelvano.ini"},
      {"relativa", "/casa", "/casa/.config/Drelvano/drelvano.ini"},  // only an absolute one counts
      // No HOME: the user's home folder from the password database.
      {nullptr, nullptr, fs::path(::getpwuid(::getuid())->pw_dir) / ".config/Drelvano/drelvano.ini"},
  };
  for (const auto& c : casos) {
    VariavelDeAmbiente xdg("XDG_CONFIG_HOME", c.xdg), home("HOME", c.home);
    EXPECT_EQ(Configuracao::ArquivosPadrao(), (std::vector<fs::path>{c.usuario, kAoLadoDoPrograma}))
        << (c.xdg ? c.xdg : "(nada)");
  }
}

TEST_F(ConfiguracaoTeste, ConstrutorPadraoLeOArquivoDoUsuario) {
  fs::create_directories(pasta_ / "Drelvano");
  Gravar(pasta_ / "Drelvano" / "drelvano.ini", "ChaveAuditoria=77\n");
  // Set before c is built, because the default constructor finds the user's file through this
  // variable.
  VariavelDeAmbiente xdg("XDG_CONFIG_HOME", pasta_.c_str());
  Configuracao c;
  EXPECT_TRUE(c.Chave(kChaveAuditoria) == u"77");
  // The user's file has only the other key, so this one still comes from the file beside the
  // program.
  EXPECT_TRUE(c.Chave(kChaveArquivo) == u"4062950731840627");
}

#endif  // _WIN32

TEST_F(ConfiguracaoTeste, ArquivoDoUsuarioSobrepoeChavePorChave) {
  const fs::path usuario = Escrever("drelvano.ini", "[General]\nChaveArquivo=123\nPaginaDeCodigo=1252\n");
  Configuracao c({usuario, kAoLadoDoPrograma});
  EXPECT_TRUE(c.Chave(kChaveArquivo) == u"123");
  EXPECT_TRUE(c.Chave(kChaveAuditoria) == u"8102733591026380");
  EXPECT_EQ(c.PaginaDeCodigo(), 1252);
}

TEST_F(ConfiguracaoTeste, ArquivoAusenteEIgnorado) {
  const fs::path arquivo = Escrever("arquivo", "");
  // Missing, and a path through a file (ENOTDIR).
  Configuracao c({pasta_ / "nao-existe.ini", arquivo / "drelvano.ini", kAoLadoDoPrograma});
  EXPECT_TRUE(c.Chave(kChaveArquivo) == u"4062950731840627");
}

TEST_F(ConfiguracaoTeste, ChaveVaziaOuAusenteNomeiaAConfiguracaoSemMostrarValores) {
  // The second key is there to be kept out of the message: the exact comparison below would fail
  // if its value were quoted.
  const fs::path vazia = Escrever("vazia.ini", "[General]\nChaveArquivo=\nChaveAuditoria=987654\n");
  const fs::path aspas = Escrever("aspas.ini", "ChaveArquivo=\"\"\n");
  const fs::path nenhuma = Escrever("nenhuma.ini", "[General]\nPaginaDeCodigo=1252\n");
  const struct {
    std::vector<fs::path> arquivos;
    const char* nome;
  } casos[] = {
      // A user file with an empty value wins over the shipped default.
      {{vazia, kAoLadoDoPrograma}, kChaveArquivo},
      {{aspas, kAoLadoDoPrograma}, kChaveArquivo},
      {{nenhuma}, kChaveAuditoria},
  };
  for (const auto& c : casos) {
    const std::string msg = Mensagem([&] { Configuracao(c.arquivos).Chave(c.nome); });
    EXPECT_EQ(msg, std::string("A configuração ") + c.nome + " está ausente ou vazia.") << c.nome;
  }
}

TEST_F(ConfiguracaoTeste, PaginaDeCodigo) {
  // Blanks are dropped outside the quotes and again inside them, and a leading plus sign is
  // allowed. An empty, quoted empty or blank value counts as no code page set, not as a mistake.
  const struct {
    const char* valor;
    std::optional<int> numero;
  } validos[] = {
      {"1252", 1252}, {" 28591\t", 28591}, {"\" 65001 \"", 65001}, {"+1252", 1252}, {"", std::nullopt},
      {"\"\"", std::nullopt}, {"  ", std::nullopt},
  };
  for (const auto& c : validos) {
    const fs::path f = Escrever("pagina.ini", std::string("PaginaDeCodigo=") + c.valor + "\n");
    EXPECT_EQ(Configuracao({f}).PaginaDeCodigo(), c.numero) << c.valor;
  }
  // Zero, negative numbers, trailing characters and a number too big for an int are all refused.
  // The last value is the UTF-8 form of U+FF11, a digit outside ASCII, which doesn't count as a
  // digit here.
  for (const char* ruim : {"utf8", "0", "-5", "12 34", "65001x", "99999999999", "+", "+-1", "\xEF\xBC\x91"}) {
    const fs::path f = Escrever("pagina.ini", std::string("PaginaDeCodigo=") + ruim + "\n");
    EXPECT_EQ(Mensagem([&] { Configuracao({f}).PaginaDeCodigo(); }),
              "A configuração PaginaDeCodigo não é um número de página de código.")
        << ruim;
  }
  EXPECT_EQ(Configuracao({Escrever("sem.ini", "ChaveArquivo=1\n")}).PaginaDeCodigo(), std::nullopt);
}

// One line of grammar each: the value of ChaveArquivo that the file holds.
TEST_F(ConfiguracaoTeste, Gramatica) {
  // One pair of quotes is removed, and only when the value both starts and ends with one:
  // \"\"x\"\" gives \"x\", while a lone quote or an unmatched one stays. Backslashes, commas,
  // semicolons and # inside a value are plain characters, and section and setting names must match
  // in case.
  const struct {
    const char* caso;
    // A std::string, so that a row can hold a NUL: the last row gives the explicit length 17,
    // where construction from a plain C string would stop after the 'a'.
    std::string conteudo;
    std::u16string chave;  // empty: missing
  } casos[] = {
      {"vírgula", "[General]\nChaveArquivo=4062,0731\n", u"4062,0731"},
      {"ponto e vírgula", "[General]\nChaveArquivo=4062;0731\n", u"4062;0731"},
      {"cerquilha", "[General]\nChaveArquivo=12#34 ;x\n", u"12#34 ;x"},
      {"barras invertidas", "[General]\nChaveArquivo=a\\b\\n\\\"\\\n", u"a\\b\\n\\\"\\"},
      {"igual no valor", "[General]\nChaveArquivo==a=b=\n", u"=a=b="},
      {"brancos em volta", "[General]\n \tChaveArquivo \t= \t123 4\t \n", u"123 4"},
      {"aspas guardam os brancos", "[General]\nChaveArquivo=\" 12 \"\n", u" 12 "},
      {"aspas com brancos por fora", "[General]\nChaveArquivo= \"\t12\" \n", u"\t12"},
      {"aspas dentro das aspas", "[General]\nChaveArquivo=\"\"x\"\"\n", u"\"x\""},
      {"aspas só no início", "[General]\nChaveArquivo=\"abc\n", u"\"abc"},
      {"aspas só no fim", "[General]\nChaveArquivo=a\"b\"\n", u"a\"b\""},
      {"uma aspa só", "[General]\nChaveArquivo=\"\n", u"\""},
      {"UTF-8", "[General]\nChaveArquivo=ação€\xF0\x9D\x84\x9E\n", u"ação€\U0001D11E"},
      {"CR LF", "[General]\r\nChaveArquivo=123\r\n", u"123"},
      {"CR no meio fica", "[General]\nChaveArquivo=1\r2\n", u"1\r2"},
      {"sem fim de linha", "[General]\nChaveArquivo=9", u"9"},
      {"BOM", "\xEF\xBB\xBF[General]\nChaveArquivo=1\n", u"1"},
      {"BOM e a chave na primeira linha", "\xEF\xBB\xBF" "ChaveArquivo=2\n", u"2"},
      {"comentários", "; ChaveArquivo=9\n  # ChaveArquivo=8\n\t;x\nChaveArquivo=7\n", u"7"},
      {"linhas vazias", "\n\n  \n[General]\n\r\nChaveArquivo=6\n\n", u"6"},
      {"antes de qualquer seção", "ChaveArquivo=5\n[Outra]\nChaveAuditoria=1\n", u"5"},
      {"outras seções",
       "[Outra]\nChaveArquivo=1\n[General]\nChaveArquivo=2\n[Mais]\nChaveArquivo=3\n", u"2"},
      {"seção com brancos em volta", "  [General]  \nChaveArquivo=4\n", u"4"},
      {"só em outra seção", "[Outra]\nChaveArquivo=1\n", u""},
      {"[general] não é [General]", "[general]\nChaveArquivo=1\n", u""},
      {"[ General ] não é [General]", "[ General ]\nChaveArquivo=1\n", u""},
      {"nome com outra caixa", "[General]\nchavearquivo=1\n", u""},
      {"linha sem igual", "[General]\nChaveArquivo\nChaveArquivo=3\n", u"3"},
      {"outro nome parecido", "[General]\nChaveArquivo2=1\nXChaveArquivo=2\n", u""},
      {"bytes ruins em outra linha",
       "; coment\xE1rio\n[General]\nChaveAuditoria=\xFF\nChaveArquivo=8\n[Outra\xE9]\nChaveArquivo=\xFF\n", u"8"},
      {"zero no valor", std::string("ChaveArquivo=a\0b\n", 17), std::u16string(u"a\0b", 3)},
  };
  for (const auto& c : casos) {
    const fs::path f = Escrever("gramatica.ini", c.conteudo);
    Configuracao configuracao({f});
    if (c.chave.empty()) {
      EXPECT_EQ(Mensagem([&] { configuracao.Chave(kChaveArquivo); }),
                "A configuração ChaveArquivo está ausente ou vazia.")
          << c.caso;
    } else {
      // Stays false if Chave throws, so an exception is reported by the first check and the second
      // one fails as well.
      bool igual = false;
      EXPECT_NO_THROW(igual = configuracao.Chave(kChaveArquivo) == c.chave) << c.caso;
      EXPECT_TRUE(igual) << c.caso;
    }
  }
}

// The shipped file and one as Qt's INI writer leaves it stay valid.
TEST_F(ConfiguracaoTeste, ArquivosEscritosParaOFormatoAntigo) {
  // The other section holds a value with backslash escapes in the style of Qt. It must neither be
  // interpreted nor disturb the settings under [General].
  const fs::path antigo = Escrever("antigo.ini",
                                   "[General]\r\nChaveArquivo=1234\r\nChaveAuditoria=5678\r\nPaginaDeCodigo=1252\r\n"
                                   "\r\n[Janela]\r\ngeometria=@ByteArray(\\x1\\xd9\\xd0\\xcb)\r\n");
  Configuracao c({antigo});
  EXPECT_TRUE(c.Chave(kChaveArquivo) == u"1234");
  EXPECT_TRUE(c.Chave(kChaveAuditoria) == u"5678");
  EXPECT_EQ(c.PaginaDeCodigo(), 1252);
}

TEST_F(ConfiguracaoTeste, ValorQueNaoEUtf8ERecusadoPeloNomeSemOValor) {
  // A lead byte without its continuation, an overlong form, an encoded surrogate and a code point
  // above U+10FFFF. The first literals are split because a hex escape would otherwise swallow the
  // digits that follow it.
  for (const char* ruim : {"12\xE9" "34", "\xC0\xAF" "1234", "12\xED\xA0\x80", "1234\xF4\x90\x80\x80"}) {
    const fs::path f = Escrever("ruim.ini", std::string("; chaves\n[General]\nChaveArquivo=") + ruim + "\n");
    const std::string msg = Mensagem([&] { Configuracao({f, kAoLadoDoPrograma}).Chave(kChaveArquivo); });
    EXPECT_EQ(msg, "A configuração ChaveArquivo, na linha 3 de " + f.string() + ", não é texto UTF-8.");
    // Both halves must appear to count as a leak, so a folder name that happens to hold one of
    // them does not fail the test.
    EXPECT_FALSE(Contem(msg, "12") && Contem(msg, "34"));
  }
}

TEST_F(ConfiguracaoTeste, ConfiguracaoRepetidaERecusada) {
  const fs::path f = Escrever("repetida.ini", "[General]\nChaveArquivo=111\n[Outra]\nChaveArquivo=222\n"
                                              "[General]\nChaveArquivo=333\nChaveAuditoria=444\n");
  Configuracao c({f});
  const std::string msg = Mensagem([&] { c.Chave(kChaveArquivo); });
  EXPECT_EQ(msg, "A configuração ChaveArquivo aparece mais de uma vez em " + f.string() + " (linhas 2 e 6).");
  // The other settings of the file are still read.
  EXPECT_TRUE(c.Chave(kChaveAuditoria) == u"444");
}

#ifdef _WIN32
TEST_F(ConfiguracaoTeste, ArquivoQueNaoPodeSerLidoERecusadoPeloNome) {
  const fs::path preso = Escrever("preso.ini", "[General]\nChaveArquivo=111\n");
  fs::create_directories(pasta_ / "pasta.ini");
  // Held by another program that shares it with nobody.
  HANDLE h = ::CreateFileW(preso.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  // Without the exclusive handle the first row would find a readable file and test nothing.
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  const struct {
    fs::path caminho;
    const char* motivo;
  } casos[] = {
      {preso, "o arquivo está em uso por outro programa"},
      {pasta_ / "pasta.ini", "é uma pasta"},
      {"NUL", "não é um arquivo comum"},
  };
  for (const auto& c : casos) {
    const std::string esperada =
        "Não foi possível ler o arquivo de configuração " + c.caminho.string() + ": " + c.motivo + ".";
    // The good file comes second on purpose: an unreadable first file must give its own error and
    // not fall through to the default.
    Configuracao configuracao({c.caminho, kAoLadoDoPrograma});
    EXPECT_EQ(Mensagem([&] { configuracao.Chave(kChaveArquivo); }), esperada) << c.caminho;
    EXPECT_EQ(Mensagem([&] { configuracao.PaginaDeCodigo(); }), esperada) << c.caminho;
  }
  ::CloseHandle(h);
}
#else
// Permission bits, other users, devices and FIFOs: POSIX only.

// Runs `acao` in a child process, as another user when this one is root (who
// reads every file), and gives back what it wrote.
std::string ComoOutroUsuario(const std::function<std::string()>& acao) {
  // Only the returned string crosses back from the child, through this pipe. Whatever else the
  // action changes in memory is lost with the child's copy of it.
  int canal[2];
  if (::pipe(canal) != 0) return "<pipe>";
  const pid_t filho = ::fork();
  if (filho == 0) {
    ::close(canal[0]);
    // The order matters: once the user id is given up, the process may no longer change its
    // groups.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(3);
    const std::string r = acao();
    // Leaving through _exit keeps the child from running the rest of the test program and its exit
    // handlers. A short write ends with 4, which the parent turns into a failure text.
    const ssize_t escritos = ::write(canal[1], r.data(), r.size());
    ::_exit(escritos == static_cast<ssize_t>(r.size()) ? 0 : 4);
  }
  ::close(canal[1]);
  std::string r;
  char bloco[512];
  // The parent closed its own write end first, or this loop would never see the end of the data.
  // Reading comes before waitpid because a child blocked on a full pipe could not exit.
  for (ssize_t n; (n = ::read(canal[0], bloco, sizeof bloco)) > 0;) r.append(bloco, static_cast<std::size_t>(n));
  ::close(canal[0]);
  int estado = 0;
  ::waitpid(filho, &estado, 0);
  // A child that failed yields text that matches no expected message, so the comparison in the
  // test fails and shows the raw status.
  if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) return "<filho " + std::to_string(estado) + ">";
  return r;
}

TEST_F(ConfiguracaoTeste, ArquivoQueNaoPodeSerLidoERecusadoPeloNome) {
  const fs::path fechado = Escrever("fechado.ini", "[General]\nChaveArquivo=111\n");
  fs::permissions(fechado, fs::perms::none);
  fs::create_directories(pasta_ / "pasta.ini");
  const struct {
    fs::path caminho;
    const char* motivo;
    // Permission bits don't stop root, so this row needs the child process to fail even when the
    // tests run as root. The others fail for whoever opens them.
    bool outroUsuario;
  } casos[] = {
      {fechado, "permissão negada", true},
      {pasta_ / "pasta.ini", "é uma pasta", false},
      // Reading the process's own memory at address 0 fails: a read error.
      {"/proc/self/mem", "erro de entrada e saída", false},
      {"/dev/zero", "não é um arquivo comum", false},
  };
  for (const auto& c : casos) {
    const std::string esperada =
        "Não foi possível ler o arquivo de configuração " + c.caminho.string() + ": " + c.motivo + ".";
    // Every setting, and the shipped default never stands in for it.
    auto mensagens = [&] {
      Configuracao configuracao({c.caminho, kAoLadoDoPrograma});
      return Mensagem([&] { configuracao.Chave(kChaveArquivo); }) + "|" +
             Mensagem([&] { configuracao.Chave(kChaveAuditoria); }) + "|" +
             Mensagem([&] { configuracao.PaginaDeCodigo(); });
    };
    EXPECT_EQ(c.outroUsuario ? ComoOutroUsuario(mensagens) : mensagens(), esperada + "|" + esperada + "|" + esperada)
        << c.caminho;
  }
  // A file after the one that holds the setting is not looked at.
  const fs::path usuario = Escrever("usuario.ini", "ChaveArquivo=1\n");
  EXPECT_EQ(ComoOutroUsuario([&] {
              return Mensagem([&] { Configuracao({usuario, fechado}).Chave(kChaveArquivo); });
            }),
            "<aceita>");
}

TEST_F(ConfiguracaoTeste, FifoSemQuemEscrevaEVazioENaoPara) {
  // A plain blocking open of a FIFO for reading waits for a writer. Here it has to come back at
  // once and count as a file with no settings.
  const fs::path fifo = pasta_ / "fifo.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(Mensagem([&] { Configuracao({fifo}).Chave(kChaveArquivo); }),
            "A configuração ChaveArquivo está ausente ou vazia.");
}

#endif  // _WIN32

TEST_F(ConfiguracaoTeste, ArquivoGrandeDemaisERecusado) {
  // The first line alone would be valid and the 2097152 semicolons after it are one comment, so
  // only the size can be what is refused.
  const fs::path grande = Escrever("grande.ini", "ChaveArquivo=1\n" + std::string(2 << 20, ';'));
  EXPECT_EQ(Mensagem([&] { Configuracao({grande}).Chave(kChaveArquivo); }),
            "Não foi possível ler o arquivo de configuração " + grande.string() +
                ": é grande demais para um arquivo de configuração.");
}

// The code page of the text files, from the settings.
int Pagina(const Configuracao& configuracao) {
  return AmbienteDaConfiguracao(configuracao, {}).Pagina()->Numero();
}

TEST_F(ConfiguracaoTeste, AmbienteDaConfiguracaoNumeroAusenteOuInvalido) {
  EXPECT_EQ(Pagina(Configuracao({Escrever("a.ini", "[General]\nPaginaDeCodigo=28591\n")})), 28591);
  // With no number set, the page is the one of the system's locale.
  EXPECT_EQ(Pagina(Configuracao({Escrever("b.ini", "[General]\n")})), PaginaDeCodigoDoLocal());

  // None of them stops the start: every command fails, naming the setting or
  // the file.
  fs::create_directories(pasta_ / "pasta.ini");
  // The rows fail at different stages: text that is no number, a number that names no known page,
  // bytes that are not UTF-8, and a file that can't be read. All must surface as
  // ErroDePaginaDeCodigo.
  const struct {
    std::vector<fs::path> arquivos;
    std::string nome;
  } ruins[] = {
      {{Escrever("c.ini", "PaginaDeCodigo=utf8\n")}, "PaginaDeCodigo"},
      {{Escrever("d.ini", "PaginaDeCodigo=99999\n")}, "PaginaDeCodigo"},
      {{Escrever("e.ini", "PaginaDeCodigo=\xFF\n")}, "PaginaDeCodigo"},
      {{pasta_ / "pasta.ini"}, (pasta_ / "pasta.ini").string()},
  };
  for (const auto& r : ruins) {
    const AmbienteDeTexto ambiente = AmbienteDaConfiguracao(Configuracao(r.arquivos), {});
    // Asked twice because the failure must be repeated on every call, not given once and then
    // replaced by some default page.
    for (int vez = 0; vez < 2; ++vez) {
      try {
        ambiente.Pagina();
        // This records a failure without throwing, so the remaining rows still run.
        ADD_FAILURE() << r.nome;
      } catch (const ErroDePaginaDeCodigo& e) {
        EXPECT_TRUE(Contem(e.what(), r.nome)) << e.what();
      }
    }
  }

  EXPECT_EQ(Pagina(Configuracao({Escrever("f.ini", "[General]\nPaginaDeCodigo=1252\n")})), 1252);
}

}  // namespace
}  // namespace drelvano
