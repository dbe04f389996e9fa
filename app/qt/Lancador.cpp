#include "Lancador.h"

#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

#include <utility>

namespace drelvano {

ProgressoNoLancador::ProgressoNoLancador(Barramento barramento) : barramento_(std::move(barramento)) {}

std::optional<QDBusConnection> ProgressoNoLancador::BarramentoDaSessao() {
  // The address libdbus itself looks at first, then the user's bus of
  // systemd; with neither it would autolaunch one.
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
      (runtime.isEmpty() || !QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")))))
    return std::nullopt;
  QDBusConnection sessao = QDBusConnection::sessionBus();
  if (!sessao.isConnected()) return std::nullopt;
  return sessao;
}

void ProgressoNoLancador::Mostrar(const Progresso& progresso) {
  if (progresso.visivel && progresso.percentual >= 0) {
    if (mostrado_ == progresso.percentual) return;
    mostrado_ = progresso.percentual;
    Enviar(progresso.percentual / 100.0, true);
  } else if (mostrado_) {
    mostrado_.reset();
    Enviar(0.0, false);
  }
}

void ProgressoNoLancador::Enviar(double parte, bool visivel) {
  if (!std::exchange(procurado_, true)) conexao_ = barramento_ ? barramento_() : std::nullopt;
  if (!conexao_ || !conexao_->isConnected()) return;
  QDBusMessage sinal = QDBusMessage::createSignal(QString::fromLatin1(kCaminho), QString::fromLatin1(kInterface),
                                                  QStringLiteral("Update"));
  sinal << QString::fromLatin1(kEnderecoDoAplicativo)
        << QVariantMap{{QStringLiteral("progress"), parte}, {QStringLiteral("progress-visible"), visivel}};
  conexao_->send(sinal);
}

}  // namespace drelvano
