// Every caption of the window as it is drawn in its control's own font: whole
// on the screen, and the bold one bolder than the rest, whichever face the
// system gives for the window's font.

#include "Janela.h"
#include "Desenho.h"

#include <string>

namespace drelvano::teste {
namespace {

namespace f = formulario;

std::wstring Largo(std::u16string_view texto) { return std::wstring(texto.begin(), texto.end()); }

using LegendasWin32 = JanelaTeste;

TEST_F(LegendasWin32, CadaRotuloMostraSuaLegendaInteira) {
  ::RedrawWindow(janela.Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Processar();
  for (const f::Controle& c : f::kControles) {
    if (c.tipo != f::Tipo::Rotulo) continue;
    SCOPED_TRACE(std::string(c.nome));
    HWND rotulo = janela.Controle(c.nome);
    // The caption unclipped, in the label's own font and colours: every pixel
    // of it shows in the label, none cut at an edge.
    const TintaDoTexto legenda = MedirTinta(FonteDoControle(rotulo), Largo(c.texto), DT_SINGLELINE, 0,
                                   ::GetSysColor(COLOR_WINDOWTEXT), ::GetSysColor(COLOR_BTNFACE));
    ASSERT_GT(legenda.pontos, 0);
    EXPECT_EQ(PontosNaTela(rotulo, ::GetSysColor(COLOR_BTNFACE)), legenda.pontos);
    RECT area;
    ::GetClientRect(rotulo, &area);
    EXPECT_LE(legenda.direita - std::min(legenda.esquerda, 0), area.right);
    EXPECT_LE(legenda.altura, area.bottom);
  }
}

TEST_F(LegendasWin32, CadaBotaoTemSuaLegendaDentroDaMoldura) {
  for (const f::Controle& c : f::kControles) {
    if (c.tipo != f::Tipo::Botao) continue;
    SCOPED_TRACE(std::string(c.nome));
    HWND botao = janela.Controle(c.nome);
    RECT area;
    ::GetClientRect(botao, &area);
    // A push button centres its caption and draws its edge all round.
    const TintaDoTexto legenda = MedirTinta(FonteDoControle(botao), Largo(c.texto), DT_SINGLELINE);
    const int inicio = (area.right - legenda.largura) / 2;
    const int borda = ::GetSystemMetrics(SM_CXEDGE);
    EXPECT_GE(inicio + legenda.esquerda, borda);
    EXPECT_LE(inicio + legenda.direita, area.right - borda);
    EXPECT_LE(legenda.altura, area.bottom - 2 * ::GetSystemMetrics(SM_CYEDGE));
  }
}

TEST_F(LegendasWin32, ALegendaEmNegritoTemMaisTintaQueNaFonteDosOutros) {
  // Button1's caption in its own font and in the one every other control
  // has: a bold that comes out no darker than the plain face is no bold.
  const std::wstring legenda = Largo(f::ControleDe("Button1").texto);
  const TintaDoTexto negrito = MedirTinta(FonteDoControle(janela.Button1), legenda, DT_SINGLELINE);
  const TintaDoTexto normal = MedirTinta(FonteDoControle(janela.Button4), legenda, DT_SINGLELINE);
  ASSERT_GT(normal.massa, 0);
  EXPECT_GE(negrito.massa, 1.1 * normal.massa) << negrito.massa << " / " << normal.massa;
}

}  // namespace
}  // namespace drelvano::teste
