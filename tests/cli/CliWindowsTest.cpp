// drelvano-cli.exe driven as a separate process on Windows: its streams,
// exit codes and share modes, with handles of Windows's own. Windows only;
// CliTest.cpp holds the command line's tests of POSIX means (bytes as names,
// other users, /dev/full).

#include "Arquivo.h"
#include "Arquivos.h"
#include "Cifra.h"
#include "PaginaDeCodigo.h"
#include "SeparadoresDoLocal.h"
#include "Sistema.h"
#include "Texto.h"
#include "Zlib.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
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

// drelvano-cli.exe running, its standard streams pipes of this process (or
// the given handle as its standard input).
class Processo {
 public:
  explicit Processo(const std::vector<std::string>& args, HANDLE entrada = nullptr) {
    std::wstring linha = Aspas((PastaDoPrograma() / "drelvano-cli.exe").native());
    for (const auto& a : args) linha += L" " + Aspas(Largo(a));
    SECURITY_ATTRIBUTES herdavel{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE inLer = nullptr, outEscrever = nullptr, errEscrever = nullptr;
    if (!entrada) {
      ::CreatePipe(&inLer, &in_, &herdavel, 0);
      ::SetHandleInformation(in_, HANDLE_FLAG_INHERIT, 0);
    }
    ::CreatePipe(&out_, &outEscrever, &herdavel, 0);
    ::CreatePipe(&err_, &errEscrever, &herdavel, 0);
    ::SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(err_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW inicio{};
    inicio.cb = sizeof inicio;
    inicio.dwFlags = STARTF_USESTDHANDLES;
    inicio.hStdInput = entrada ? entrada : inLer;
    inicio.hStdOutput = outEscrever;
    inicio.hStdError = errEscrever;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, linha.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &inicio, &info))
      ADD_FAILURE() << "CreateProcessW " << ::GetLastError();
    processo_ = info.hProcess;
    ::CloseHandle(info.hThread);
    for (HANDLE h : {inLer, outEscrever, errEscrever})
      if (h) ::CloseHandle(h);
    // Both outputs drained at once, so that no pipe fills up.
    leitorOut_ = std::thread([this] { saida_.out = LerTudo(out_); });
    leitorErr_ = std::thread([this] { saida_.err = LerTudo(err_); });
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
      if (::WaitForSingleObject(processo_, 60000) != WAIT_OBJECT_0) {
        ::TerminateProcess(processo_, 99);
        ADD_FAILURE() << "drelvano-cli não terminou";
      }
      ::GetExitCodeProcess(processo_, &saida_.codigo);
      ::CloseHandle(processo_);
      processo_ = nullptr;
      leitorOut_.join();
      leitorErr_.join();
      ::CloseHandle(out_);
      ::CloseHandle(err_);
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
  for (int i = 0; i < 500 && !fs::exists(pasta_ / "r.txt"); ++i) ::Sleep(10);
  ASSERT_TRUE(fs::exists(pasta_ / "r.txt"));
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

}  // namespace
}  // namespace drelvano
