#pragma once
// The pictures built into the program: the folder picture of the browse
// buttons and the main icon MAINICON.

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace drelvano {

// Resource paths of the files as committed.
inline const QString kArquivoDaPasta = QStringLiteral(":/imagens/pasta.bmp");
inline const QString kArquivoDoIcone = QStringLiteral(":/imagens/MAINICON.ico");

// Makes the resources reachable; safe to call more than once.
void RegistrarImagens();

// The two files are decoded here, not by QImageReader: whatever the format,
// it asks every image plugin whether it reads it, loading them all (gif,
// ico, jpeg...) before the window's first frame. Both are uncompressed
// 4-bit bitmaps; a null image for anything else.
QImage LerBitmap(const QByteArray& arquivo);
// The icon's first image, transparent where its mask says.
QImage LerIcone(const QByteArray& arquivo);

// The folder picture, transparent where it has the colour of its bottom-left
// pixel.
QPixmap FiguraDaPasta();

// MAINICON, the icon of the application and its window.
QIcon IconePrincipal();

}  // namespace drelvano
