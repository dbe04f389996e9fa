// drelvano-cli's entry on Windows: wmain, so that the arguments come as the
// UTF-16 units they were given, an unpaired surrogate included.

#include "LinhaDeComando.h"
#include "Processo.h"
#include "Terminal.h"

int wmain(int argc, wchar_t** argv) {
  drelvano::PrepararSinais();
  // Before the settings are read: a stop from here on ends the program
  // cleanly.
  drelvano::PrepararParada(AndamentoDaLinhaDeComando());
  const drelvano::FluxosPadrao fluxos = drelvano::PrepararFluxosPadrao();
  std::vector<std::u16string> argumentos;
  for (int i = 1; i < argc; ++i) {
    const std::wstring_view a(argv[i]);
    argumentos.emplace_back(a.begin(), a.end());
  }
  return ExecutarLinhaDeComando(argumentos, fluxos);
}
