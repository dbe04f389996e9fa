#include "CodigosDeES.h"

namespace drelvano {

std::string MensagemDeErro(int codigo) {
  switch (codigo) {
    case 2: return "The specified file was not found";
    case 3: return "Invalid file name or path";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(codigo);
  }
}

void LancarErroES(int codigo) { throw EInOutError(codigo, MensagemDeErro(codigo)); }

}  // namespace drelvano
