// The system's error codes on POSIX are errno values.

#include "ErrosDoSistema.h"

namespace drelvano {

std::string MotivoDoErroDoSistema(int codigo) { return MotivoDoErrno(codigo); }

}  // namespace drelvano
