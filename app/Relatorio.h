#pragma once
// The text of the general error report, shared by every front end.

#include <QString>

namespace drelvano {

// The failure's message, with a "." appended when it ends in a character
// above "." (a letter or a digit), as the system's reports always are.
inline QString TextoDoRelatorioDeErro(const QString& mensagem) {
  if (!mensagem.isEmpty() && mensagem.back() > u'.') return mensagem + u'.';
  return mensagem;
}

}  // namespace drelvano
