// Build-time helper: writes the program's icon as PNGs of the sizes a desktop
// asks for, into FOLDER/NxN/apps/drelvano.png.
//   drelvano-icones ICON FOLDER SIZE...
// The icon is 32 x 32 pixel art: it is first enlarged by a whole factor with
// no smoothing, so the pixels stay sharp, and only then brought down smoothly
// to a size that is not a multiple of 32.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char* argv[]) {
  QCoreApplication aplicativo(argc, argv);
  const QStringList argumentos = QCoreApplication::arguments();
  if (argumentos.size() < 4) {
    std::fprintf(stderr, "uso: drelvano-icones ICONE PASTA TAMANHO...\n");
    return 2;
  }
  QImage origem(argumentos.at(1));
  if (origem.isNull()) {
    std::fprintf(stderr, "drelvano-icones: não foi possível ler %s\n", qPrintable(argumentos.at(1)));
    return 1;
  }
  origem = origem.convertToFormat(QImage::Format_ARGB32);
  const int lado = origem.width();

  for (qsizetype i = 3; i < argumentos.size(); ++i) {
    bool numero = false;
    const int tamanho = argumentos.at(i).toInt(&numero);
    if (!numero || tamanho < 1 || tamanho > 1024) {
      std::fprintf(stderr, "drelvano-icones: tamanho inválido %s\n", qPrintable(argumentos.at(i)));
      return 2;
    }
    const int fator = (tamanho + lado - 1) / lado;
    QImage imagem = origem.scaled(lado * fator, lado * fator, Qt::IgnoreAspectRatio,
                                  Qt::FastTransformation);
    if (imagem.width() != tamanho)
      imagem = imagem.scaled(tamanho, tamanho, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    const QString pasta = argumentos.at(2) + QStringLiteral("/%1x%1/apps").arg(tamanho);
    const QString destino = pasta + QStringLiteral("/drelvano.png");
    if (!QDir().mkpath(pasta) || !imagem.save(destino, "PNG")) {
      std::fprintf(stderr, "drelvano-icones: não foi possível gravar %s\n", qPrintable(destino));
      return 1;
    }
  }
  return 0;
}
