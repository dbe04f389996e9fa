#pragma once
// Where the window starts on the screen, one rule for both windows, in the
// screen's pixels. No toolkit here.

namespace drelvano {

// Edges as the systems give them: `direita` and `base` just past the area.
struct Retangulo {
  int esquerda = 0;
  int topo = 0;
  int direita = 0;
  int base = 0;
};

struct Ponto {
  int x = 0;
  int y = 0;
  bool operator==(const Ponto&) const = default;
};

// The top left corner of a window whose frame is `largura` x `altura`:
// centred on the monitor `tela`, then, on each axis, kept on `trabalho` (the
// monitor's work area, without taskbars or panels) where it fits there, and
// else put at the work area's left or top edge, so that its title bar, with
// the window's menu, lies on the screen.
constexpr Ponto LugarInicial(int largura, int altura, const Retangulo& tela, const Retangulo& trabalho) {
  auto eixo = [](int comeco, int fim, int lado, int comecoUtil, int fimUtil) {
    int p = comeco + (fim - comeco - lado) / 2;
    if (p + lado > fimUtil) p = fimUtil - lado;
    if (p < comecoUtil) p = comecoUtil;
    return p;
  };
  return {eixo(tela.esquerda, tela.direita, largura, trabalho.esquerda, trabalho.direita),
          eixo(tela.topo, tela.base, altura, trabalho.topo, trabalho.base)};
}

}  // namespace drelvano
