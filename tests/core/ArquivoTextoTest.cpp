#include "ArquivoTexto.h"
#include "LinhasCifradas.h"
#include "PaginaDeCodigo.h"

#include "AmbienteDeTeste.h"
#include "Arquivos.h"
#include "Esperar.h"
#include "LinhasDoArquivo.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <functional>
#include <thread>
#include <vector>

namespace drelvano {
namespace {

using teste::CodigoDe;
using teste::Conteudo;
using teste::Gravar;
using teste::Texto;

class ArquivoTextoTeste : public teste::ComPasta {
 protected:
  AmbienteDeTexto ambiente_ = teste::AmbienteCom(65001);

  // The lines of `bytes` as the cipher commands read them: whole lines many
  // at once where the file gives them, through the line pass with a key
  // that shifts nothing (each line then ends in CR LF and holds no CR or LF
  // of its own), the rest in pieces. `emBlocos` counts the lines that came
  // in blocks; `soPedacos` reads every line in pieces.
  std::vector<std::u16string> Linhas(const std::string& bytes, bool soPedacos = false, std::size_t* emBlocos = nullptr) {
    auto caminho = pasta_ / "entrada.txt";
    Gravar(caminho, bytes);
    ArquivoTexto arquivo(ambiente_);
    arquivo.AbrirLeitura(Texto(caminho));
    const std::vector<char16_t> chave(BlocoDeLinhas::kUnidadesDaChave, u'\0');
    std::vector<char16_t> saida(BlocoDeLinhas::kUnidadesDaSaida);
    std::vector<std::u16string> linhas;
    while (!arquivo.Fim()) {
      const BlocoDeLinhas bloco = soPedacos ? BlocoDeLinhas{} : arquivo.LerLinhasInteiras();
      if (bloco.texto.empty()) {
        linhas.push_back(teste::LerLinhaEmPedacos(arquivo));
        continue;
      }
      const LinhasCifradas r = DescriptografarLinhas(bloco, saida.data(), chave.data());
      std::u16string_view resto(saida.data(), r.unidades);
      for (std::size_t fim; (fim = resto.find(u"\r\n")) != std::u16string_view::npos; resto.remove_prefix(fim + 2))
        linhas.emplace_back(resto.substr(0, fim));
      EXPECT_TRUE(resto.empty());
      EXPECT_GT(r.linhas, 0u);
      if (emBlocos) *emBlocos += r.linhas;
      arquivo.ConfirmarLinhas();
    }
    arquivo.Fechar();
    return linhas;
  }
};

struct CasoDeLeitura {
  const char* nome;
  std::string bytes;
  std::vector<std::u16string> linhas;
};

const std::string kA64k(64 * 1024 - 1, 'a');  // a CR or LF that falls on the last byte of a piece
const std::u16string kA64kTexto(64 * 1024 - 1, u'a');

TEST_F(ArquivoTextoTeste, RegrasDeLeitura) {
  using namespace std::string_literals;
  const CasoDeLeitura casos[] = {
      {"vazio", "", {}},
      {"sem fim de linha", "abc", {u"abc"}},
      {"LF", "a\nb\n", {u"a", u"b"}},
      {"CR LF", "a\r\nb\r\n", {u"a", u"b"}},
      {"ultima sem fim", "a\r\nb", {u"a", u"b"}},
      {"linhas vazias", "\r\n\n\r\n", {u"", u"", u""}},
      {"CR solto some", "ab\rcd\r\n", {u"abcd"}},
      {"CR antes do CR LF", "a\r\r\nb", {u"a", u"b"}},
      {"CR no fim some", "ab\r", {u"ab"}},
      {"CR antes de Ctrl-Z", "ab\r\x1a" "cd", {u"ab", u"cd"}},
      {"Ctrl-Z dentro da linha", "ab\x1a" "cd\r\n", {u"ab", u"cd"}},
      {"Ctrl-Z no inicio da linha", "ab\r\n\x1a" "cd\r\n", {u"ab"}},
      {"Ctrl-Z no inicio do arquivo", "\x1a" "abc\r\n", {}},
      {"byte zero", "a\0b\r\n"s, {u"a\0b"s}},
      {"BOM faz parte da linha", "\xEF\xBB\xBF" "abc\r\n", {u"\uFEFFabc"}},
      {"linha de 100000", std::string(100000, 'x') + "\r\n", {std::u16string(100000, u'x')}},
      {"CR LF partido entre pecas", kA64k + "\r\nb", {kA64kTexto, u"b"}},
      {"CR solto no fim da peca", kA64k + "\rx", {kA64kTexto + u"x"}},
      {"CR Ctrl-Z partido", kA64k + "\r\x1a" "b", {kA64kTexto, u"b"}},
      {"linha atravessa pecas", std::string(200000, 'y') + "\n", {std::u16string(200000, u'y')}},
      {"UTF-8 entre pecas", kA64k + "\xC3\xA9\n", {kA64kTexto + u"\u00E9"}},
      // A lone CR dropped from inside a character: the block of lines stops
      // before it, and the bytes around it make the character again.
      {"CR solto dentro de um caractere", "a\nb\xC3\r\xA9\nc\n", {u"a", u"b\u00E9", u"c"}},
      {"CR solto entre os bytes de um emoji", "\xF0\x9F\r\x98\x80\r\n", {u"\U0001F600"}},
  };
  std::size_t emBlocos = 0;
  for (const auto& caso : casos) {
    EXPECT_EQ(Linhas(caso.bytes, false, &emBlocos), caso.linhas) << caso.nome;
    EXPECT_EQ(Linhas(caso.bytes, true), caso.linhas) << caso.nome << ", em pedacos";
  }
  // Most of the table's lines end where a block may take them.
  EXPECT_GE(emBlocos, 12u);
}

TEST_F(ArquivoTextoTeste, TesteDeFimNaoConsomeNada) {
  auto caminho = pasta_ / "f.txt";
  Gravar(caminho, "ab\x1a" "\x1a");
  ArquivoTexto arquivo(ambiente_);
  arquivo.AbrirLeitura(Texto(caminho));
  EXPECT_FALSE(arquivo.Fim());
  EXPECT_FALSE(arquivo.Fim());
  EXPECT_EQ(teste::LerLinhaEmPedacos(arquivo), u"ab");
  EXPECT_TRUE(arquivo.Fim());
  EXPECT_TRUE(arquivo.Fim());
}

TEST_F(ArquivoTextoTeste, EscritaTerminaCadaLinhaComCrLf) {
  auto caminho = pasta_ / "saida.txt";
  Gravar(caminho, "conteudo antigo mais longo");
  ArquivoTexto arquivo(ambiente_);
  arquivo.AbrirEscrita(Texto(caminho));
  EXPECT_EQ(Conteudo(caminho), "");  // emptied at once
  arquivo.EscreverPedaco(u"ab", true);
  arquivo.EscreverPedaco(u"", true);
  arquivo.EscreverPedaco(u"\u00E9\U0001F600", true);
  arquivo.Fechar();
  EXPECT_EQ(Conteudo(caminho), "ab\r\n\r\n\xC3\xA9\xF0\x9F\x98\x80\r\n");

  arquivo.AbrirEscrita(Texto(caminho));
  arquivo.Fechar();
  EXPECT_EQ(Conteudo(caminho), "");
}

TEST_F(ArquivoTextoTeste, EscritaGrandeSaiInteira) {
  auto caminho = pasta_ / "saida.txt";
  std::string esperado;
  {
    ArquivoTexto arquivo(ambiente_);
    arquivo.AbrirEscrita(Texto(caminho));
    for (int i = 0; i < 20000; ++i) {
      std::u16string linha(static_cast<std::size_t>(i % 97), static_cast<char16_t>(u'a' + i % 26));
      arquivo.EscreverPedaco(linha, true);
      esperado += std::string(linha.begin(), linha.end()) + "\r\n";
    }
    arquivo.EscreverPedaco(std::u16string(300000, u'z'), true);
    esperado += std::string(300000, 'z') + "\r\n";
    arquivo.Fechar();
  }
  EXPECT_EQ(Conteudo(caminho), esperado);
}

TEST_F(ArquivoTextoTeste, EscreverSeVoltaRecusaSemEscreverNada) {
  auto caminho = pasta_ / "saida.txt";
  ArquivoTexto arquivo(ambiente_);
  arquivo.AbrirEscrita(Texto(caminho));
  EXPECT_EQ(arquivo.PaginaDeCodigo(), 65001);
  EXPECT_TRUE(teste::EscreverLinhaQueVolta(arquivo, u"ok \U0001F600"));
  for (std::u16string ruim : {u"a\rb", u"a\nb", u"a\x1a" "b", u"a\xD800"}) EXPECT_FALSE(teste::EscreverLinhaQueVolta(arquivo, ruim));
  EXPECT_TRUE(teste::EscreverLinhaQueVolta(arquivo, u"fim"));
  arquivo.Fechar();
  EXPECT_EQ(arquivo.PaginaDeCodigo(), 0);
  EXPECT_EQ(Conteudo(caminho), "ok \xF0\x9F\x98\x80\r\nfim\r\n");
}

TEST_F(ArquivoTextoTeste, LinhaExataDizSeOsBytesVoltam) {
  auto caminho = pasta_ / "f.txt";
  Gravar(caminho, "boa \xC3\xA9\nruim \xC3(\n");
  ArquivoTexto arquivo(ambiente_);
  arquivo.AbrirLeitura(Texto(caminho));
  EXPECT_EQ(teste::LerLinhaEmPedacos(arquivo), u"boa \u00E9");
  EXPECT_TRUE(arquivo.UltimaLinhaExata());
  EXPECT_EQ(teste::LerLinhaEmPedacos(arquivo), u"ruim \uFFFD(");
  EXPECT_FALSE(arquivo.UltimaLinhaExata());
}

TEST_F(ArquivoTextoTeste, UsoForaDoEstadoCerto) {
  ArquivoTexto arquivo(ambiente_);
  EXPECT_EQ(CodigoDe([&] { arquivo.Fim(); }), 103);
  EXPECT_EQ(CodigoDe([&] { arquivo.EscreverPedaco(u"x", true); }), 103);
  EXPECT_EQ(CodigoDe([&] { arquivo.Fechar(); }), 0);
  arquivo.AbrirEscrita(Texto(pasta_ / "f.txt"));
  EXPECT_EQ(CodigoDe([&] { teste::LerLinhaEmPedacos(arquivo); }), 104);
  arquivo.AbrirLeitura(Texto(pasta_ / "f.txt"));  // closes the writer first
  EXPECT_EQ(CodigoDe([&] { arquivo.EscreverPedaco(u"x", true); }), 105);
  EXPECT_TRUE(arquivo.Fim());
}

// Every step of each half, with the file closed or open for the other half:
// the code, and nothing read or written by the step refused.
TEST_F(ArquivoTextoTeste, CadaPassoDaOutraMetadeDaSeuCodigo) {
  using Passo = std::pair<const char*, std::function<void(ArquivoTexto&)>>;
  bool fim = false;
  std::u16string linha;
  const std::vector<Passo> leitura = {
      {"Fim", [](ArquivoTexto& a) { a.Fim(); }},
      {"LerPedaco", [&](ArquivoTexto& a) { a.LerPedaco(fim); }},
      {"LerLinhasInteiras", [](ArquivoTexto& a) { a.LerLinhasInteiras(); }},
      {"ConfirmarLinhas", [](ArquivoTexto& a) { a.ConfirmarLinhas(); }},
      {"LerInicioDaLinha", [&](ArquivoTexto& a) { a.LerInicioDaLinha(linha, 10); }},
  };
  const std::vector<Passo> escrita = {
      {"EscreverPedaco", [](ArquivoTexto& a) { a.EscreverPedaco(u"x", false); }},
      {"EscreverPedacoSeVolta", [](ArquivoTexto& a) { a.EscreverPedacoSeVolta(u"x", true); }},
      {"EscreverLinhasInteiras", [](ArquivoTexto& a) { a.EscreverLinhasInteiras(u"x\r\n", true); }},
      {"DesfazerLinha", [](ArquivoTexto& a) { a.DesfazerLinha(); }},
  };
  ArquivoTexto arquivo(ambiente_);
  auto codigos = [&](const std::vector<Passo>& passos, int esperado, const char* estado) {
    for (const auto& [nome, passo] : passos)
      EXPECT_EQ(CodigoDe([&] { passo(arquivo); }), esperado) << nome << ", " << estado;
  };
  const auto entrada = pasta_ / "entrada.txt", saida = pasta_ / "saida.txt";
  Gravar(entrada, "abc\r\ndef\r\n");

  codigos(leitura, 103, "fechado");
  codigos(escrita, 103, "fechado");
  arquivo.AbrirLeitura(Texto(entrada));
  codigos(escrita, 105, "lendo");
  EXPECT_EQ(teste::LerLinhaEmPedacos(arquivo), u"abc");
  arquivo.AbrirEscrita(Texto(saida));
  codigos(leitura, 104, "escrevendo");
  arquivo.EscreverPedaco(u"y", true);
  arquivo.Fechar();
  EXPECT_EQ(Conteudo(saida), "y\r\n");
  EXPECT_EQ(Conteudo(entrada), "abc\r\ndef\r\n");

  // An opening that fails leaves the file closed, whichever half was open.
  arquivo.AbrirEscrita(Texto(saida));
  EXPECT_EQ(CodigoDe([&] { arquivo.AbrirLeitura(Texto(pasta_ / "nao-existe.txt")); }), 2);
  codigos(leitura, 103, "fechado depois de falhar ao abrir para ler");
  codigos(escrita, 103, "fechado depois de falhar ao abrir para ler");
  arquivo.AbrirLeitura(Texto(entrada));
  EXPECT_EQ(CodigoDe([&] { arquivo.AbrirEscrita(Texto(pasta_ / "nao-existe" / "f.txt")); }), 3);
  codigos(leitura, 103, "fechado depois de falhar ao abrir para escrever");
  EXPECT_EQ(arquivo.PaginaDeCodigo(), 0);
  EXPECT_FALSE(arquivo.UltimaLinhaExata());
}

TEST_F(ArquivoTextoTeste, CaminhoDe260UnidadesNaoTocaNoArquivo) {
  // A real file at a path text of 260 units: refused though it exists.
  auto pasta = pasta_ / std::string(100, 'd');
  std::filesystem::create_directories(pasta);
  std::size_t resta = 260 - Texto(pasta).size() - 1;
  auto caminho = pasta / std::string(resta, 'f');
  ASSERT_EQ(Texto(caminho).size(), 260u);
  Gravar(caminho, "intacto");
  ArquivoTexto arquivo(ambiente_);
  EXPECT_EQ(CodigoDe([&] { arquivo.AbrirLeitura(Texto(caminho)); }), 3);
  EXPECT_EQ(CodigoDe([&] { arquivo.AbrirEscrita(Texto(caminho)); }), 3);
  EXPECT_EQ(Conteudo(caminho), "intacto");
}

TEST_F(ArquivoTextoTeste, PaginaDesconhecidaFalhaAoAbrir) {
  ArquivoTexto arquivo(AmbienteDeTexto::DaPagina(4242, {}));
  auto caminho = pasta_ / "f.txt";
  try {
    arquivo.AbrirEscrita(Texto(caminho));
    ADD_FAILURE() << "aceitou a página 4242";
  } catch (const ErroDePaginaDeCodigo& e) {
    EXPECT_NE(std::string(e.what()).find("PaginaDeCodigo"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("4242"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(caminho));
  EXPECT_THROW(arquivo.AbrirLeitura(Texto(caminho)), ErroDePaginaDeCodigo);
}

TEST_F(ArquivoTextoTeste, SemFluxosPadraoDa6AoLerE105AoEscrever) {
  ArquivoTexto entrada(ambiente_), saida(ambiente_);
  entrada.AbrirLeitura(u"");  // opens; the first end test fails
  EXPECT_EQ(CodigoDe([&] { entrada.Fim(); }), 6);
  EXPECT_EQ(CodigoDe([&] { saida.AbrirEscrita(u""); }), 105);
}

// Only as much of a line as tells whether it is longer than asked.
TEST_F(ArquivoTextoTeste, InicioDaLinhaLeSoOQueDecide) {
  const std::string kEuro8 = "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC";
  struct {
    const char* nome;
    int pagina;
    std::string bytes;
    std::u16string esperado;  // empty: longer than 8, checked by size only
  } casos[] = {
      {"8 ASCII", 65001, "12345678\r\nresto", u"12345678"},
      {"7 ASCII", 65001, "1234567\n", u"1234567"},
      {"8 de 3 bytes", 65001, kEuro8, std::u16string(8, u'\u20AC')},
      {"4 pares", 65001, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", u"\U0001F600\U0001F600\U0001F600\U0001F600"},
      {"9 de 3 bytes", 65001, kEuro8 + "\xE2\x82\xAC", u""},
      {"9 ASCII", 65001, "123456789", u""},
      {"1 MiB", 65001, std::string(1 << 20, '\0'), u""},
      {"8 em 1252", 1252, "\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\r\n", std::u16string(8, u'\u00E9')},
      {"CR solto", 65001, "1234\r5678\r\n", u"12345678"},
  };
  for (const auto& caso : casos) {
    auto caminho = pasta_ / "f.txt";
    Gravar(caminho, caso.bytes);
    ArquivoTexto arquivo(teste::AmbienteCom(caso.pagina));
    arquivo.AbrirLeitura(Texto(caminho));
    std::u16string linha;
    arquivo.LerInicioDaLinha(linha, 8);
    if (caso.esperado.empty()) {
      EXPECT_GT(linha.size(), 8u) << caso.nome;
      EXPECT_LE(linha.size(), 27u) << caso.nome;
    } else {
      EXPECT_EQ(linha, caso.esperado) << caso.nome;
    }
  }
}

#ifndef _WIN32
// FIFOs, descriptors and forked children: POSIX only. On Windows the standard streams are tested through drelvano-cli (tests/cli).

// A window never waits for the other end of a FIFO, and never takes one
// without it for an empty file: 21 at once, for reading and for writing.
// With its other end there, it streams.
TEST_F(ArquivoTextoTeste, FifoSemOutraPontaFalhaLogo) {
  auto fifo = pasta_ / "p";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  ArquivoTexto arquivo(ambiente_);
  EXPECT_EQ(CodigoDe([&] { arquivo.AbrirLeitura(Texto(fifo)); }), 21);  // no writer
  EXPECT_EQ(CodigoDe([&] { arquivo.AbrirEscrita(Texto(fifo)); }), 21);  // no reader

  // A writer that is there but has not written yet is waited on as it writes.
  const int escritor = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(escritor, 0);
  arquivo.AbrirLeitura(Texto(fifo));
  ASSERT_EQ(::write(escritor, "um\r\n", 4), 4);
  ::close(escritor);
  EXPECT_EQ(teste::LerLinhaEmPedacos(arquivo), u"um");
  EXPECT_TRUE(arquivo.Fim());
  arquivo.Fechar();
}

// Paths named on a command line are opened as the standard tools open
// them: a FIFO waits for its writer, then streams what it writes.
TEST_F(ArquivoTextoTeste, FifoNomeadoNaLinhaDeComandoEsperaPeloEscritor) {
  auto fifo = pasta_ / "p";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::thread gerar([&] {
    // Written only once the reader waits for it: a writer that does not
    // block is refused (ENXIO) until a reader has the FIFO open.
    int fd = -1;
    teste::Esperar([&] { return (fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; });
    if (fd >= 0 && ::write(fd, "um\r\ndois\r\n", 10) == 10) ::close(fd);
  });
  ArquivoTexto arquivo(ambiente_.ComEspera(Espera::PelaOutraPonta));
  arquivo.AbrirLeitura(Texto(fifo));
  std::vector<std::u16string> linhas;
  while (!arquivo.Fim()) linhas.push_back(teste::LerLinhaEmPedacos(arquivo));
  arquivo.Fechar();
  gerar.join();
  EXPECT_EQ(linhas, (std::vector<std::u16string>{u"um", u"dois"}));
}

// A pipe that has a live writer still streams.
TEST_F(ArquivoTextoTeste, PipeComEscritorAindaFlui) {
  int tubo[2];
  ASSERT_EQ(::pipe(tubo), 0);
  ArquivoTexto arquivo(ambiente_);
  arquivo.AbrirLeitura(Texto("/dev/fd/" + std::to_string(tubo[0])));
  ASSERT_EQ(::write(tubo[1], "um\ndois", 7), 7);
  ::close(tubo[1]);
  std::vector<std::u16string> linhas;
  while (!arquivo.Fim()) linhas.push_back(teste::LerLinhaEmPedacos(arquivo));
  arquivo.Fechar();
  ::close(tubo[0]);
  EXPECT_EQ(linhas, (std::vector<std::u16string>{u"um", u"dois"}));
}

// The standard streams are the process's: each of these runs in a child.
class FluxosDoProcesso : public teste::ComPasta {};

// Runs `corpo` in a forked child with fd 0 and 1 on the given files; the
// child's exit code is what `corpo` returns.
void NoFilho(const std::filesystem::path& entrada, const std::filesystem::path& saida, int (*corpo)()) {
  EXPECT_EXIT(
      {
        int in = ::open(entrada.c_str(), O_RDONLY);
        int out = ::open(saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0) _exit(90);
        ::close(in);
        ::close(out);
        _exit(corpo());
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(FluxosDoProcesso, CaminhoVazioLeEEscreveSemFecharOsFluxos) {
  Gravar(pasta_ / "in", "um\ndois\r\n");
  NoFilho(pasta_ / "in", pasta_ / "out", [] {
    const AmbienteDeTexto ambiente = teste::AmbienteCom(65001, PrepararFluxosPadrao());
    ArquivoTexto entrada(ambiente), saida(ambiente);
    entrada.AbrirLeitura(u"");
    saida.AbrirEscrita(u"");
    while (!entrada.Fim()) saida.EscreverPedaco(teste::LerLinhaEmPedacos(entrada), true);
    entrada.Fechar();
    saida.Fechar();
    // Both streams are still there for the rest of the process.
    if (::fcntl(0, F_GETFD) == -1 || ::fcntl(1, F_GETFD) == -1) return 1;
    saida.AbrirEscrita(u"");
    saida.EscreverPedaco(u"tres", true);
    saida.Fechar();
    return 0;
  });
  EXPECT_EQ(Conteudo(pasta_ / "out"), "um\r\ndois\r\ntres\r\n");
}

// A closed 0, 1 or 2 is taken by /dev/null at start and counts as absent, so
// no file opened later is taken for a standard stream.
TEST_F(FluxosDoProcesso, DescritorFechadoNaoEmprestaONumero) {
  Gravar(pasta_ / "in", "linha\n");
  const auto entrada = pasta_ / "in";
  EXPECT_EXIT(
      {
        ::close(0);
        ::close(1);
        const FluxosPadrao fluxos = PrepararFluxosPadrao();
        if (fluxos.entrada || fluxos.saida) _exit(1);
        struct stat nulo {};
        struct stat st {};
        if (::stat("/dev/null", &nulo) != 0) _exit(2);
        for (int fd = 0; fd < 2; ++fd)
          if (::fstat(fd, &st) != 0 || st.st_rdev != nulo.st_rdev) _exit(3);
        const AmbienteDeTexto ambiente = teste::AmbienteCom(65001, fluxos);
        ArquivoTexto arquivo(ambiente);
        ArquivoTexto saida(ambiente);
        arquivo.AbrirLeitura(Texto(entrada));
        if (CodigoDe([&] { saida.AbrirEscrita(u""); }) != 105) _exit(4);
        saida.AbrirLeitura(u"");
        if (CodigoDe([&] { saida.Fim(); }) != 6) _exit(5);
        _exit(teste::LerLinhaEmPedacos(arquivo) == u"linha" ? 0 : 6);
      },
      testing::ExitedWithCode(0), "");
}
#endif  // _WIN32

}  // namespace
}  // namespace drelvano
