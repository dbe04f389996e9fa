#pragma once
// The window's layout and fixed texts, shared by every front end: the Qt
// window on Linux and the Win32 one on Windows place their controls from
// this one table. Pixels at 96 dots per inch, from the top left corner of
// the client area.

#include <array>
#include <cstddef>
#include <string_view>

namespace drelvano::formulario {

enum class Tipo { Rotulo, BotaoDePasta, Chanfro, Campo, Botao };

struct Controle {
  std::string_view nome;
  Tipo tipo;
  std::u16string_view texto;
  int esquerda;
  int topo;
  int largura;
  int altura;
  // Place in the Tab order; -1 for controls that take no focus.
  int ordemDeTab;
  bool negrito;
  // What a screen reader says for the control: the fields by their labels,
  // the browse buttons by what they do, the rest by their texts. Empty for
  // the bevel, which is no control a person acts on.
  std::u16string_view NomeAcessivel;
};

inline constexpr std::u16string_view kTitulo = u"Utilitário de Drelvano";
inline constexpr std::string_view kNome = "Form1";
inline constexpr int kLarguraDaArea = 670;
inline constexpr int kAlturaDaArea = 131;

inline constexpr std::u16string_view kFonte = u"MS Sans Serif";
inline constexpr int kPixelsDaFonte = 11;  // 8 points at 96 dpi
// Where kFonte is missing or will not do, faces of its widths, in this
// order: the fixed layout is sized for those widths.
inline constexpr std::array<std::u16string_view, 3> kFontesDeMesmaLargura{
    u"Microsoft Sans Serif", u"Arial", u"Liberation Sans"};

// Labels are sized to their text; their right edge stays here.
inline constexpr int kDireitaDosRotulos = 104;
// The folder picture of the browse buttons.
inline constexpr int kLadoDaFigura = 20;

// In the order of creation. A new button is a row here and a row of
// kBotoesDeComando (Comandos.h).
inline constexpr auto kControles = std::to_array<Controle>({
    {"Label1", Tipo::Rotulo, u"Arquivo original", 32, 13, 72, 13, -1, false, u"Arquivo original"},
    {"Label2", Tipo::Rotulo, u"Arquivo de resultado", 7, 45, 97, 13, -1, false, u"Arquivo de resultado"},
    {"SpeedButton1", Tipo::BotaoDePasta, u"", 560, 7, 24, 25, -1, false, u"Escolher o arquivo original"},
    {"SpeedButton2", Tipo::BotaoDePasta, u"", 560, 39, 24, 25, -1, false, u"Escolher o arquivo de resultado"},
    {"Bevel1", Tipo::Chanfro, u"", 3, 72, 585, 2, -1, false, u""},
    {"edOriginal", Tipo::Campo, u"", 109, 9, 445, 21, 0, false, u"Arquivo original"},
    {"edDescript", Tipo::Campo, u"", 109, 41, 445, 21, 1, false, u"Arquivo de resultado"},
    {"Button1", Tipo::Botao, u"Descriptografar", 5, 81, 107, 25, 2, true, u"Descriptografar"},
    {"Button2", Tipo::Botao, u"Sair", 477, 81, 107, 25, 3, false, u"Sair"},
    {"Button3", Tipo::Botao, u"Zupreta!", 229, 80, 107, 25, 4, false, u"Zupreta!"},
    {"Button4", Tipo::Botao, u"Criptografar", 116, 81, 107, 25, 5, false, u"Criptografar"},
    {"Button5", Tipo::Botao, u"Valor Auditoria (Tessmora)", 337, 81, 137, 25, 6, false, u"Valor Auditoria (Tessmora)"},
});

// The control named `nome`; the table holds every name the windows ask for.
constexpr const Controle& ControleDe(std::string_view nome) {
  for (const Controle& c : kControles)
    if (c.nome == nome) return c;
  // Not reached for a name of the table; a constant expression fails here.
  throw "controle desconhecido";
}

// How many controls take the focus.
constexpr std::size_t QuantosComFoco() {
  std::size_t n = 0;
  for (const Controle& c : kControles) n += c.ordemDeTab >= 0 ? 1u : 0u;
  return n;
}

// The names of the controls that take the focus, in Tab order.
constexpr std::array<std::string_view, QuantosComFoco()> OrdemDeTab() {
  std::array<std::string_view, QuantosComFoco()> ordem{};
  for (const Controle& c : kControles)
    if (c.ordemDeTab >= 0) ordem[static_cast<std::size_t>(c.ordemDeTab)] = c.nome;
  return ordem;
}

// The open-file dialog odAbrir.
inline constexpr std::u16string_view kTituloDoDialogo = u"Abrir arquivo...";
inline constexpr std::u16string_view kNomeDoTipo = u"Todos os arquivos (*.*)";
inline constexpr std::u16string_view kMascaraDoTipo = u"*.*";

}  // namespace drelvano::formulario
