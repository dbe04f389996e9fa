// Renders the window to a PNG file, headless:
//   QT_QPA_PLATFORM=offscreen build/bin/drelvano-captura janela.png

#include "Inicio.h"
#include "untDescriptografar.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char* argv[]) {
  QApplication aplicativo(argc, argv);
  const QStringList argumentos = QCoreApplication::arguments();
  if (argumentos.size() != 2) {
    std::fprintf(stderr, "uso: drelvano-captura arquivo.png\n");
    return 2;
  }
  drelvano::PrepararAplicativo();
  drelvano::TForm1 janela;
  janela.show();
  QApplication::setActiveWindow(&janela);
  QCoreApplication::processEvents();
  if (!janela.grab().save(argumentos[1], "PNG")) {
    std::fprintf(stderr, "drelvano-captura: não foi possível gravar %s\n", argv[1]);
    return 1;
  }
  return 0;
}
