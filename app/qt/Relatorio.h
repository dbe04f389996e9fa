#pragma once
// The text of the general error report on Qt's texts, for the window.

#include "RelatorioDeErro.h"

#include <QString>

namespace drelvano {

// TextoDoRelatorioDeErro of the core.
inline QString TextoDoRelatorioDeErro(const QString& mensagem) {
  return QString::fromStdU16String(TextoDoRelatorioDeErro(mensagem.toStdU16String()));
}

}  // namespace drelvano
