#pragma once
// The open-file dialog odAbrir: the system's modern one (IFileOpenDialog).
// One dialog serves both browse buttons, and its file name lasts from one
// use to the next while the program runs.

#include <windows.h>

#include <string>

namespace drelvano {

class DialogoAbrir {
 public:
  // Shows the dialog modally over `dono`, starting from the file name of the
  // last confirmed choice. On confirm the full path of the chosen file
  // (which need not exist yet) becomes the file name and true is returned;
  // on cancel nothing changes. Needs COM on this thread.
  bool Executar(HWND dono);

  // Empty until a choice has been confirmed.
  const std::u16string& NomeDoArquivo() const { return nomeDoArquivo_; }

 private:
  std::u16string nomeDoArquivo_;
};

}  // namespace drelvano
