// The command line's messages on Windows: WriteConsoleW to a console, the
// file layer's writing to anything else.

#include "AvisosDoConsole.h"
#include "EInOutError.h"
#include "FluxosETravas.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace drelvano {
namespace {

Identificador I(HANDLE h) { return reinterpret_cast<Identificador>(h); }

// A standard handle the process has: not missing, and of a file type.
bool FluxoPresente(HANDLE h) {
  return h != nullptr && h != INVALID_HANDLE_VALUE && ::GetFileType(h) != FILE_TYPE_UNKNOWN;
}

}  // namespace

int EscreverAviso(FluxoDeAvisos qual, std::string_view utf8) {
  HANDLE h = ::GetStdHandle(qual == FluxoDeAvisos::Saida ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  // A stream the process was started without (a scheduled task, a service,
  // DETACHED_PROCESS with no handles) takes the text and drops it, as a
  // closed descriptor does on POSIX, where /dev/null takes its place.
  if (!FluxoPresente(h)) return 0;
  DWORD modo = 0;
  if (::GetConsoleMode(h, &modo)) {
    std::wstring unidades;
    if (!utf8.empty()) {
      const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
      unidades.resize(static_cast<std::size_t>(n));
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), unidades.data(), n);
    }
    for (std::size_t feitos = 0; feitos < unidades.size();) {
      DWORD escritos = 0;
      const DWORD pedido = static_cast<DWORD>(std::min<std::size_t>(unidades.size() - feitos, 8192));
      if (!::WriteConsoleW(h, unidades.data() + feitos, pedido, &escritos, nullptr) || escritos == 0) {
        const DWORD erro = ::GetLastError();
        return erro != 0 ? static_cast<int>(erro) : ERROR_WRITE_FAULT;
      }
      feitos += escritos;
    }
    return 0;
  }
  try {
    EscreverNoDescritor(I(h), utf8.data(), utf8.size());
  } catch (const EInOutError& erro) {
    return erro.ErrorCode;
  }
  return 0;
}

int FecharSaidaDeAvisos() { return 0; }

bool ErroDeAvisosFalhou() { return false; }

}  // namespace drelvano
