#include "Fontes.h"

#include "Formulario.h"
#include "TintaDoTexto.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace drelvano {

namespace {

namespace f = formulario;

std::wstring Largo(std::u16string_view texto) { return std::wstring(texto.begin(), texto.end()); }

HFONT CriarFonte(std::u16string_view face, LONG peso, BYTE qualidade) {
  LOGFONTW letra{};
  letra.lfHeight = -f::kPixelsDaFonte;
  letra.lfWeight = peso;
  letra.lfCharSet = DEFAULT_CHARSET;
  letra.lfOutPrecision = OUT_DEFAULT_PRECIS;
  letra.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  letra.lfQuality = qualidade;
  letra.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  Largo(face).copy(letra.lfFaceName, LF_FACESIZE - 1);
  return ::CreateFontIndirectW(&letra);
}

struct Par {
  HFONT normal = nullptr;
  HFONT negrito = nullptr;
};

Par CriarPar(std::u16string_view face) {
  Par par;
  par.normal = CriarFonte(face, FW_NORMAL, DEFAULT_QUALITY);
  // A face drawn in plain pixels at this size (MS Sans Serif; Liberation
  // Sans under Wine, by the face's own table of sizes) gets its bold drawn
  // so too: its smoothed bold came out lighter than the plain face beside
  // it.
  const bool suavizada = MedirTinta(par.normal, Largo(f::ControleDe("Button1").texto), DT_SINGLELINE).suavizada;
  par.negrito = CriarFonte(face, FW_BOLD, suavizada ? DEFAULT_QUALITY : NONANTIALIASED_QUALITY);
  return par;
}

void Apagar(Par& par) {
  if (par.normal) ::DeleteObject(par.normal);
  if (par.negrito) ::DeleteObject(par.negrito);
  par = {};
}

// Whether the fixed layout holds in these fonts: each label's caption within
// the room left of its right edge, each button's inside the button's edge.
bool CabeNoFormulario(const Par& par) {
  const int borda = ::GetSystemMetrics(SM_CXEDGE);
  for (const f::Controle& c : f::kControles) {
    if (c.tipo != f::Tipo::Rotulo && c.tipo != f::Tipo::Botao) continue;
    const TintaDoTexto t = MedirTinta(c.negrito ? par.negrito : par.normal, Largo(c.texto), DT_SINGLELINE);
    const int largura = std::max(t.largura, t.direita) - std::min(0, t.esquerda);
    const int espaco = c.tipo == f::Tipo::Rotulo ? f::kDireitaDosRotulos : c.largura - 2 * borda;
    if (largura > espaco || t.altura > c.altura) return false;
  }
  return true;
}

}  // namespace

FontesDaJanela::FontesDaJanela() {
  Par par = CriarPar(f::kFonte);
  // The system gives a stand-in for a face it lacks: where that runs wider
  // than the layout, a face of the same widths, when one is there.
  for (std::u16string_view face : f::kFontesDeMesmaLargura) {
    if (CabeNoFormulario(par)) break;
    Par outro = CriarPar(face);
    if (CabeNoFormulario(outro)) {
      Apagar(par);
      par = outro;
      break;
    }
    Apagar(outro);
  }
  normal_ = par.normal;
  negrito_ = par.negrito;
}

FontesDaJanela::~FontesDaJanela() {
  if (normal_) ::DeleteObject(normal_);
  if (negrito_) ::DeleteObject(negrito_);
}

}  // namespace drelvano
