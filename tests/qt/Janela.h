#pragma once
// A fresh window per test, shown and active, with every box recorded and
// answered instead of shown.

#include "Caixas.h"
#include "Esperar.h"
#include "PaginaDeCodigo.h"
#include "untDescriptografar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <ostream>
#include <utility>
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

// Qt's waits take their limit in milliseconds, 5 s unless told.
inline constexpr int kLimiteMs = static_cast<int>(kLimiteDeEspera.count());

// Until `condicao()` holds, running the events meanwhile, kLimiteDeEspera at
// most; whether it held.
template <class Condicao>
bool EsperarComEventos(Condicao condicao) {
  return QTest::qWaitFor(std::move(condicao), kLimiteMs);
}

class JanelaTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests compare bytes: one code page whatever the locale.
    janela.Ambiente = AmbienteDeTexto(CriarConversor(65001), FluxosPadrao{});
    Caixas::Gravar(&caixas);
    janela.show();
    QApplication::setActiveWindow(&janela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela, kLimiteMs));
  }
  void TearDown() override { Caixas::Gravar(nullptr); }

  std::vector<Caixas::Caixa> caixas;
  TForm1 janela;
};

// A responder that failed half way must not leave the test waiting: the
// modal window still open at the limit is closed, as a failure. The guard
// ends when the window hides, so that a later opening of the same dialog is
// not taken for this one.
class GuardaDoModal : public QObject {
 public:
  explicit GuardaDoModal(QWidget* modal) : QObject(modal) {
    modal->installEventFilter(this);
    relogio_.setSingleShot(true);
    QObject::connect(&relogio_, &QTimer::timeout, this, [this, modal] {
      ADD_FAILURE() << "a janela modal continuou aberta";
      modal->close();
      deleteLater();
    });
    relogio_.start(kLimiteMs);
  }
  bool eventFilter(QObject*, QEvent* evento) override {
    if (evento->type() == QEvent::Hide) {
      relogio_.stop();
      deleteLater();
    }
    return false;
  }

 private:
  QTimer relogio_;
};

// Runs `responder` on the modal window that opens next (a dialog or a box),
// from inside its event loop, once it is in front with the focus, as it is
// when a person answers it. Gives up at the limit, closing whatever is modal
// so that a test never hangs.
inline void QuandoAbrirModal(std::function<void(QWidget*)> responder) {
  auto* relogio = new QTimer(qApp);
  relogio->setInterval(10);
  QObject::connect(relogio, &QTimer::timeout, [relogio, responder, limite = QDeadlineTimer(kLimiteMs)] {
    // A modal window is shown before the window system makes it active; on a
    // busy machine keys typed in between reach a box without the focus, and
    // the file dialog then keeps its old choice beside the typed name.
    QWidget* modal = QApplication::activeModalWidget();
    const bool naFrente = modal && modal->isActiveWindow();
    if (!naFrente && !limite.hasExpired()) return;
    relogio->stop();
    relogio->deleteLater();
    if (!modal) {
      ADD_FAILURE() << "nenhuma janela modal se abriu";
      return;
    }
    if (!naFrente) ADD_FAILURE() << "a janela modal não ficou ativa";
    const QPointer<QWidget> aberta(modal);
    responder(modal);
    if (aberta && aberta->isVisible()) new GuardaDoModal(aberta);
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
