// The adapters from a window to the commands, driven through a fake window:
// what a command's notices become as boxes, and which field each button's
// command reads and writes.

#include "Caixa.h"
#include "JanelaFalsa.h"
#include "Comandos.h"
#include "Ligacao.h"
#include "Processo.h"
#include "Texto.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace drelvano {

inline void PrintTo(const Caixa& c, std::ostream* saida) {
  *saida << "{" << Utf8DeUtf16(c.titulo) << ", icone " << static_cast<int>(c.icone) << ", " << Utf8DeUtf16(c.texto)
         << "}";
}

namespace teste {
namespace {

class LigacaoDaJanela : public testing::Test {
 protected:
  JanelaFalsa janela;
  Ligacao ligacao{janela};
  ComandosDaJanela comandos{ligacao};
};

TEST_F(LigacaoDaJanela, CadaAvisoViraASuaCaixa) {
  Avisos& avisos = ligacao.AvisosDaJanela();
  avisos.MostrarMensagem(u"m");
  avisos.MostrarAviso(u"a");
  avisos.MostrarInformacao(u"i");
  ligacao.MostrarRelatorioDeErro(u"e");
  EXPECT_EQ(janela.caixas, (std::vector<Caixa>{{u"Falsa", Icone::Nenhum, u"m"},
                                               {u"Warning", Icone::Aviso, u"a"},
                                               {u"Information", Icone::Informacao, u"i"},
                                               {u"Falsa", Icone::Erro, u"e"}}));
  EXPECT_TRUE(janela.focos.empty());
  avisos.FocarArquivoOriginal();
  EXPECT_EQ(janela.focos, std::vector<std::string>{"edOriginal"});
}

// The full stop is added once, where the failure is caught; the error box
// shows its text as it stands.
TEST_F(LigacaoDaJanela, FalhaDeUmComandoVaiAoRelatorioComPontoFinalUmaVez) {
  const struct {
    const char* mensagem;
    const char16_t* texto;
  } casos[] = {
      {"File access denied", u"File access denied."},
      {"Já tem ponto.", u"Já tem ponto."},
      {"Termina em (parêntese)", u"Termina em (parêntese)"},
      {"", u""},
  };
  for (const auto& c : casos) {
    janela.caixas.clear();
    comandos.Executar([&] { throw std::runtime_error(c.mensagem); });
    EXPECT_EQ(janela.caixas, (std::vector<Caixa>{{u"Falsa", Icone::Erro, c.texto}})) << c.mensagem;
  }
}

TEST_F(LigacaoDaJanela, CadaBotaoDePastaMudaOSeuCampo) {
  const struct {
    void (ComandosDaJanela::*comando)();
    const char* campo;
    const char* outro;
  } casos[] = {
      {&ComandosDaJanela::EscolherOriginal, "edOriginal", "edDescript"},
      {&ComandosDaJanela::EscolherResultado, "edDescript", "edOriginal"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.campo);
    janela.campos = {{"edOriginal", u"o"}, {"edDescript", u"r"}};
    const auto antes = janela.campos;
    janela.escolhas = {std::nullopt};  // cancelled: nothing changes
    (comandos.*c.comando)();
    EXPECT_EQ(janela.campos, antes);
    janela.escolhas = {u"/escolhido.txt"};
    (comandos.*c.comando)();
    EXPECT_EQ(janela.campos[c.campo], u"/escolhido.txt");
    EXPECT_EQ(janela.campos[c.outro], antes.at(c.outro));
    EXPECT_TRUE(janela.caixas.empty());
  }
}

// "Valor Auditoria" reads edOriginal, not edDescript: with the original
// missing and an existing file in the result field, the warning comes and
// the caret goes to the original field.
TEST_F(LigacaoDaJanela, ValorAuditoriaLeOCampoOriginal) {
  janela.campos = {{"edOriginal", (CaminhoDoPrograma().parent_path() / "nao-existe.txt").u16string()},
                   {"edDescript", CaminhoDoPrograma().u16string()}};
  comandos.ValorAuditoria();
  EXPECT_EQ(janela.caixas, (std::vector<Caixa>{{u"Warning", Icone::Aviso, u"Arquivo não encontrado."}}));
  EXPECT_EQ(janela.focos, std::vector<std::string>{"edOriginal"});
}

TEST_F(LigacaoDaJanela, SairFechaAJanela) {
  comandos.Sair();
  EXPECT_EQ(janela.fechamentos, 1);
  EXPECT_TRUE(janela.caixas.empty());
}

}  // namespace
}  // namespace teste
}  // namespace drelvano
