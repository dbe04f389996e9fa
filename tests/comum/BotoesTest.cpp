#include "Comandos.h"
#include "Formulario.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace drelvano::teste {
namespace {

using Comando = void (ComandosDaJanela::*)();

// What each button does, as the window's description says it, written out
// here rather than taken from the table the windows bind by.
TEST(BotoesDeComando, CadaBotaoRodaOComandoDaSuaLegenda) {
  const struct {
    std::string_view botao;
    Comando comando;
  } casos[] = {
      {"Button1", &ComandosDaJanela::Descriptografar},  // "Descriptografar"
      {"Button2", &ComandosDaJanela::Sair},             // "Sair"
      {"Button3", &ComandosDaJanela::Descompactar},     // "Zupreta!"
      {"Button4", &ComandosDaJanela::Criptografar},     // "Criptografar"
      {"Button5", &ComandosDaJanela::ValorAuditoria},   // "Valor Auditoria (Tessmora)"
      {"SpeedButton1", &ComandosDaJanela::EscolherOriginal},
      {"SpeedButton2", &ComandosDaJanela::EscolherResultado},
  };
  for (const auto& c : casos) EXPECT_TRUE(ComandoDoBotao(c.botao) == c.comando) << c.botao;
  EXPECT_EQ(kBotoesDeComando.size(), std::size(casos));
}

TEST(BotoesDeComando, SoOsBotoesTemComando) {
  for (const formulario::Controle& c : formulario::kControles) {
    const bool botao = c.tipo == formulario::Tipo::Botao || c.tipo == formulario::Tipo::BotaoDePasta;
    EXPECT_EQ(ComandoDoBotao(c.nome) != nullptr, botao) << c.nome;
  }
  EXPECT_TRUE(ComandoDoBotao("edOriginal") == nullptr);
  EXPECT_TRUE(ComandoDoBotao("Button6") == nullptr);
}

}  // namespace
}  // namespace drelvano::teste
