// Utilitário de Drelvano: the window and its message loop. No command line
// is read; QApplication takes argc and argv only for its own needs.

#include "Inicio.h"
#include "untDescriptografar.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication aplicativo(argc, argv);
  drelvano::PrepararAplicativo();
  drelvano::TForm1 janela;
  janela.show();
  // Closing the window (Sair, the close button, Alt+F4) ends the loop with 0.
  return aplicativo.exec();
}
