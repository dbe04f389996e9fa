// Utilitário de Drelvano: the window and its message loop. No command line
// is read; QApplication takes argc and argv only for its own needs.

#include "Caixas.h"
#include "Inicio.h"
#include "untDescriptografar.h"
#include "vetores/Vetores.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication aplicativo(argc, argv);
  drelvano::PrepararAplicativo();
  // A level of vectors forced in DRELVANO_VETORES that cannot stand: the
  // error report, and no window.
  if (const std::string& recusa = drelvano::VetoresDoAmbiente().recusa; !recusa.empty()) {
    drelvano::Caixas::Mostrar(nullptr, {drelvano::TituloDoAplicativo(), drelvano::Caixas::Icone::Erro,
                                        QString::fromStdString(recusa)});
    return 1;
  }
  drelvano::TForm1 janela;
  janela.show();
  // Closing the window (Sair, the close button, Alt+F4) ends the loop with 0.
  return aplicativo.exec();
}
