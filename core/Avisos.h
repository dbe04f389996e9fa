#pragma once
// How a command talks to the person (or script) that started it. The window
// shows modal boxes, the command line prints lines, the tests record calls.

#include <string>

namespace drelvano {

class Avisos {
 public:
  virtual ~Avisos() = default;

  // Plain message: titled with the application title, no icon.
  virtual void MostrarMensagem(const std::u16string& texto) = 0;
  // Warning box ("Warning", warning icon).
  virtual void MostrarAviso(const std::u16string& texto) = 0;
  // Information box ("Information", information icon).
  virtual void MostrarInformacao(const std::u16string& texto) = 0;
  // Puts the keyboard focus in the input path field; a no-op without a window.
  virtual void FocarArquivoOriginal() = 0;
};

}  // namespace drelvano
