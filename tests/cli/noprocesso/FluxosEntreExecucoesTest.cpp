// Two runs of the command line in one process, each with standard streams of
// its own: what one run found its standard output to be never carries over
// to the next, even where the system hands the next one the same handle.

#include "FluxosETravas.h"
#include "LinhaDeComando.h"

#include "Arquivos.h"
#include "LinhaNoProcesso.h"
#include "Zlib.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace drelvano {
namespace {

class FluxosEntreExecucoes : public teste::ComPasta {
 protected:
  void SetUp() override {
    ComPasta::SetUp();
    compactados_ = pasta_ / "compactados";
    std::filesystem::create_directories(compactados_);
    teste::Gravar(compactados_ / "rel.COMPACTADO1", teste::Deflate("linha\r\n"));
    teste::Gravar(pasta_ / "entrada", "");
  }

  std::vector<std::u16string> Argumentos() const { return {u"descompactar", teste::Texto(compactados_)}; }

  static constexpr char kListado[] = "rel.COMPACTADO1 -> rel_1.txt\nArquivo descompactado com sucesso.\n";
  std::filesystem::path compactados_;
};

TEST_F(FluxosEntreExecucoes, CadaExecucaoEscreveNaSuaSaida) {
  for (const char* nome : {"saida1", "saida2", "saida3"}) {
    const teste::FluxosDaLinha fluxos{pasta_ / "entrada", pasta_ / nome, pasta_ / (std::string(nome) + ".erro")};
    EXPECT_EQ(teste::RodarLinhaDeComando(Argumentos(), fluxos), 0) << nome;
    EXPECT_EQ(teste::Conteudo(fluxos.saida), kListado) << nome;
    EXPECT_EQ(teste::Conteudo(fluxos.erro), "") << nome;
  }
}

#ifdef _WIN32
// A console as the first run's standard output, then a file at the very
// handle value the console had: the second run writes to the file, not as
// to a console (which would fail, and lose every line).
TEST_F(FluxosEntreExecucoes, ArquivoNoValorQueFoiDeUmConsole) {
  auto abrirConsole = [] {
    return ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  };
  // The process's own console when it has one, else one made for the test.
  HANDLE console = abrirConsole();
  const bool feito = console == INVALID_HANDLE_VALUE;
  if (feito) {
    // A console the process is attached to but cannot open is given up first.
    ::FreeConsole();
    if (!::AllocConsole()) GTEST_SKIP() << "no console could be made: " << ::GetLastError();
    console = abrirConsole();
  }
  ASSERT_NE(console, INVALID_HANDLE_VALUE);
  const HANDLE doTeste = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD modo = 0;
  ASSERT_TRUE(::GetConsoleMode(console, &modo));
  ::SetStdHandle(STD_OUTPUT_HANDLE, console);
  const int primeiro = ExecutarLinhaDeComando(Argumentos(), PrepararFluxosPadrao());
  ::SetStdHandle(STD_OUTPUT_HANDLE, doTeste);
  const HANDLE valor = console;
  ::CloseHandle(console);
  std::filesystem::remove(compactados_ / "rel_1.txt");

  // Handles are handed out again lowest first: open until the value comes
  // back, holding the others meanwhile.
  const std::filesystem::path saida = pasta_ / "saida";
  std::vector<HANDLE> outros;
  HANDLE arquivo = INVALID_HANDLE_VALUE;
  for (int i = 0; i < 64 && arquivo == INVALID_HANDLE_VALUE; ++i) {
    HANDLE h = ::CreateFileW(saida.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    if (h == valor)
      arquivo = h;
    else
      outros.push_back(h);
  }
  for (HANDLE h : outros) ::CloseHandle(h);
  if (feito) ::FreeConsole();
  if (arquivo == INVALID_HANDLE_VALUE) GTEST_SKIP() << "the system never gave the console's handle value again";
  ::SetStdHandle(STD_OUTPUT_HANDLE, arquivo);
  const int segundo = ExecutarLinhaDeComando(Argumentos(), PrepararFluxosPadrao());
  ::SetStdHandle(STD_OUTPUT_HANDLE, doTeste);
  ::CloseHandle(arquivo);

  EXPECT_EQ(primeiro, 0);
  EXPECT_EQ(segundo, 0);
  EXPECT_EQ(teste::Conteudo(saida), kListado);
}
#endif

}  // namespace
}  // namespace drelvano
