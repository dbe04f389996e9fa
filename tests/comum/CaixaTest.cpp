// The kinds of box and the recorder both windows share.

#include "Caixa.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drelvano::teste {
namespace {

TEST(CaixaDo, CadaTipoComSeuTituloEIcone) {
  const struct {
    TipoDeCaixa tipo;
    const char16_t* titulo;
    Icone icone;
  } casos[] = {
      {TipoDeCaixa::Mensagem, u"App", Icone::Nenhum},
      {TipoDeCaixa::Aviso, u"Warning", Icone::Aviso},
      {TipoDeCaixa::Informacao, u"Information", Icone::Informacao},
      {TipoDeCaixa::Erro, u"App", Icone::Erro},
  };
  for (const auto& c : casos) {
    // The text as it stands, even the error's: no full stop added here.
    EXPECT_TRUE(CaixaDo(c.tipo, u"App", u"sem ponto") == (Caixa{c.titulo, c.icone, u"sem ponto"}))
        << static_cast<int>(c.tipo);
  }
}

TEST(GravadorDeCaixas, GravaEmOrdemAteSerDesligado) {
  using Gravador = GravadorDeCaixas<Caixa>;
  std::vector<Caixa> gravadas;
  std::vector<std::size_t> quantasAoGravar;
  Gravador::Gravar(&gravadas, [&](const Caixa&) { quantasAoGravar.push_back(gravadas.size()); });
  EXPECT_TRUE(Gravador::Atender({u"a", Icone::Aviso, u"1"}));
  EXPECT_TRUE(Gravador::Atender({u"b", Icone::Erro, u"2"}));
  // Called where the box would show, once it is recorded.
  EXPECT_EQ(quantasAoGravar, (std::vector<std::size_t>{1, 2}));
  Gravador::Gravar(nullptr);
  EXPECT_FALSE(Gravador::Atender({u"c", Icone::Nenhum, u"3"}));
  EXPECT_EQ(gravadas, (std::vector<Caixa>{{u"a", Icone::Aviso, u"1"}, {u"b", Icone::Erro, u"2"}}));

  int respostas = 0;
  Gravador::Responder([&](const Caixa&) { ++respostas; });
  EXPECT_TRUE(Gravador::Atender({}));
  Gravador::Responder(nullptr);
  EXPECT_FALSE(Gravador::Atender({}));
  EXPECT_EQ(respostas, 1);
}

}  // namespace
}  // namespace drelvano::teste
