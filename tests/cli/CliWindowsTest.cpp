// drelvano-cli.exe driven as a separate process on Windows: its streams,
// exit codes and share modes, with handles of Windows's own. Windows only;
// CliTest.cpp holds the command line's tests of POSIX means (bytes as names,
// other users, /dev/full).

#include "AberturaDeArquivo.h"
#include "CodigosDeES.h"
#include "Arquivos.h"
#include "Cifra.h"
#include "Esperar.h"
#include "PaginaDeCodigo.h"
#include "SeparadoresDoLocal.h"
#include "Processo.h"
#include "Texto.h"
#include "Wine.h"
#include "Zlib.h"
#include "win32/IdentidadeDeArquivo.h"
#include "win32/LeituraDoCano.h"

#include "vetores/Vetores.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace drelvano {
namespace {

namespace fs = std::filesystem;
using teste::Conteudo;
using teste::Gravar;

struct Saida {
  DWORD codigo = 0xFFFFFFFF;
  std::string out;
  std::string err;
};

std::wstring Largo(const std::string& utf8) {
  const std::u16string t = *Utf16DeUtf8(utf8);
  return std::wstring(t.begin(), t.end());
}

// One argument of a command line, quoted as the C runtime reads it back.
std::wstring Aspas(const std::wstring& a) {
  std::wstring r = L"\"";
  std::size_t barras = 0;
  for (wchar_t c : a) {
    if (c == L'\\') {
      ++barras;
      continue;
    }
    r.append(c == L'"' ? 2 * barras + 1 : barras, L'\\');
    barras = 0;
    r += c;
  }
  r.append(2 * barras, L'\\');
  return r + L"\"";
}

std::string LerTudo(HANDLE h) {
  std::string r;
  char bloco[4096];
  DWORD n = 0;
  while (::ReadFile(h, bloco, sizeof bloco, &n, nullptr) && n > 0) r.append(bloco, n);
  return r;
}

std::wstring LinhaDeComando(const std::vector<std::wstring>& args) {
  std::wstring linha = Aspas((PastaDoPrograma() / "drelvano-cli.exe").native());
  for (const auto& a : args) linha += L" " + Aspas(a);
  return linha;
}

std::vector<std::wstring> Largos(const std::vector<std::string>& args) {
  std::vector<std::wstring> r;
  for (const auto& a : args) r.push_back(Largo(a));
  return r;
}

// How a child is started: its command line, and, instead of pipes of this
// process, the handles a shell would give it.
struct Inicio {
  explicit Inicio(std::wstring l, HANDLE e = nullptr, HANDLE s = nullptr, std::wstring p = {})
      : linha(std::move(l)), entrada(e), saida(s), pasta(std::move(p)) {}
  std::wstring linha;
  HANDLE entrada = nullptr;  // nullptr: a pipe written by this process
  HANDLE saida = nullptr;    // nullptr: a pipe read by this process
  std::wstring pasta;        // the current directory; empty: this process's
  bool semFluxos = false;    // DETACHED_PROCESS with no standard handles at all
};

// A process running, its standard streams pipes of this process unless the
// start says otherwise.
class Processo {
 public:
  explicit Processo(const std::vector<std::string>& args, HANDLE entrada = nullptr)
      : Processo(Inicio{LinhaDeComando(Largos(args)), entrada}) {}

  explicit Processo(Inicio inicio) {
    SECURITY_ATTRIBUTES herdavel{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE inLer = nullptr, outEscrever = nullptr, errEscrever = nullptr;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    if (!inicio.semFluxos) {
      if (!inicio.entrada) {
        ::CreatePipe(&inLer, &in_, &herdavel, 0);
        ::SetHandleInformation(in_, HANDLE_FLAG_INHERIT, 0);
      }
      if (!inicio.saida) {
        ::CreatePipe(&out_, &outEscrever, &herdavel, 0);
        ::SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
      }
      ::CreatePipe(&err_, &errEscrever, &herdavel, 0);
      ::SetHandleInformation(err_, HANDLE_FLAG_INHERIT, 0);
      si.hStdInput = inicio.entrada ? inicio.entrada : inLer;
      si.hStdOutput = inicio.saida ? inicio.saida : outEscrever;
      si.hStdError = errEscrever;
    }
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, inicio.linha.data(), nullptr, nullptr, !inicio.semFluxos,
                          inicio.semFluxos ? DETACHED_PROCESS : 0, nullptr,
                          inicio.pasta.empty() ? nullptr : inicio.pasta.c_str(), &si, &info))
      ADD_FAILURE() << "CreateProcessW " << ::GetLastError();
    processo_ = info.hProcess;
    ::CloseHandle(info.hThread);
    for (HANDLE h : {inLer, outEscrever, errEscrever})
      if (h) ::CloseHandle(h);
    // Both outputs drained at once, so that no pipe fills up.
    if (out_) leitorOut_ = std::thread([this] { saida_.out = LerTudo(out_); });
    if (err_) leitorErr_ = std::thread([this] { saida_.err = LerTudo(err_); });
  }
  ~Processo() { Esperar(); }

  void Escrever(const std::string& bytes) {
    DWORD n = 0;
    if (in_) ::WriteFile(in_, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  }
  void FecharEntrada() {
    if (in_) ::CloseHandle(in_);
    in_ = nullptr;
  }
  Saida Esperar() {
    FecharEntrada();
    if (processo_) {
      if (::WaitForSingleObject(processo_, teste::kLimiteMs) != WAIT_OBJECT_0) {
        ::TerminateProcess(processo_, 99);
        ADD_FAILURE() << "drelvano-cli não terminou";
      }
      ::GetExitCodeProcess(processo_, &saida_.codigo);
      ::CloseHandle(processo_);
      processo_ = nullptr;
      for (std::thread* t : {&leitorOut_, &leitorErr_})
        if (t->joinable()) t->join();
      for (HANDLE h : {out_, err_})
        if (h) ::CloseHandle(h);
    }
    return saida_;
  }

 private:
  HANDLE processo_ = nullptr;
  HANDLE in_ = nullptr, out_ = nullptr, err_ = nullptr;
  std::thread leitorOut_, leitorErr_;
  Saida saida_;
};

Saida Rodar(const std::vector<std::string>& args, const std::string& entrada = {}) {
  Processo p(args);
  p.Escrever(entrada);
  return p.Esperar();
}

const std::u16string kChave = u"4062950731840627";
const std::u16string kChaveAuditoria = u"8102733591026380";

class CliWindows : public teste::ComPasta {
 protected:
  std::string Caminho(const std::string& nome) const { return Utf8DoCaminho(pasta_ / nome); }

  // The settings of one file, so that no user's settings take part.
  std::string Configuracao(int pagina) {
    const std::string nome = "p" + std::to_string(pagina) + ".ini";
    Gravar(pasta_ / nome, "[General]\r\nChaveArquivo=4062950731840627\r\nChaveAuditoria=8102733591026380\r\n"
                          "PaginaDeCodigo=" + std::to_string(pagina) + "\r\n");
    return Caminho(nome);
  }

  // The lines enciphered with the key, in the page, each with CR LF.
  static std::string Cifrado(const std::vector<std::u16string>& linhas, int pagina) {
    auto conversor = CriarConversor(pagina);
    std::string r;
    for (const auto& l : linhas) {
      conversor->Codificar(CriptografarTexto(l, kChave), r);
      r += "\r\n";
    }
    return r;
  }
};

// Byte for byte what the same core writes, in both pages, through files and
// through the standard streams.
TEST_F(CliWindows, CifraEDecifraNasDuasPaginas) {
  const std::vector<std::u16string> linhas = {u"0123456789 ABCDEF", u"", u"xyz \u00C0\u00C1\u00C6"};
  for (int pagina : {65001, 1252}) {
    SCOPED_TRACE(pagina);
    auto conversor = CriarConversor(pagina);
    std::string original;
    for (const auto& l : linhas) conversor->Codificar(l, original), original += "\r\n";
    Gravar(pasta_ / "original.txt", original);
    const std::string cfg = Configuracao(pagina);

    Saida s = Rodar({"--configuracao", cfg, "criptografar", Caminho("original.txt"), Caminho("cifrado.txt")});
    EXPECT_EQ(s.codigo, 0u) << s.err;
    EXPECT_EQ(s.out, "Arquivo Criptografado.\n");
    EXPECT_EQ(Conteudo(pasta_ / "cifrado.txt"), Cifrado(linhas, pagina));

    s = Rodar({"--configuracao", cfg, "descriptografar", Caminho("cifrado.txt"), Caminho("decifrado.txt")});
    EXPECT_EQ(s.codigo, 0u) << s.err;
    EXPECT_EQ(Conteudo(pasta_ / "decifrado.txt"), original);

    s = Rodar({"--configuracao", cfg, "criptografar", "-", "-"}, original);
    EXPECT_EQ(s.codigo, 0u) << s.err;
    EXPECT_EQ(s.out, Cifrado(linhas, pagina));
    EXPECT_EQ(s.err, "Arquivo Criptografado.\n");
  }
}

// The same file under other names is refused with 32 and left whole: by
// letter case, by "." and "..", and by a hard link.
TEST_F(CliWindows, MesmoArquivoPorOutrosNomesDa32) {
  Gravar(pasta_ / "a.txt", "ABC\r\n");
  fs::create_directories(pasta_ / "sub");
  fs::create_hard_link(pasta_ / "a.txt", pasta_ / "fisico.txt");
  const std::string cfg = Configuracao(65001);
  for (const std::string outro : {"a.txt", "A.TXT", "sub\\..\\a.txt", ".\\a.txt", "fisico.txt"}) {
    SCOPED_TRACE(outro);
    Saida s = Rodar({"--configuracao", cfg, "criptografar", Caminho("a.txt"), Caminho(outro)});
    EXPECT_EQ(s.codigo, 1u);
    EXPECT_EQ(s.err, "I/O error 32.\n");
    EXPECT_EQ(Conteudo(pasta_ / "a.txt"), "ABC\r\n");
  }
}

// While another run writes a result, this process can neither read nor
// replace it: the share modes bind across processes.
TEST_F(CliWindows, ResultadoDeOutroProcessoDa32) {
  const std::string cfg = Configuracao(65001);
  Processo outro({"--configuracao", cfg, "criptografar", "-", Caminho("r.txt")});
  outro.Escrever("123\r\n");
  ASSERT_TRUE(teste::EsperarArquivo(pasta_ / "r.txt"));
  EXPECT_EQ(teste::CodigoDe([&] { AbrirParaLeitura((pasta_ / "r.txt").native()); }), 32);
  EXPECT_EQ(teste::CodigoDe([&] { CriarParaEscrita((pasta_ / "r.txt").native()); }), 32);
  Saida s = outro.Esperar();
  EXPECT_EQ(s.codigo, 0u) << s.err;
  EXPECT_EQ(teste::CodigoDe([&] { AbrirParaLeitura((pasta_ / "r.txt").native()); }), 0);
}

// A standard input that is the result file itself takes part in the share
// modes: 32, and the file is left whole.
TEST_F(CliWindows, EntradaPadraoQueEhOResultadoDa32) {
  Gravar(pasta_ / "f.txt", "ABC\r\n");
  SECURITY_ATTRIBUTES herdavel{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE f = ::CreateFileW((pasta_ / "f.txt").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &herdavel,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  Saida s = Processo({"--configuracao", Configuracao(65001), "criptografar", "-", Caminho("f.txt")}, f).Esperar();
  ::CloseHandle(f);
  EXPECT_EQ(s.codigo, 1u);
  EXPECT_EQ(s.err, "I/O error 32.\n");
  EXPECT_EQ(Conteudo(pasta_ / "f.txt"), "ABC\r\n");
}

TEST_F(CliWindows, DescompactarEAuditoria) {
  fs::create_directories(pasta_ / "z");
  Gravar(pasta_ / "z" / "a.COMPACTADO1", teste::Deflate("um"));
  Gravar(pasta_ / "z" / "b.compactado2", "não é zlib");
  Saida s = Rodar({"descompactar", Caminho("z")});
  EXPECT_EQ(s.codigo, 1u);
  EXPECT_EQ(s.out, "a.COMPACTADO1 -> a_1.txt\nArquivo descompactado com sucesso.\nb.compactado2: falhou\n");
  EXPECT_EQ(s.err, "b.compactado2: dados danificados; b_2.txt ficou vazio.\n");
  EXPECT_EQ(Conteudo(pasta_ / "z" / "a_1.txt"), "um");

  // The amount with the user's own separators.
  Gravar(pasta_ / "auditoria.txt", Utf8DeUtf16(CriptografarTexto(u"12345678", kChaveAuditoria)) + "\r\n");
  const Separadores sep = SeparadoresDoLocal();
  const std::u16string valor = u"Valor: 123" + std::u16string(1, sep.milhar) + u"456" +
                               std::u16string(1, sep.decimal) + u"78\n";
  s = Rodar({"--configuracao", Configuracao(65001), "auditoria", Caminho("auditoria.txt")});
  EXPECT_EQ(s.codigo, 0u) << s.err;
  EXPECT_EQ(s.out, Utf8DeUtf16(valor));
}

TEST_F(CliWindows, CodigosDeSaida) {
  EXPECT_EQ(Rodar({}).codigo, 2u);
  EXPECT_EQ(Rodar({"auditoria", "-"}).codigo, 2u);
  Saida s = Rodar({"--configuracao", Configuracao(65001), "criptografar", Caminho("falta.txt"), Caminho("r.txt")});
  EXPECT_EQ(s.codigo, 1u);
  EXPECT_EQ(s.err, "The specified file was not found.\n");
  s = Rodar({"--version"});
  EXPECT_EQ(s.codigo, 0u);
  EXPECT_TRUE(s.out.starts_with("drelvano-cli "));
}

// DRELVANO_VETORES from the process's environment, which a program that
// starts at wmain has no narrow copy of: a level that is none is refused;
// each level the processor has gives the same bytes.
TEST_F(CliWindows, NivelDeVetoresDoAmbiente) {
  struct Restaurar {
    ~Restaurar() { ::SetEnvironmentVariableW(L"DRELVANO_VETORES", nullptr); }
  } restaurar;
  Gravar(Caminho("original.txt"), "a\xC3\xA7\xC3\xA3o\r\nlinha dois\n" + std::string(300, 'x') + "\r\n");
  const std::vector<std::string> args = {"--configuracao", Configuracao(65001), "criptografar", Caminho("original.txt"),
                                         "-"};
  ::SetEnvironmentVariableW(L"DRELVANO_VETORES", L"xyz");
  Saida s = Rodar(args);
  EXPECT_EQ(s.codigo, 2u);
  EXPECT_EQ(s.out, "");
  EXPECT_EQ(s.err, "drelvano-cli: DRELVANO_VETORES=\"xyz\" não é um nível de vetores: use portatil, sse2, ssse3, avx2 ou avx512.\n");
  ::SetEnvironmentVariableW(L"DRELVANO_VETORES", nullptr);
  const Saida esperada = Rodar(args);
  EXPECT_EQ(esperada.codigo, 0u);
  for (Vetores v : kTodosOsVetores) {
    if (v > VetoresDoProcessador()) break;
    SCOPED_TRACE(NomeDosVetores(v));
    const std::string nome = NomeDosVetores(v);
    ::SetEnvironmentVariableW(L"DRELVANO_VETORES", std::wstring(nome.begin(), nome.end()).c_str());
    s = Rodar(args);
    EXPECT_EQ(s.codigo, 0u);
    EXPECT_EQ(s.out, esperada.out);
  }
}

// A handle to a file as a shell makes one for a redirection: inheritable,
// with the access and share mode given; at the end of the file for appending.
HANDLE AbrirComo(const fs::path& caminho, DWORD acesso, DWORD partilha, DWORD disposicao) {
  SECURITY_ATTRIBUTES herdavel{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE h = ::CreateFileW(caminho.c_str(), acesso, partilha, &herdavel, disposicao, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) ::SetFilePointerEx(h, LARGE_INTEGER{}, nullptr, FILE_END);
  return h;
}

struct Modo {
  const char* nome;
  DWORD valor;
};
// What cmd, PowerShell, Python (the C runtime's open) and .bat files open
// their redirections with, and what a parent may hand over besides.
const Modo kAcessos[] = {{"escrita", GENERIC_WRITE},
                         {"leitura", GENERIC_READ},
                         {"leitura+escrita", GENERIC_READ | GENERIC_WRITE},
                         {"acrescimo", FILE_APPEND_DATA | SYNCHRONIZE}};
const Modo kPartilhas[] = {{"nenhuma", 0},
                           {"leitura", FILE_SHARE_READ},
                           {"leitura+escrita", FILE_SHARE_READ | FILE_SHARE_WRITE},
                           {"todas", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}};

// drelvano-cli run to its end with `saida` as its standard output.
Saida ComSaida(HANDLE saida, const std::vector<std::string>& args) {
  return Processo(Inicio{LinhaDeComando(Largos(args)), nullptr, saida}).Esperar();
}

class CliWindowsComArquivos : public CliWindows {
 protected:
  void SetUp() override {
    CliWindows::SetUp();
    cfg_ = Configuracao(65001);
    Gravar(pasta_ / "small.txt", kPequeno);
    cifrado_ = Cifrado({u"abc", u"linha dois"}, 65001);
  }
  static constexpr const char* kPequeno = "abc\r\nlinha dois\r\n";
  std::string cfg_;
  std::string cifrado_;
};

// A standard output or input that is a file on disk, whatever access and
// share mode the parent opened it with: the result goes into it, and the
// same file as the other side of the command is refused with 32 and left
// whole.
TEST_F(CliWindowsComArquivos, FluxoPadraoEmArquivoDeQualquerModo) {
  for (const Modo& acesso : kAcessos) {
    for (const Modo& partilha : kPartilhas) {
      SCOPED_TRACE(std::string("acesso ") + acesso.nome + ", partilha " + partilha.nome);
      const bool escreve = acesso.valor != GENERIC_READ;
      const bool le = (acesso.valor & GENERIC_READ) != 0;

      if (escreve) {  // criptografar small.txt - > out.txt
        HANDLE h = AbrirComo(pasta_ / "out.txt", acesso.valor, partilha.valor, CREATE_ALWAYS);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        Saida s = ComSaida(h, {"--configuracao", cfg_, "criptografar", Caminho("small.txt"), "-"});
        ::CloseHandle(h);
        EXPECT_EQ(s.codigo, 0u) << s.err;
        EXPECT_EQ(s.err, "Arquivo Criptografado.\n");
        EXPECT_EQ(Conteudo(pasta_ / "out.txt"), cifrado_);
      }
      if (le) {  // criptografar - out.txt < small.txt
        HANDLE h = AbrirComo(pasta_ / "small.txt", acesso.valor, partilha.valor, OPEN_EXISTING);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        ::SetFilePointerEx(h, LARGE_INTEGER{}, nullptr, FILE_BEGIN);
        Saida s = Processo({"--configuracao", cfg_, "criptografar", "-", Caminho("r.txt")}, h).Esperar();
        ::CloseHandle(h);
        EXPECT_EQ(s.codigo, 0u) << s.err;
        EXPECT_EQ(Conteudo(pasta_ / "r.txt"), cifrado_);
      }

      Gravar(pasta_ / "f.txt", kPequeno);
      {  // criptografar f.txt - >> f.txt
        HANDLE h = AbrirComo(pasta_ / "f.txt", acesso.valor, partilha.valor, OPEN_EXISTING);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        Saida s = ComSaida(h, {"--configuracao", cfg_, "criptografar", Caminho("f.txt"), "-"});
        ::CloseHandle(h);
        EXPECT_EQ(s.codigo, 1u);
        EXPECT_EQ(s.err, "I/O error 32.\n");
        EXPECT_EQ(Conteudo(pasta_ / "f.txt"), kPequeno);
      }
      {  // criptografar - f.txt < f.txt
        HANDLE h = AbrirComo(pasta_ / "f.txt", acesso.valor, partilha.valor, OPEN_EXISTING);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        ::SetFilePointerEx(h, LARGE_INTEGER{}, nullptr, FILE_BEGIN);
        Saida s = Processo({"--configuracao", cfg_, "criptografar", "-", Caminho("f.txt")}, h).Esperar();
        ::CloseHandle(h);
        EXPECT_EQ(s.codigo, 1u);
        EXPECT_EQ(s.err, "I/O error 32.\n");
        EXPECT_EQ(Conteudo(pasta_ / "f.txt"), kPequeno);
      }
      {  // criptografar - - < f.txt >> f.txt, one handle for both
        HANDLE h = AbrirComo(pasta_ / "f.txt", acesso.valor, partilha.valor, OPEN_EXISTING);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        Saida s = Processo(Inicio{LinhaDeComando(Largos({"--configuracao", cfg_, "criptografar", "-", "-"})), h, h})
                      .Esperar();
        ::CloseHandle(h);
        EXPECT_EQ(s.codigo, 1u);
        EXPECT_EQ(s.err, "I/O error 32.\n");
        EXPECT_EQ(Conteudo(pasta_ / "f.txt"), kPequeno);
      }
    }
  }
}

// cmd's own redirections, pipes and batch files, as operators use them.
TEST_F(CliWindowsComArquivos, RedirecoesDoCmd) {
  const std::wstring cli = Aspas((PastaDoPrograma() / "drelvano-cli.exe").native());
  const std::wstring cfg = L" --configuracao " + Aspas(Largo(cfg_));
  auto cmd = [&](const std::wstring& linha) {
    return Processo(Inicio{L"cmd.exe /d /s /c \"" + linha + L"\"", nullptr, nullptr, pasta_.native()}).Esperar();
  };
  Saida s = cmd(cli + cfg + L" criptografar small.txt - > out.txt");
  EXPECT_EQ(s.codigo, 0u) << s.err;
  EXPECT_EQ(Conteudo(pasta_ / "out.txt"), cifrado_);

  s = cmd(cli + cfg + L" criptografar small.txt - >> out.txt");
  EXPECT_EQ(s.codigo, 0u) << s.err;
  EXPECT_EQ(Conteudo(pasta_ / "out.txt"), cifrado_ + cifrado_);

  s = cmd(cli + cfg + L" criptografar - - < small.txt > filtro.txt");
  EXPECT_EQ(s.codigo, 0u) << s.err;
  EXPECT_EQ(Conteudo(pasta_ / "filtro.txt"), cifrado_);

  s = cmd(cli + cfg + L" criptografar small.txt - | " + cli + cfg + L" descriptografar - - > volta.txt");
  EXPECT_EQ(s.codigo, 0u) << s.err;
  EXPECT_EQ(Conteudo(pasta_ / "volta.txt"), kPequeno);

  // cmd reads a batch file in the console's code page: the program's path,
  // which may hold any character, comes in a variable, and the settings by
  // their name in the current folder.
  ::SetEnvironmentVariableW(L"DRELVANO_CLI", (PastaDoPrograma() / "drelvano-cli.exe").c_str());
  Gravar(pasta_ / "lote.bat",
         "@\"%DRELVANO_CLI%\" --configuracao " + fs::path(cfg_).filename().string() +
             " criptografar small.txt - > lote.txt\r\n@exit /b %errorlevel%\r\n");
  s = cmd(L"lote.bat");
  ::SetEnvironmentVariableW(L"DRELVANO_CLI", nullptr);
  EXPECT_EQ(s.codigo, 0u) << s.err;
  EXPECT_EQ(Conteudo(pasta_ / "lote.txt"), cifrado_);

  Gravar(pasta_ / "f.txt", kPequeno);
  s = cmd(cli + cfg + L" criptografar f.txt - >> f.txt");
  EXPECT_EQ(s.codigo, 1u);
  EXPECT_EQ(s.err, "I/O error 32.\n");
  EXPECT_EQ(Conteudo(pasta_ / "f.txt"), kPequeno);
  s = cmd(cli + cfg + L" criptografar - f.txt < f.txt");
  EXPECT_EQ(s.codigo, 1u);
  EXPECT_EQ(s.err, "I/O error 32.\n");
  EXPECT_EQ(Conteudo(pasta_ / "f.txt"), kPequeno);

  if (teste::SobWine()) GTEST_SKIP() << "o findstr do Wine não escreve nada";
  s = cmd(cli + cfg + L" criptografar small.txt - | findstr \"^\" > achado.txt");
  EXPECT_EQ(s.codigo, 0u) << s.err;
  EXPECT_EQ(s.err, "Arquivo Criptografado.\n");
  EXPECT_EQ(Conteudo(pasta_ / "achado.txt"), cifrado_);
}

// A refused line is cut back out of a standard output that is a file the
// parent opened, as out of a result named by path, but only as far as the
// command's own writes: a file opened without emptying it (Python's "r+b")
// keeps what lies past them, and the pieces of the line with it.
TEST_F(CliWindowsComArquivos, LinhaRecusadaSaiDaSaidaPadrao) {
  // Long enough that part of it has gone out before it is refused.
  const std::string longa(600 * 1024, 'x');
  Gravar(pasta_ / "in.txt", std::string(kPequeno) + longa + "\xFF\r\nfim\r\n");
  const struct {
    DWORD disposicao;
    std::size_t tamanho;  // of the file before, all 'X'
  } casos[] = {{CREATE_ALWAYS, 0}, {OPEN_EXISTING, 100}, {OPEN_EXISTING, 2000000}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tamanho);
    Gravar(pasta_ / "out.txt", std::string(c.tamanho, 'X'));
    HANDLE h = AbrirComo(pasta_ / "out.txt", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         c.disposicao);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ::SetFilePointerEx(h, LARGE_INTEGER{}, nullptr, FILE_BEGIN);
    Saida s = ComSaida(h, {"--configuracao", cfg_, "criptografar", Caminho("in.txt"), "-"});
    ::CloseHandle(h);
    EXPECT_EQ(s.codigo, 1u);
    EXPECT_TRUE(s.err.starts_with("A linha 3 do arquivo original")) << s.err;
    const std::string depois = Conteudo(pasta_ / "out.txt");
    if (c.tamanho < longa.size()) {
      EXPECT_EQ(depois, cifrado_);
      continue;
    }
    teste::ConferirPedacosDaLinhaRecusada(depois, cifrado_, c.tamanho);
  }
}

// Started with no standard handles at all, as a scheduled task or a
// service may be: the command does its work, and its notices go nowhere.
TEST_F(CliWindowsComArquivos, SemFluxosPadraoOComandoTemExito) {
  Inicio inicio{LinhaDeComando(Largos({"--configuracao", cfg_, "criptografar", Caminho("small.txt"), Caminho("r.txt")}))};
  inicio.semFluxos = true;
  EXPECT_EQ(Processo(inicio).Esperar().codigo, 0u);
  EXPECT_EQ(Conteudo(pasta_ / "r.txt"), cifrado_);

  inicio.linha = LinhaDeComando(Largos({"--version"}));
  EXPECT_EQ(Processo(inicio).Esperar().codigo, 0u);
  // Failing still fails.
  inicio.linha = LinhaDeComando(Largos({"--configuracao", cfg_, "criptografar", Caminho("falta.txt"), Caminho("r.txt")}));
  EXPECT_EQ(Processo(inicio).Esperar().codigo, 1u);
}

// A name with an unpaired surrogate, which NTFS holds, is the file used:
// the argument is not taken through UTF-8, which would make it U+FFFD and
// name the other file beside it. Where the file system cannot hold such a
// name (Wine), the command fails as the system does, and still never takes
// the other file.
TEST_F(CliWindowsComArquivos, ArgumentoComSurrogatoSozinho) {
  const std::wstring original = (pasta_ / L"o\xD800.txt").native();
  const std::wstring resultado = (pasta_ / L"r\xDC00.txt").native();
  Gravar(pasta_ / L"o\xFFFD.txt", "outro\r\n");
  HANDLE h = ::CreateFileW(original.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD erroDoNome = h == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
  if (h != INVALID_HANDLE_VALUE) {
    DWORD n = 0;
    ::WriteFile(h, kPequeno, static_cast<DWORD>(std::string_view(kPequeno).size()), &n, nullptr);
    ::CloseHandle(h);
  }
  Saida s = Processo(Inicio{LinhaDeComando({L"--configuracao", Largo(cfg_), L"criptografar", original, resultado})})
                .Esperar();
  EXPECT_FALSE(fs::exists(pasta_ / L"r\xFFFD.txt"));
  if (erroDoNome != 0) {
    EXPECT_EQ(s.codigo, 1u);
    EXPECT_EQ(s.err, MensagemDeErro(static_cast<int>(erroDoNome)) + ".\n");
    return;
  }
  EXPECT_EQ(s.codigo, 0u) << s.err;
  EXPECT_EQ(Conteudo(fs::path(resultado)), cifrado_);
}

// A pipe's writer that writes nothing in between (a null write) does not
// end the input: only its closing does.
TEST_F(CliWindowsComArquivos, EscritaVaziaNoCanoNaoEncerraAEntrada) {
  Processo p({"--configuracao", cfg_, "criptografar", "-", Caminho("r.txt")});
  p.Escrever("abc\r\n");
  p.Escrever("");
  ::Sleep(100);
  p.Escrever("linha dois\r\n");
  Saida s = p.Esperar();
  EXPECT_EQ(s.codigo, 0u) << s.err;
  EXPECT_EQ(Conteudo(pasta_ / "r.txt"), cifrado_);
}

// The read rule itself, driven with reads and answers of the test's own
// making (Wine drops null writes, so a real pipe cannot show them there).
TEST(LeituraDoCano, SoOFimDoEscritorEncerraUmCano) {
  using E = EstadoDoCano;
  struct Caso {
    const char* nome;
    std::vector<LeituraCrua> leituras;
    std::vector<E> estados;             // what the handle says after each 0
    std::vector<std::size_t> esperado;  // what each call gives
    DWORD erro;                         // of the last call
    std::vector<DWORD> esperas;         // every sleep, in order
  };
  const Caso casos[] = {
      {"cano: escritas vazias no meio",
       {{true, 5}, {true, 0}, {true, 0}, {true, 3}, {false, 0, ERROR_BROKEN_PIPE}}, {E::ComBytes, E::ComBytes},
       {5, 3, 0}, 0, {}},
      {"cano: o escritor ainda não escreveu",
       {{true, 0}, {true, 0}, {true, 0}, {true, 0}, {true, 0}, {true, 0}, {true, 0}, {true, 0}, {true, 2}},
       {E::Vazio, E::Vazio, E::Vazio, E::Vazio, E::Vazio, E::Vazio, E::Vazio, E::Vazio}, {2}, 0,
       {1, 2, 4, 8, 16, 32, 50, 50}},
      {"cano: 0 bytes e o escritor se foi", {{true, 4}, {true, 0}}, {E::Fechado}, {4, 0}, 0, {}},
      // Wine at the end of a Unix pipe or FIFO from a Linux shell.
      {"cano que não responde: 0 é o fim", {{true, 4}, {true, 0}}, {E::SemResposta}, {4, 0}, 0, {}},
      {"cano: fim sinalizado como EOF", {{true, 0}, {false, 0, ERROR_HANDLE_EOF}}, {E::ComBytes}, {0}, 0, {}},
      {"arquivo: 0 é o fim", {{true, 4}, {true, 0}}, {E::NaoEhCano}, {4, 0}, 0, {}},
      {"falha", {{true, 0}, {false, 0, ERROR_ACCESS_DENIED}}, {E::Vazio}, {0}, ERROR_ACCESS_DENIED, {1}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::size_t proxima = 0, perguntas = 0;
    std::vector<DWORD> esperas;
    DWORD erro = 0;
    for (std::size_t esperado : c.esperado) {
      const std::size_t lidos = LerAteHaverBytes(
          [&] { return proxima < c.leituras.size() ? c.leituras[proxima++] : LeituraCrua{false, 0, ERROR_BROKEN_PIPE}; },
          [&] { return perguntas < c.estados.size() ? c.estados[perguntas++] : E::Fechado; },
          [&](DWORD ms) { esperas.push_back(ms); }, erro);
      EXPECT_EQ(lidos, esperado);
    }
    EXPECT_EQ(erro, c.erro);
    EXPECT_EQ(proxima, c.leituras.size());
    EXPECT_EQ(perguntas, c.estados.size());
    EXPECT_EQ(esperas, c.esperas);
  }
}

// Which identities tell one file from another. Wine names a Unix
// descriptor it wraps (a file a Linux shell redirected) with the 128-bit
// form alone and the volume 0, so only a Linux shell shows it for real
// (fluxos-do-shell.sh).
TEST(IdentidadeDeArquivo, SoOQueAsIdentidadesMostramEhOutroArquivo) {
  auto longa = [](ULONGLONG volume, unsigned char id) {
    Identidade i;
    i.longa = true;
    i.id.VolumeSerialNumber = volume;
    i.id.FileId.Identifier[0] = id;
    return i;
  };
  auto curta = [](DWORD volume, ULONGLONG indice) {
    Identidade i;
    i.curta = true;
    i.volume = volume;
    i.indice = indice;
    return i;
  };
  auto ambas = [&](DWORD volume, unsigned char id) {
    Identidade i = longa(volume, id);
    i.curta = true;
    i.volume = volume;
    i.indice = id;
    return i;
  };
  auto maisCurta = [](Identidade i, DWORD volume, ULONGLONG indice) {
    i.curta = true;
    i.volume = volume;
    i.indice = indice;
    return i;
  };
  using C = Comparacao;
  const struct {
    const char* nome;
    Identidade a, b;
    Comparacao esperada;
  } casos[] = {
      {"o mesmo arquivo", ambas(7, 1), ambas(7, 1), C::Mesmo},
      {"outro arquivo no volume", ambas(7, 1), ambas(7, 2), C::Outro},
      {"o mesmo número em outro volume", ambas(7, 1), ambas(8, 1), C::Outro},
      {"só a forma curta", curta(7, 1), curta(7, 1), C::Mesmo},
      {"só a forma curta, outro", curta(7, 1), curta(7, 2), C::Outro},
      // A Linux shell's redirection under Wine against the file by path.
      {"volume 0 e o mesmo número", longa(0, 1), ambas(0x5a000000, 1), C::Incerto},
      {"volume 0 e outro número", longa(0, 1), ambas(0x5a000000, 2), C::Outro},
      {"número 0", longa(7, 0), longa(7, 0), C::Incerto},
      {"longa incerta, curta decide", maisCurta(longa(0, 1), 7, 1), ambas(7, 1), C::Mesmo},
      {"longa incerta, curta também", maisCurta(longa(7, 0), 7, 0), ambas(7, 0), C::Incerto},
      {"sem forma em comum", longa(7, 1), curta(7, 1), C::Incerto},
      {"uma sem identidade", Identidade{}, ambas(7, 1), C::Incerto},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(Comparar(c.a, c.b), c.esperada);
    EXPECT_EQ(Comparar(c.b, c.a), c.esperada);
  }
}


// A child whose standard error is read as it comes, so that a test can wait
// for its progress line; standard input and output are pipes of this
// process.
class ProcessoAoVivo {
 public:
  ProcessoAoVivo(const std::vector<std::string>& args, DWORD criacao) {
    SECURITY_ATTRIBUTES herdavel{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE inLer = nullptr, outEscrever = nullptr, errEscrever = nullptr;
    ::CreatePipe(&inLer, &in_, &herdavel, 0);
    ::CreatePipe(&out_, &outEscrever, &herdavel, 0);
    ::CreatePipe(&err_, &errEscrever, &herdavel, 0);
    for (HANDLE h : {in_, out_, err_}) ::SetHandleInformation(h, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = inLer;
    si.hStdOutput = outEscrever;
    si.hStdError = errEscrever;
    std::wstring linha = LinhaDeComando(Largos(args));
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, linha.data(), nullptr, nullptr, TRUE, criacao, nullptr, nullptr, &si, &info))
      ADD_FAILURE() << "CreateProcessW " << ::GetLastError();
    processo_ = info.hProcess;
    id = info.dwProcessId;
    ::CloseHandle(info.hThread);
    for (HANDLE h : {inLer, outEscrever, errEscrever}) ::CloseHandle(h);
    leitorOut_ = std::thread([this] { out_texto_ = LerTudo(out_); });
    leitorErr_ = std::thread([this] {
      char bloco[4096];
      DWORD n = 0;
      while (::ReadFile(err_, bloco, sizeof bloco, &n, nullptr) && n > 0) {
        const std::lock_guard<std::mutex> trava(mutex_);
        err_texto_.append(bloco, n);
      }
    });
  }
  ~ProcessoAoVivo() { Esperar(); }

  void Escrever(const std::string& bytes) {
    DWORD n = 0;
    ::WriteFile(in_, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  }
  bool ErroContem(const std::string& parte) {
    return teste::Esperar([&] {
      const std::lock_guard<std::mutex> trava(mutex_);
      return err_texto_.find(parte) != std::string::npos;
    });
  }
  Saida Esperar() {
    if (in_) ::CloseHandle(in_);
    in_ = nullptr;
    Saida s;
    if (!processo_) return s;
    if (::WaitForSingleObject(processo_, teste::kLimiteMs) != WAIT_OBJECT_0) {
      ::TerminateProcess(processo_, 99);
      ADD_FAILURE() << "drelvano-cli não terminou";
    }
    ::GetExitCodeProcess(processo_, &s.codigo);
    ::CloseHandle(processo_);
    processo_ = nullptr;
    leitorOut_.join();
    leitorErr_.join();
    ::CloseHandle(out_);
    ::CloseHandle(err_);
    s.out = out_texto_;
    s.err = err_texto_;
    return s;
  }

  DWORD id = 0;

 private:
  HANDLE processo_ = nullptr, in_ = nullptr, out_ = nullptr, err_ = nullptr;
  std::thread leitorOut_, leitorErr_;
  std::mutex mutex_;
  std::string out_texto_, err_texto_;
};

// Lines long enough to take a while, as the input a child reads.
std::string LinhasDeTeste(std::size_t quantas) {
  std::string r;
  for (std::size_t i = 0; i < quantas; ++i) r += "linha " + std::to_string(i) + " com ação\r\n";
  return r;
}

// Standard error a pipe, not a console: no line, however long the run
// (half the input, then well past the line's delay, then the rest), unless
// --progresso asks for it: then its states after "\r", and a line end before
// the message. The data on standard output stay byte for byte.
TEST_F(CliWindows, ProgressoNumCanoSoComAOpcao) {
  const std::string entrada = LinhasDeTeste(20000);
  const Saida completo = Rodar({"--configuracao", Configuracao(65001), "criptografar", "-", "-"}, entrada);
  ASSERT_EQ(completo.codigo, 0u) << completo.err;
  for (const bool opcao : {false, true}) {
    SCOPED_TRACE(opcao);
    std::vector<std::string> args{"--configuracao", Configuracao(65001), "criptografar", "-", "-"};
    if (opcao) args.insert(args.begin(), "--progresso");
    ProcessoAoVivo p(args, 0);
    p.Escrever(entrada.substr(0, entrada.size() / 2));
    if (opcao)
      EXPECT_TRUE(p.ErroContem("\r"));
    else
      ::Sleep(1000);
    p.Escrever(entrada.substr(entrada.size() / 2));
    const Saida s = p.Esperar();
    EXPECT_EQ(s.codigo, 0u) << s.err;
    EXPECT_TRUE(s.out == completo.out) << s.out.size();
    if (!opcao) {
      EXPECT_EQ(s.err, "Arquivo Criptografado.\n");
      continue;
    }
    EXPECT_TRUE(s.err.starts_with("\r")) << s.err;
    EXPECT_TRUE(s.err.ends_with(" B\nArquivo Criptografado.\n") || s.err.ends_with("/s\nArquivo Criptografado.\n"))
        << s.err;
    EXPECT_EQ(s.err.find('\x1b'), std::string::npos) << s.err;
  }
}

// Ctrl-Break sent to the child's own process group (the one event a parent
// can send to it alone): it stops at the next whole line with 149. Needs a
// console shared with the child.
TEST_F(CliWindows, CtrlBreakParaNaLinhaInteira) {
  // Fails with a console already there (Wine's, without a window, too).
  ::AllocConsole();
  ProcessoAoVivo p({"--progresso", "--configuracao", Configuracao(65001), "criptografar", "-", "-"},
                   CREATE_NEW_PROCESS_GROUP);
  p.Escrever(LinhasDeTeste(10));
  // The line says the command has started counting.
  ASSERT_TRUE(p.ErroContem("\r"));
  // Wine 8 has no console to send it through: 12, ERROR_INVALID_ACCESS.
  if (!::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, p.id))
    GTEST_SKIP() << "GenerateConsoleCtrlEvent: " << ::GetLastError();
  // More input after the event, so that the read waiting for it returns.
  p.Escrever(LinhasDeTeste(5000));
  const Saida s = p.Esperar();
  EXPECT_EQ(s.codigo, 149u) << s.err;
  EXPECT_NE(s.err.find("\nInterrompido. A saída padrão recebeu "), std::string::npos) << s.err;
  EXPECT_TRUE(s.out.empty() || s.out.ends_with("\r\n"));
  const std::string linhas = std::to_string(std::count(s.out.begin(), s.out.end(), '\n'));
  EXPECT_NE(s.err.find(" " + linhas + " linha"), std::string::npos) << linhas << " " << s.err;
}

}  // namespace
}  // namespace drelvano
