// The command line's messages on Windows: WriteConsoleW to a console, the
// file layer's writing to anything else.

#include "AvisosDoConsole.h"
#include "EInOutError.h"
#include "FluxosETravas.h"

#include <windows.h>

#include <algorithm>
#include <mutex>
#include <string>

namespace drelvano {
namespace {

Identificador I(HANDLE h) { return reinterpret_cast<Identificador>(h); }

// A standard handle the process has: not missing, and of a file type.
bool FluxoPresente(HANDLE h) {
  return h != nullptr && h != INVALID_HANDLE_VALUE && ::GetFileType(h) != FILE_TYPE_UNKNOWN;
}

// What a standard handle is, asked once per handle value and run: under
// Wine each question is a request to the server, and the restore pass lists
// a line per entry. A new value is asked again; ComecarAvisos forgets all,
// for a caller that put other handles in place may have been given a value
// already seen.
struct FluxoConhecido {
  bool conhecido = false;
  HANDLE h = nullptr;
  bool presente = false;
  bool console = false;
};
std::mutex gMutexConhecidos;
FluxoConhecido gConhecidos[2];

FluxoConhecido Conhecer(FluxoDeAvisos qual) {
  HANDLE h = ::GetStdHandle(qual == FluxoDeAvisos::Saida ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  const std::lock_guard trava(gMutexConhecidos);
  FluxoConhecido& f = gConhecidos[qual == FluxoDeAvisos::Saida ? 0 : 1];
  if (!f.conhecido || f.h != h) {
    DWORD modo = 0;
    f.h = h;
    f.presente = FluxoPresente(h);
    f.console = f.presente && ::GetConsoleMode(h, &modo);
    f.conhecido = true;
  }
  return f;
}

}  // namespace

void ComecarAvisos() {
  const std::lock_guard trava(gMutexConhecidos);
  for (FluxoConhecido& f : gConhecidos) f = FluxoConhecido{};
}

int EscreverAviso(FluxoDeAvisos qual, std::string_view utf8) {
  const FluxoConhecido fluxo = Conhecer(qual);
  HANDLE h = fluxo.h;
  // A stream the process was started without (a scheduled task, a service,
  // DETACHED_PROCESS with no handles) takes the text and drops it, as a
  // closed descriptor does on POSIX, where /dev/null takes its place.
  if (!fluxo.presente) return 0;
  if (fluxo.console) {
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
