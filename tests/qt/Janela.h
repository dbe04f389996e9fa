#pragma once
// A fresh window per test, shown and active, with every box recorded and
// answered instead of shown.

#include "Caixas.h"
#include "PaginaDeCodigo.h"
#include "untDescriptografar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <ostream>
#include <vector>

// Readable failures.
inline void PrintTo(const QString& texto, std::ostream* saida) { *saida << '"' << texto.toStdString() << '"'; }

namespace drelvano {

inline void PrintTo(const Caixas::Caixa& c, std::ostream* saida) {
  *saida << "{" << c.titulo.toStdString() << ", icone " << static_cast<int>(c.icone) << ", \""
         << c.texto.toStdString() << "\"}";
}

}  // namespace drelvano

namespace drelvano::teste {

class JanelaTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests compare bytes: one code page whatever the locale.
    janela.Ambiente = AmbienteDeTexto(CriarConversor(65001), FluxosPadrao{});
    Caixas::Gravar(&caixas);
    janela.show();
    QApplication::setActiveWindow(&janela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
  }
  void TearDown() override { Caixas::Gravar(nullptr); }

  std::vector<Caixas::Caixa> caixas;
  TForm1 janela;
};

// Runs `responder` on the modal window that opens next (a dialog or a box),
// from inside its event loop, once it is in front with the focus, as it is
// when a person answers it. Gives up after a few seconds, closing whatever
// is modal so that a test never hangs.
inline void QuandoAbrirModal(std::function<void(QWidget*)> responder) {
  auto* relogio = new QTimer(qApp);
  relogio->setInterval(10);
  QObject::connect(relogio, &QTimer::timeout, [relogio, responder, tentativas = 0]() mutable {
    // A modal window is shown before the window system makes it active; on a
    // busy machine keys typed in between reach a box without the focus, and
    // the file dialog then keeps its old choice beside the typed name.
    QWidget* modal = QApplication::activeModalWidget();
    const bool naFrente = modal && modal->isActiveWindow();
    if (!naFrente && ++tentativas <= 300) return;
    relogio->stop();
    relogio->deleteLater();
    if (!modal) {
      ADD_FAILURE() << "nenhuma janela modal se abriu";
      return;
    }
    if (!naFrente) ADD_FAILURE() << "a janela modal não ficou ativa";
    responder(modal);
    // A responder that failed half way must not leave the test waiting.
    QTimer::singleShot(5000, modal, [janela = QPointer<QWidget>(modal)] {
      if (!janela || !janela->isVisible()) return;
      ADD_FAILURE() << "a janela modal continuou aberta";
      janela->close();
    });
  });
  relogio->start();
}

inline QByteArray Ler(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void Escrever(const QString& caminho, const QByteArray& conteudo) {
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << caminho.toStdString();
  f.write(conteudo);
}

}  // namespace drelvano::teste
