#pragma once
// The pictures built into the program: the folder picture of the browse
// buttons and the main icon MAINICON.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace drelvano {

// Resource paths of the files as committed.
inline const QString kArquivoDaPasta = QStringLiteral(":/imagens/pasta.bmp");
inline const QString kArquivoDoIcone = QStringLiteral(":/imagens/MAINICON.ico");

// Makes the resources reachable; safe to call more than once.
void RegistrarImagens();

// The folder picture, transparent where it has the colour of its bottom-left
// pixel.
QPixmap FiguraDaPasta();

// MAINICON, the icon of the application and its window.
QIcon IconePrincipal();

}  // namespace drelvano
