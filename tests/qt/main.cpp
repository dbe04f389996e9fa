// The window tests run headless, with a user configuration folder of their
// own so that a developer's drelvano.ini never counts.

#include "Inicio.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char* argv[]) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir configuracao;
  if (!configuracao.isValid()) return 1;
  qputenv("XDG_CONFIG_HOME", configuracao.path().toLocal8Bit());

  QApplication aplicativo(argc, argv);
  drelvano::PrepararAplicativo();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
