// The reasons of the system's error codes on Windows (GetLastError).

#include "ErrosDoSistema.h"

#include <windows.h>

#include <string>

namespace drelvano {

std::string MotivoDoErroDoSistema(int codigo) {
  switch (codigo) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "não existe";
    case ERROR_ACCESS_DENIED: return "permissão negada";
    case ERROR_TOO_MANY_OPEN_FILES: return "arquivos abertos demais";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return "memória insuficiente";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "o arquivo está em uso por outro programa";
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return "disco cheio";
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return "a outra ponta foi fechada";
    case ERROR_INVALID_NAME: return "nome inválido";
    case ERROR_FILENAME_EXCED_RANGE: return "nome longo demais";
    case ERROR_DIRECTORY: return "um componente do caminho não é uma pasta";
    case ERROR_INVALID_HANDLE: return "descritor fechado";
    case ERROR_WRITE_PROTECT: return "sistema de arquivos somente leitura";
    case ERROR_IO_DEVICE:
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT: return "erro de entrada e saída";
    default: return "erro " + std::to_string(codigo) + " do sistema";
  }
}

}  // namespace drelvano
