#include "Ligacao.h"

#include "Formulario.h"

namespace drelvano {

namespace {

// The fields by their names in the layout, checked there at compile time.
constexpr std::string_view kOriginal = formulario::ControleDe("edOriginal").nome;
constexpr std::string_view kResultado = formulario::ControleDe("edDescript").nome;

}  // namespace

void Notificacoes::FocarArquivoOriginal() { janela_.Focar(kOriginal); }

std::u16string Ligacao::TextoDoOriginal() const { return janela_.TextoDoCampo(kOriginal); }
std::u16string Ligacao::TextoDoResultado() const { return janela_.TextoDoCampo(kResultado); }
void Ligacao::MudarOriginal(const std::u16string& texto) { janela_.MudarCampo(kOriginal, texto); }
void Ligacao::MudarResultado(const std::u16string& texto) { janela_.MudarCampo(kResultado, texto); }

}  // namespace drelvano
