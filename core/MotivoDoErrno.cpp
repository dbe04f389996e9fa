// The reasons of errno values, which every system's C library gives.

#include "ErrosDoSistema.h"

#include <cerrno>

namespace drelvano {

// Picks a fixed Portuguese phrase by switching on the number passed in; errno itself is not read,
// so later calls that change it do not matter.
std::string MotivoDoErrno(int numero) {
  switch (numero) {
    case EACCES:
    case EPERM: return "permissão negada";
    case ENOENT: return "não existe";
    case ENOTDIR: return "um componente do caminho não é uma pasta";
    case EISDIR: return "é uma pasta";
    case EIO: return "erro de entrada e saída";
    case ELOOP: return "laço de links simbólicos";
    case ENAMETOOLONG: return "nome longo demais";
    case EMFILE:
    case ENFILE: return "arquivos abertos demais";
    case ENOMEM: return "memória insuficiente";
    case ENOSPC: return "disco cheio";
#ifdef EDQUOT
    // Not every C library defines this one, and naming it unguarded would break the build there.
    case EDQUOT: return "cota de disco esgotada";
#endif
    case EFBIG: return "arquivo grande demais";
    case EROFS: return "sistema de arquivos somente leitura";
    case EBADF: return "descritor fechado";
    case EPIPE: return "a outra ponta foi fechada";
    // Keeps the number readable: 22 gives "erro 22 do sistema".
    default: return "erro " + std::to_string(numero) + " do sistema";
  }
}

}  // namespace drelvano
