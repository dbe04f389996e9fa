#include "Imagens.h"

#include <QBitmap>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <optional>

// Q_INIT_RESOURCE must be used outside any namespace. The resources live in a
// static library, whose object would otherwise be left out by the linker.
static void RegistrarRecursosDaJanela() { Q_INIT_RESOURCE(imagens); }

namespace drelvano {

namespace {

quint32 U32(const QByteArray& b, qsizetype i) { return qFromLittleEndian<quint32>(b.constData() + i); }
qint32 I32(const QByteArray& b, qsizetype i) { return qFromLittleEndian<qint32>(b.constData() + i); }
quint16 U16(const QByteArray& b, qsizetype i) { return qFromLittleEndian<quint16>(b.constData() + i); }

// The picture of an uncompressed 4-bit bitmap whose information header is at
// `info` in `b` and whose rows start at `linhas`, `altura` rows, bottom row
// first; with `comMascara`, an icon's AND mask follows the colour rows and
// makes its pixels transparent. Null for anything else.
QImage Ler4Bits(const QByteArray& b, qsizetype info, qsizetype linhas, int altura, bool comMascara) {
  if (info < 0 || b.size() < info + 40) return {};
  const quint32 cabecalho = U32(b, info);
  const int largura = I32(b, info + 4);
  if (cabecalho < 40 || largura <= 0 || largura > 256 || altura <= 0 || altura > 256 || U16(b, info + 14) != 4 ||
      U32(b, info + 16) != 0)
    return {};
  const quint32 usadas = U32(b, info + 32);
  const int cores = usadas == 0 || usadas > 16 ? 16 : static_cast<int>(usadas);
  const qsizetype paleta = info + cabecalho;
  const qsizetype passo = (largura * 4 + 31) / 32 * 4;
  const qsizetype passoDaMascara = (largura + 31) / 32 * 4;
  if (linhas < 0) linhas = paleta + 4 * cores;
  if (paleta + 4 * cores > b.size() ||
      linhas + passo * altura + (comMascara ? passoDaMascara * altura : 0) > b.size())
    return {};
  QRgb tabela[16] = {};
  for (int i = 0; i < cores; ++i) {
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + paleta + 4 * i);
    tabela[i] = qRgb(p[2], p[1], p[0]);
  }
  QImage imagem(largura, altura, comMascara ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  const auto* dados = reinterpret_cast<const uchar*>(b.constData());
  for (int y = 0; y < altura; ++y) {
    const uchar* linha = dados + linhas + passo * (altura - 1 - y);
    const uchar* mascara = dados + linhas + passo * altura + passoDaMascara * (altura - 1 - y);
    auto* destino = reinterpret_cast<QRgb*>(imagem.scanLine(y));
    for (int x = 0; x < largura; ++x) {
      const int indice = x % 2 == 0 ? linha[x / 2] >> 4 : linha[x / 2] & 0x0F;
      const bool transparente = comMascara && (mascara[x / 8] & (0x80 >> (x % 8)));
      destino[x] = transparente ? qRgba(0, 0, 0, 0) : tabela[indice];
    }
  }
  return imagem;
}

QByteArray Ler(const QString& caminho) {
  RegistrarImagens();
  QFile arquivo(caminho);
  return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

}  // namespace

void RegistrarImagens() {
  static const bool registradas = (RegistrarRecursosDaJanela(), true);
  (void)registradas;
}

QImage LerBitmap(const QByteArray& b) {
  if (b.size() < 14 + 40 || !b.startsWith("BM")) return {};
  const int altura = I32(b, 14 + 8);
  return Ler4Bits(b, 14, U32(b, 10), altura, false);
}

QImage LerIcone(const QByteArray& b) {
  // The first image of the directory; its height counts the mask's rows too.
  if (b.size() < 6 + 16 || U16(b, 0) != 0 || U16(b, 2) != 1 || U16(b, 4) < 1) return {};
  const qsizetype info = U32(b, 6 + 12);
  if (b.size() < info + 40) return {};
  return Ler4Bits(b, info, -1, I32(b, info + 8) / 2, true);
}

QPixmap FiguraDaPasta() {
  const QImage figura = LerBitmap(Ler(kArquivoDaPasta));
  if (figura.isNull()) return {};
  QPixmap pixmap = QPixmap::fromImage(figura);
  const QRgb fundo = figura.pixel(0, figura.height() - 1);
  pixmap.setMask(QBitmap::fromImage(figura.createMaskFromColor(fundo, Qt::MaskInColor)));
  return pixmap;
}

QIcon IconePrincipal() {
  QIcon icone;
  const QImage imagem = LerIcone(Ler(kArquivoDoIcone));
  if (!imagem.isNull()) icone.addPixmap(QPixmap::fromImage(imagem));
  return icone;
}

}  // namespace drelvano
