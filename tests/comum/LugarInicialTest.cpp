#include "LugarInicial.h"

#include <gtest/gtest.h>

namespace drelvano::teste {
namespace {

TEST(LugarInicial, CentradoNaTelaComABarraDeTituloNaAreaDeTrabalho) {
  const struct {
    const char* caso;
    struct {
      int largura, altura;
    } janela;
    Retangulo tela, trabalho;
    Ponto esperada;
  } casos[] = {
      {"cabe: centrada", {686, 160}, {0, 0, 1024, 768}, {0, 0, 1024, 768}, {169, 304}},
      {"cabe, barra de tarefas embaixo", {686, 160}, {0, 0, 1024, 768}, {0, 0, 1024, 728}, {169, 304}},
      {"mais larga que a tela", {686, 160}, {0, 0, 640, 480}, {0, 0, 640, 480}, {0, 160}},
      {"o dobro numa tela de 1280 x 800", {1372, 320}, {0, 0, 1280, 800}, {0, 0, 1280, 760}, {0, 240}},
      {"mais larga, barra de tarefas a esquerda", {686, 160}, {0, 0, 640, 480}, {60, 0, 640, 480}, {60, 160}},
      {"mais alta, barra de tarefas em cima", {300, 800}, {0, 0, 1024, 768}, {0, 30, 1024, 768}, {362, 30}},
      {"maior nos dois eixos", {2000, 1000}, {0, 0, 1024, 768}, {0, 0, 1024, 728}, {0, 0}},
      {"cabe na tela mas passaria da barra a direita", {650, 160}, {0, 0, 800, 600}, {0, 0, 700, 600}, {50, 220}},
      {"cabe na tela mas passaria da barra embaixo", {300, 560}, {0, 0, 800, 600}, {0, 0, 800, 540}, {250, 0}},
      {"monitor a esquerda do principal", {686, 160}, {-1024, 0, 0, 768}, {-1024, 0, 0, 728}, {-855, 304}},
      {"monitor pequeno a esquerda", {686, 160}, {-640, 0, 0, 480}, {-640, 0, 0, 480}, {-640, 160}},
  };
  for (const auto& c : casos) {
    const Ponto p = LugarInicial(c.janela.largura, c.janela.altura, c.tela, c.trabalho);
    EXPECT_EQ(p.x, c.esperada.x) << c.caso;
    EXPECT_EQ(p.y, c.esperada.y) << c.caso;
  }
}

}  // namespace
}  // namespace drelvano::teste
