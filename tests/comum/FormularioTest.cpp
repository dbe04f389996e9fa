#include "Formulario.h"
#include "Texto.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace drelvano::teste {
namespace {

namespace f = formulario;

std::string Utf8(std::u16string_view texto) { return Utf8DeUtf16(texto); }

// The window as its description draws it, written out here once: both
// windows' tests check their real controls against formulario::kControles,
// and this is what holds that table to the description.
TEST(Formulario, AsMedidasETextosDaJanela) {
  EXPECT_EQ(Utf8(f::kTitulo), "Utilitário de Drelvano");
  EXPECT_EQ(f::kNome, "Form1");
  EXPECT_EQ(f::kLarguraDaArea, 670);
  EXPECT_EQ(f::kAlturaDaArea, 131);
  EXPECT_EQ(Utf8(f::kFonte), "MS Sans Serif");
  EXPECT_EQ(f::kPixelsDaFonte, 11);
  EXPECT_EQ(f::kDireitaDosRotulos, 104);
  EXPECT_EQ(f::kLadoDaFigura, 20);
  EXPECT_EQ(Utf8(f::kTituloDoDialogo), "Abrir arquivo...");
  EXPECT_EQ(Utf8(f::kNomeDoTipo), "Todos os arquivos (*.*)");
  EXPECT_EQ(Utf8(f::kMascaraDoTipo), "*.*");
}

TEST(Formulario, CadaControleNaOrdemDeCriacao) {
  using T = f::Tipo;
  const struct {
    const char* nome;
    T tipo;
    const char* texto;
    int esquerda, topo, largura, altura, tab;
    bool negrito;
    const char* nomeAcessivel;
  } esperados[] = {
      {"Label1", T::Rotulo, "Arquivo original", 32, 13, 72, 13, -1, false, "Arquivo original"},
      {"Label2", T::Rotulo, "Arquivo de resultado", 7, 45, 97, 13, -1, false, "Arquivo de resultado"},
      {"SpeedButton1", T::BotaoDePasta, "", 560, 7, 24, 25, -1, false, "Escolher o arquivo original"},
      {"SpeedButton2", T::BotaoDePasta, "", 560, 39, 24, 25, -1, false, "Escolher o arquivo de resultado"},
      {"Bevel1", T::Chanfro, "", 3, 72, 585, 2, -1, false, ""},
      {"edOriginal", T::Campo, "", 109, 9, 445, 21, 0, false, "Arquivo original"},
      {"edDescript", T::Campo, "", 109, 41, 445, 21, 1, false, "Arquivo de resultado"},
      {"Button1", T::Botao, "Descriptografar", 5, 81, 107, 25, 2, true, "Descriptografar"},
      {"Button2", T::Botao, "Sair", 477, 81, 107, 25, 3, false, "Sair"},
      {"Button3", T::Botao, "Zupreta!", 229, 80, 107, 25, 4, false, "Zupreta!"},
      {"Button4", T::Botao, "Criptografar", 116, 81, 107, 25, 5, false, "Criptografar"},
      {"Button5", T::Botao, "Valor Auditoria (Tessmora)", 337, 81, 137, 25, 6, false, "Valor Auditoria (Tessmora)"},
  };
  ASSERT_EQ(f::kControles.size(), std::size(esperados));
  for (std::size_t i = 0; i < std::size(esperados); ++i) {
    const auto& e = esperados[i];
    const f::Controle& c = f::kControles[i];
    SCOPED_TRACE(e.nome);
    EXPECT_EQ(c.nome, e.nome);
    EXPECT_EQ(c.tipo, e.tipo);
    EXPECT_EQ(Utf8(c.texto), e.texto);
    EXPECT_EQ(c.esquerda, e.esquerda);
    EXPECT_EQ(c.topo, e.topo);
    EXPECT_EQ(c.largura, e.largura);
    EXPECT_EQ(c.altura, e.altura);
    EXPECT_EQ(c.ordemDeTab, e.tab);
    EXPECT_EQ(c.negrito, e.negrito);
    EXPECT_EQ(Utf8(c.NomeAcessivel), e.nomeAcessivel);
  }
}

TEST(Formulario, TabVisitaOsCamposEDepoisOsBotoesNaOrdemDaTabela) {
  const std::array<std::string_view, 7> esperada{"edOriginal", "edDescript", "Button1", "Button2",
                                                 "Button3",    "Button4",    "Button5"};
  const auto ordem = f::OrdemDeTab();
  ASSERT_EQ(ordem.size(), esperada.size());
  for (std::size_t i = 0; i < esperada.size(); ++i) EXPECT_EQ(ordem[i], esperada[i]) << i;
}

}  // namespace
}  // namespace drelvano::teste
