#pragma once
// A running command's share done on the program's icon in the desktop's
// launcher or dock (Ubuntu's dock, KDE's task manager, Plank, ...): the
// LauncherEntry signal on the session bus, which those docks listen to.

#include "Progresso.h"

#include <QDBusConnection>

#include <functional>
#include <optional>

namespace drelvano {

class ProgressoNoLancador {
 public:
  // The bus the signal goes to, asked for the first time there is a share
  // to show; nothing: no session bus, and nothing is sent.
  using Barramento = std::function<std::optional<QDBusConnection>()>;

  explicit ProgressoNoLancador(Barramento barramento = BarramentoDaSessao);

  // Sends the share only when it changes: a share of its own (activity
  // alone, without a share, is not shown there), and its end once hidden.
  void Mostrar(const Progresso& progresso);

  // The user's session bus when there is one, without starting one
  // (libdbus would otherwise launch a bus of its own for the display).
  static std::optional<QDBusConnection> BarramentoDaSessao();

  // What the docks know the program by: its desktop entry.
  static constexpr const char* kEnderecoDoAplicativo = "application://drelvano.desktop";
  static constexpr const char* kCaminho = "/com/drelvano/LauncherEntry";
  static constexpr const char* kInterface = "com.canonical.Unity.LauncherEntry";

 private:
  void Enviar(double parte, bool visivel);

  Barramento barramento_;
  std::optional<QDBusConnection> conexao_;
  bool procurado_ = false;        // the bus was asked for
  std::optional<int> mostrado_;   // the percent on the icon, if any
};

}  // namespace drelvano
