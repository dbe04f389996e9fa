#include "Janela.h"

#include "Imagens.h"

#include <QImage>
#include <QSet>
#include <QToolButton>
#include <QtEndian>

#include <cstring>

namespace drelvano::teste {
namespace {

// The standard 16 colours, in the order of 4-bit bitmaps.
const QRgb kPaleta[16] = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),     qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128),   qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),     qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255),   qRgb(0, 255, 255), qRgb(255, 255, 255),
};

quint16 U16(const QByteArray& b, int i) { return qFromLittleEndian<quint16>(b.constData() + i); }
quint32 U32(const QByteArray& b, int i) { return qFromLittleEndian<quint32>(b.constData() + i); }
qint32 I32(const QByteArray& b, int i) { return qFromLittleEndian<qint32>(b.constData() + i); }

// The palette at `inicio`: blue, green, red, 0 for each colour.
void ConferirPaleta(const QByteArray& b, int inicio) {
  for (int i = 0; i < 16; ++i) {
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + inicio + 4 * i);
    EXPECT_EQ(qRgb(p[2], p[1], p[0]), kPaleta[i]) << "cor " << i;
    EXPECT_EQ(p[3], 0);
  }
}

int Indice(const QByteArray& b, int inicioDaLinha, int x) {
  const auto byte = static_cast<uchar>(b[inicioDaLinha + x / 2]);
  return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

TEST(Imagens, FiguraDaPastaEmBitmapDe358Bytes) {
  RegistrarImagens();
  const QByteArray b = Ler(kArquivoDaPasta);
  ASSERT_EQ(b.size(), 358);
  // File header.
  EXPECT_EQ(b.left(2), "BM");
  EXPECT_EQ(U32(b, 2), 358u);
  EXPECT_EQ(U32(b, 6), 0u);
  EXPECT_EQ(U32(b, 10), 14u + 40u + 64u);
  // Information header: 20 x 20, bottom row first, 4 bits, no compression.
  EXPECT_EQ(U32(b, 14), 40u);
  EXPECT_EQ(I32(b, 18), 20);
  EXPECT_EQ(I32(b, 22), 20);
  EXPECT_EQ(U16(b, 26), 1);
  EXPECT_EQ(U16(b, 28), 4);
  EXPECT_EQ(U32(b, 30), 0u);
  EXPECT_EQ(U32(b, 34), 20u * 12u);
  EXPECT_LE(U32(b, 46), 16u);
  ConferirPaleta(b, 54);

  // 20 rows of 12 bytes; the padding is zero.
  for (int linha = 0; linha < 20; ++linha) {
    const int inicio = 118 + 12 * linha;
    EXPECT_EQ(b[inicio + 10], 0);
    EXPECT_EQ(b[inicio + 11], 0);
  }
  // The bottom-left pixel (first in the file) is the silver background, and
  // the picture holds the outline grey, white, black and yellow.
  EXPECT_EQ(kPaleta[Indice(b, 118, 0)], qRgb(192, 192, 192));
  QSet<QRgb> cores;
  for (int linha = 0; linha < 20; ++linha)
    for (int x = 0; x < 20; ++x) cores.insert(kPaleta[Indice(b, 118 + 12 * linha, x)]);
  EXPECT_EQ(cores, (QSet<QRgb>{qRgb(192, 192, 192), qRgb(128, 128, 128), qRgb(255, 255, 255), qRgb(0, 0, 0),
                               qRgb(255, 255, 0)}));

  const QImage imagem(kArquivoDaPasta);
  ASSERT_EQ(imagem.size(), QSize(20, 20));
  EXPECT_EQ(imagem.pixel(0, 19), qRgb(192, 192, 192));
}

TEST(Imagens, FiguraTransparenteOndeTemACorDoFundo) {
  RegistrarImagens();
  const QImage original(kArquivoDaPasta);
  const QImage figura = FiguraDaPasta().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(figura.size(), QSize(20, 20));
  int transparentes = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool fundo = original.pixel(x, y) == original.pixel(0, 19);
      EXPECT_EQ(qAlpha(figura.pixel(x, y)), fundo ? 0 : 255) << x << "," << y;
      transparentes += fundo;
    }
  EXPECT_GT(transparentes, 100);
}

TEST(Imagens, IconePrincipal32x32De16CoresComMascara) {
  RegistrarImagens();
  const QByteArray b = Ler(kArquivoDoIcone);
  const int tamanho = 40 + 64 + 32 * 16 + 32 * 4;
  ASSERT_EQ(b.size(), 6 + 16 + tamanho);
  EXPECT_EQ(U16(b, 0), 0);
  EXPECT_EQ(U16(b, 2), 1);  // an icon
  EXPECT_EQ(U16(b, 4), 1);  // one image
  EXPECT_EQ(static_cast<uchar>(b[6]), 32);
  EXPECT_EQ(static_cast<uchar>(b[7]), 32);
  EXPECT_EQ(static_cast<uchar>(b[8]), 16);
  EXPECT_EQ(U16(b, 12), 4);
  EXPECT_EQ(U32(b, 14), static_cast<quint32>(tamanho));
  EXPECT_EQ(U32(b, 18), 22u);
  EXPECT_EQ(I32(b, 22 + 4), 32);
  EXPECT_EQ(I32(b, 22 + 8), 64);  // colour and mask
  EXPECT_EQ(U16(b, 22 + 14), 4);
  ConferirPaleta(b, 22 + 40);

  const QImage icone(kArquivoDoIcone);
  ASSERT_EQ(icone.size(), QSize(32, 32));
  ASSERT_TRUE(icone.hasAlphaChannel());
  int transparentes = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) transparentes += qAlpha(icone.pixel(x, y)) == 0;
  EXPECT_GT(transparentes, 50);
  EXPECT_LT(transparentes, 32 * 32 / 2);
}

// The window decodes both pictures itself: the same pixels as Qt's own
// readers give (its image plugins are loaded here, in the test), transparent
// alike; and nothing for what is not such a bitmap.
TEST(Imagens, DecodificadasComoOQtDecodifica) {
  RegistrarImagens();
  const struct {
    const char* caso;
    QImage nossa, doQt;
  } casos[] = {
      {"pasta", LerBitmap(Ler(kArquivoDaPasta)), QImage(kArquivoDaPasta)},
      {"ícone", LerIcone(Ler(kArquivoDoIcone)), QImage(kArquivoDoIcone)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ASSERT_FALSE(c.doQt.isNull());
    ASSERT_EQ(c.nossa.size(), c.doQt.size());
    EXPECT_EQ(c.nossa.hasAlphaChannel(), c.doQt.hasAlphaChannel());
    const QImage a = c.nossa.convertToFormat(QImage::Format_ARGB32);
    const QImage b = c.doQt.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) {
        ASSERT_EQ(qAlpha(a.pixel(x, y)), qAlpha(b.pixel(x, y))) << x << "," << y;
        if (qAlpha(a.pixel(x, y)) != 0) {
          ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
        }
      }
    }
  }

  const QByteArray bmp = Ler(kArquivoDaPasta), ico = Ler(kArquivoDoIcone);
  QByteArray oitoBits = bmp;
  oitoBits[28] = 8;
  QByteArray comprimido = ico;
  comprimido[22 + 16] = 2;  // RLE4
  for (const QByteArray& ruim : {QByteArray(), bmp.left(200), oitoBits, ico.left(100), bmp.left(54)})
    EXPECT_TRUE(LerBitmap(ruim).isNull() && LerIcone(ruim).isNull()) << ruim.size();
  EXPECT_TRUE(LerIcone(comprimido).isNull());
  EXPECT_TRUE(LerIcone(bmp).isNull());
  EXPECT_TRUE(LerBitmap(ico).isNull());
}

TEST_F(JanelaTeste, IconeDoAplicativoEDaJanela) {
  EXPECT_FALSE(QApplication::windowIcon().isNull());
  EXPECT_TRUE(QApplication::windowIcon().availableSizes().contains(QSize(32, 32)));
  EXPECT_EQ(janela.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

}  // namespace
}  // namespace drelvano::teste
