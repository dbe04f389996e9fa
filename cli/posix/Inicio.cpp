// drelvano-cli's entry on POSIX: the arguments are bytes.

#include "LinhaDeComando.h"
#include "Processo.h"
#include "Terminal.h"
#include "TextosDeCaminho.h"

int main(int argc, char** argv) {
  drelvano::PrepararSinais();
  // Before the settings are read: a stop from here on ends the program
  // cleanly.
  drelvano::PrepararParada(AndamentoDaLinhaDeComando());
  // Before anything is opened, so that no file lands on a closed 0, 1 or 2.
  const drelvano::FluxosPadrao fluxos = drelvano::PrepararFluxosPadrao();
  std::vector<std::u16string> argumentos;
  for (int i = 1; i < argc; ++i) argumentos.push_back(drelvano::TextoDeCaminhoNativo(argv[i]));
  return ExecutarLinhaDeComando(argumentos, fluxos);
}
