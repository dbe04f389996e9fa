// The floor of the window's start: a bare Qt Widgets window with one label,
// the window's size, title and font, and nothing else.
//   c++ -O2 -fPIC janela_um_rotulo_qt.cpp $(pkg-config --cflags --libs Qt6Widgets)

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication aplicativo(argc, argv);
  QWidget janela;
  janela.setWindowTitle(QString::fromUtf8("Utilitário de Drelvano"));
  // The window's face, with the same stand-ins where it is missing.
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                              QStringLiteral("Liberation Sans")});
  QFont fonte(QStringLiteral("MS Sans Serif"));
  fonte.setPixelSize(11);
  fonte.setStyleHint(QFont::SansSerif);
  janela.setFont(fonte);
  QLabel rotulo(QStringLiteral("Arquivo original"), &janela);
  rotulo.setGeometry(32, 13, 72, 13);
  janela.resize(670, 131);
  janela.show();
  return aplicativo.exec();
}
