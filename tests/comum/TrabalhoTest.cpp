// A command run off the window's thread: its notices on the window's thread
// in order, the question on Escape and on close with both answers, a command
// that ends while the question is up, and the progress the window is given.

#include "Andamento.h"
#include "Caixa.h"
#include "Comandos.h"
#include "JanelaFalsa.h"
#include "Ligacao.h"
#include "Progresso.h"
#include "Trabalho.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace drelvano::teste {
namespace {

using namespace std::chrono_literals;

class TrabalhoDaJanela : public testing::Test {
 protected:
  JanelaFalsa janela;
  Ligacao ligacao{janela};
  ComandosDaJanela comandos{ligacao};
  const std::thread::id linhaDaJanela = std::this_thread::get_id();
};

// Waits, on the command's thread, for what the person does.
void AteQue(const std::function<bool()>& condicao) {
  const auto limite = std::chrono::steady_clock::now() + 60s;
  while (!condicao()) {
    ASSERT_LT(std::chrono::steady_clock::now(), limite) << "nada aconteceu";
    std::this_thread::sleep_for(1ms);
  }
}

TEST_F(TrabalhoDaJanela, AvisosNaLinhaDaJanelaEmOrdemEnquantoOComandoEspera) {
  std::thread::id linhaDoComando;
  std::vector<std::size_t> vistasPeloComando;
  comandos.ExecutarEmEspera([&](Avisos& avisos, Andamento&) {
    linhaDoComando = std::this_thread::get_id();
    AteQue([&] { return janela.progressoJaVisivel.load(); });
    avisos.MostrarInformacao(u"primeiro");
    vistasPeloComando.push_back(janela.caixas.size());
    avisos.MostrarAviso(u"segundo");
    vistasPeloComando.push_back(janela.caixas.size());
    avisos.FocarArquivoOriginal();
    avisos.MostrarMensagem(u"fim");
  });
  EXPECT_NE(linhaDoComando, linhaDaJanela);
  EXPECT_EQ(janela.caixas, (std::vector<Caixa>{{u"Information", Icone::Informacao, u"primeiro"},
                                               {u"Warning", Icone::Aviso, u"segundo"},
                                               {u"Falsa", Icone::Nenhum, u"fim"}}));
  // Each box was closed before the command went on.
  EXPECT_EQ(vistasPeloComando, (std::vector<std::size_t>{1, 2}));
  for (const auto& linha : janela.linhasDasCaixas) EXPECT_EQ(linha, linhaDaJanela);
  EXPECT_EQ(janela.focos, std::vector<std::string>{"edOriginal"});
  EXPECT_EQ(janela.lacos, 1);
  // Under each box the window shows no progress.
  EXPECT_EQ(janela.progressosNasCaixas, (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(janela.espera);
  EXPECT_FALSE(comandos.Ocupado());
  // The window is left as when idle.
  ASSERT_FALSE(janela.progressos.empty());
  EXPECT_FALSE(janela.progressos.back().visivel);
  EXPECT_EQ(janela.progressos.back().titulo, formulario::kTitulo);
}

TEST_F(TrabalhoDaJanela, FalhaDoComandoVaiAoRelatorio) {
  comandos.ExecutarEmEspera([](Avisos&, Andamento&) { throw std::runtime_error("Disk full"); });
  EXPECT_EQ(janela.caixas, (std::vector<Caixa>{{u"Falsa", Icone::Erro, u"Disk full."}}));
  EXPECT_FALSE(janela.espera);
  EXPECT_EQ(janela.fechamentos, 0);
}

// A command that works until it is asked to stop, as the ciphers do.
void AtePararem(Avisos&, Andamento& andamento) {
  AteQue([&] { return andamento.ParadaPedida(); });
  throw Interrompido("Interrompido. O arquivo resultado \"r\" tem 3 linhas inteiras.");
}

TEST_F(TrabalhoDaJanela, EscapeOuFecharComSimParamEFecharFechaDepoisDoAviso) {
  for (const bool fechar : {false, true}) {
    SCOPED_TRACE(fechar ? "fechar" : "Escape");
    janela.caixas.clear();
    janela.fechamentos = 0;
    janela.respostas = {true};
    bool pediu = false;
    janela.aCadaInstante = [&](JanelaFalsa&, const LacoDeEspera& laco) {
      if (!std::exchange(pediu, true)) laco.interromper(fechar);
    };
    comandos.ExecutarEmEspera(AtePararem);
    EXPECT_EQ(janela.perguntas, fechar ? 2 : 1);
    EXPECT_EQ(janela.caixas, (std::vector<Caixa>{{u"Warning", Icone::Aviso,
                                                  u"Interrompido. O arquivo resultado \"r\" tem 3 linhas inteiras."}}));
    EXPECT_EQ(janela.fechamentos, fechar ? 1 : 0);
    EXPECT_FALSE(comandos.Ocupado());
  }
}

TEST_F(TrabalhoDaJanela, NaoDeixaOComandoSeguir) {
  janela.respostas = {false};
  std::atomic<bool> respondida = false;
  bool pediu = false;
  janela.aCadaInstante = [&](JanelaFalsa& j, const LacoDeEspera& laco) {
    if (!std::exchange(pediu, true)) {
      laco.interromper(true);
      respondida = j.perguntas == 1;
    }
  };
  comandos.ExecutarEmEspera([&](Avisos& avisos, Andamento& andamento) {
    AteQue([&] { return respondida.load(); });
    EXPECT_FALSE(andamento.ParadaPedida());
    avisos.MostrarMensagem(u"Arquivo Criptografado.");
  });
  EXPECT_EQ(janela.caixas, (std::vector<Caixa>{{u"Falsa", Icone::Nenhum, u"Arquivo Criptografado."}}));
  EXPECT_EQ(janela.fechamentos, 0);
}

// The command ends while the question is up: the question goes away, the
// command's own notice shows, nothing stops and nothing closes.
TEST_F(TrabalhoDaJanela, ComandoQueTerminaComAPerguntaAbertaTerminaNormalmente) {
  std::atomic<bool> aberta = false;
  bool pediu = false;
  janela.aCadaInstante = [&](JanelaFalsa&, const LacoDeEspera& laco) {
    if (!std::exchange(pediu, true)) {
      aberta = true;
      laco.interromper(true);  // stays up: no answer is scripted
    }
  };
  comandos.ExecutarEmEspera([&](Avisos& avisos, Andamento& andamento) {
    AteQue([&] { return aberta.load(); });
    avisos.MostrarMensagem(u"Arquivo Descriptografado.");
    EXPECT_FALSE(andamento.ParadaPedida());
  });
  EXPECT_EQ(janela.perguntasFechadas, 1);
  EXPECT_EQ(janela.caixas, (std::vector<Caixa>{{u"Falsa", Icone::Nenhum, u"Arquivo Descriptografado."}}));
  EXPECT_EQ(janela.fechamentos, 0);
}

TEST_F(TrabalhoDaJanela, SemComandoNadaPergunta) {
  EXPECT_FALSE(comandos.Ocupado());
  comandos.Sair();
  EXPECT_EQ(janela.perguntas, 0);
  EXPECT_EQ(janela.fechamentos, 1);
}

TEST(Progresso, MeioSegundoSemNadaDepoisAParteFeitaOuSoAtividade) {
  using U = Andamento::Unidade;
  const struct {
    Andamento::Foto foto;
    std::chrono::milliseconds decorrido;
    Progresso esperado;
  } casos[] = {
      {{U::Bytes, 37, 100}, 499ms, {false, -1, u"T", u""}},
      {{U::Bytes, 37, 100}, 500ms, {true, 37, u"37% - T", u"37%"}},
      {{U::Bytes, 999, 1000}, 2s, {true, 99, u"99% - T", u"99%"}},
      {{U::Bytes, 1000, 1000}, 2s, {true, 100, u"100% - T", u"100%"}},
      {{U::Bytes, 5000, 1000}, 2s, {true, 100, u"100% - T", u"100%"}},  // the file grew
      {{U::Bytes, 0, 0}, 2s, {true, 100, u"100% - T", u"100%"}},        // empty
      {{U::Bytes, 123456, -1}, 2s, {true, -1, u"T", u"em andamento"}},  // a pipe
      {{U::Entradas, 3, 8}, 1s, {true, 37, u"37% - T", u"3 de 8 arquivos"}},
      {{U::Bytes, 1ull << 40, 1ll << 41}, 1s, {true, 50, u"50% - T", u"50%"}},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ProgressoDe(c.foto, c.decorrido, u"T"), c.esperado) << c.foto.feitos << "/" << c.foto.total;
}

}  // namespace
}  // namespace drelvano::teste
