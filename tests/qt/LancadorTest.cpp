// The share on the launcher's icon, as a dock hears it: the LauncherEntry
// signal on a bus of the test's own, sent only when the share changes.

#include "Esperar.h"
#include "Lancador.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QVariantMap>

#include <vector>

namespace drelvano::teste {
namespace {

// What a dock hears.
class Doca : public QObject {
  Q_OBJECT

 public:
  struct Sinal {
    QString caminho, interface, membro, aplicativo;
    QVariantMap propriedades;
  };
  std::vector<Sinal> sinais;

 public slots:
  void Ouvir(const QDBusMessage& m) {
    Sinal s{m.path(), m.interface(), m.member(), {}, {}};
    if (m.arguments().size() == 2) {
      s.aplicativo = m.arguments()[0].toString();
      s.propriedades = qdbus_cast<QVariantMap>(m.arguments()[1]);
    }
    sinais.push_back(s);
  }
};

TEST(ProgressoNoLancador, SoQuandoAParteMudaEEscondidoNoFim) {
  const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
  if (daemon.isEmpty()) GTEST_SKIP() << "sem dbus-daemon (scripts/install-deps o instala)";
  QProcess barramento;
  barramento.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
  ASSERT_TRUE(barramento.waitForStarted(static_cast<int>(kLimiteDeEspera.count())));
  ASSERT_TRUE(QTest::qWaitFor([&] { return barramento.canReadLine(); }, static_cast<int>(kLimiteDeEspera.count())));
  const QString endereco = QString::fromLocal8Bit(barramento.readLine()).trimmed();
  {
    QDBusConnection emissor = QDBusConnection::connectToBus(endereco, QStringLiteral("emissor"));
    QDBusConnection ouvinte = QDBusConnection::connectToBus(endereco, QStringLiteral("ouvinte"));
    ASSERT_TRUE(emissor.isConnected());
    ASSERT_TRUE(ouvinte.isConnected());
    Doca doca;
    ASSERT_TRUE(ouvinte.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                QStringLiteral("Update"), &doca, SLOT(Ouvir(QDBusMessage))));

    int pedidos = 0;
    ProgressoNoLancador lancador([&]() -> std::optional<QDBusConnection> {
      ++pedidos;
      return emissor;
    });
    const auto mostrar = [&](bool visivel, int percentual) { lancador.Mostrar({visivel, percentual, u"t", u"d"}); };
    mostrar(false, -1);  // the first half second
    mostrar(true, -1);   // activity alone: nothing for the icon
    EXPECT_EQ(pedidos, 0);
    mostrar(true, 0);
    mostrar(true, 0);
    mostrar(true, 37);
    mostrar(true, 37);
    mostrar(true, 100);
    mostrar(false, -1);
    mostrar(false, -1);
    mostrar(true, 50);  // the next command
    EXPECT_EQ(pedidos, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return doca.sinais.size() >= 5; }, static_cast<int>(kLimiteDeEspera.count())));
    // A last one, so that none went between.
    mostrar(false, -1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return doca.sinais.size() >= 6; }, static_cast<int>(kLimiteDeEspera.count())));
    QTest::qWait(50);

    const std::vector<std::pair<double, bool>> esperados = {{0.0, true},  {0.37, true}, {1.0, true},
                                                            {0.0, false}, {0.5, true},  {0.0, false}};
    ASSERT_EQ(doca.sinais.size(), esperados.size());
    for (std::size_t i = 0; i < esperados.size(); ++i) {
      SCOPED_TRACE(i);
      const Doca::Sinal& s = doca.sinais[i];
      EXPECT_EQ(s.caminho, QStringLiteral("/com/drelvano/LauncherEntry"));
      EXPECT_EQ(s.membro, QStringLiteral("Update"));
      EXPECT_EQ(s.aplicativo, QStringLiteral("application://drelvano.desktop"));
      EXPECT_EQ(s.propriedades.value(QStringLiteral("progress")).metaType(), QMetaType::fromType<double>());
      EXPECT_DOUBLE_EQ(s.propriedades.value(QStringLiteral("progress")).toDouble(), esperados[i].first);
      EXPECT_EQ(s.propriedades.value(QStringLiteral("progress-visible")).toBool(), esperados[i].second);
      EXPECT_EQ(s.propriedades.size(), 2);
    }
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("emissor"));
  QDBusConnection::disconnectFromBus(QStringLiteral("ouvinte"));
  barramento.kill();
  barramento.waitForFinished(static_cast<int>(kLimiteDeEspera.count()));
}

// Without a bus nothing is sent, and the window's progress goes on.
TEST(ProgressoNoLancador, SemBarramentoNadaSeEnvia) {
  int pedidos = 0;
  ProgressoNoLancador lancador([&]() -> std::optional<QDBusConnection> {
    ++pedidos;
    return std::nullopt;
  });
  for (int p : {0, 10, 20}) lancador.Mostrar({true, p, u"t", u"d"});
  lancador.Mostrar({});
  EXPECT_EQ(pedidos, 1);
}

}  // namespace
}  // namespace drelvano::teste

#include "LancadorTest.moc"
