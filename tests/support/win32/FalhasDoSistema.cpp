// The faults on Windows: calls that stand in for the real ones in the file
// layer's table, counting the bytes of the files they saw opened. Windows
// has no EINTR.

#include "FalhasDoSistema.h"

#include "win32/TrocaDeChamadas.h"

#include <mutex>
#include <set>

namespace drelvano::teste {
namespace {

// The one fault in place, shared with the layer's writing thread.
struct Estado {
  std::mutex mutex;
  Falha falha = Falha::Nenhuma;
  std::int64_t posicao = 0;
  bool disparou = false;
  bool lerFalha = false;  // the read after the one cut at the byte fails, if there is one
  bool poupa = false;     // the file of poupado
  BY_HANDLE_FILE_INFORMATION poupado{};
  std::set<HANDLE> resultados;
  std::string escritos;
};
Estado gEstado;

const ChamadasDoSistema& Reais() { return ChamadasReais(); }

std::int64_t Posicao(HANDLE h) {
  LARGE_INTEGER p{};
  return ::SetFilePointerEx(h, LARGE_INTEGER{}, &p, FILE_CURRENT) ? p.QuadPart : -1;
}

bool Poupado(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION i{};
  return gEstado.poupa && ::GetFileInformationByHandle(h, &i) &&
         i.dwVolumeSerialNumber == gEstado.poupado.dwVolumeSerialNumber &&
         i.nFileIndexHigh == gEstado.poupado.nFileIndexHigh && i.nFileIndexLow == gEstado.poupado.nFileIndexLow;
}

HANDLE WINAPI Abrir(LPCWSTR nome, DWORD acesso, DWORD compartilhamento, LPSECURITY_ATTRIBUTES seguranca,
                    DWORD criacao, DWORD atributos, HANDLE modelo) {
  HANDLE h = Reais().CreateFileW(nome, acesso, compartilhamento, seguranca, criacao, atributos, modelo);
  if (h != INVALID_HANDLE_VALUE && (acesso & GENERIC_WRITE) != 0) {
    const DWORD erro = ::GetLastError();  // ERROR_ALREADY_EXISTS is asked after the call
    {
      const std::lock_guard trava(gEstado.mutex);
      gEstado.resultados.insert(h);
    }
    ::SetLastError(erro);
  }
  return h;
}

BOOL WINAPI Ler(HANDLE h, LPVOID destino, DWORD pedido, LPDWORD lidos, LPOVERLAPPED sobreposto) {
  {
    const std::lock_guard trava(gEstado.mutex);
    if (gEstado.lerFalha) {
      gEstado.lerFalha = false;
      gEstado.disparou = true;
      *lidos = 0;
      ::SetLastError(ERROR_IO_DEVICE);
      return FALSE;
    }
    const std::int64_t aqui = Posicao(h);
    const bool cobre = !gEstado.resultados.contains(h) && !Poupado(h) && aqui >= 0 && aqui <= gEstado.posicao &&
                       gEstado.posicao < aqui + static_cast<std::int64_t>(pedido);
    if (cobre && gEstado.falha == Falha::ErroAoLer && !gEstado.disparou && !gEstado.lerFalha) {
      const DWORD antes = static_cast<DWORD>(gEstado.posicao - aqui);
      if (antes == 0) {
        gEstado.disparou = true;
        *lidos = 0;
        ::SetLastError(ERROR_IO_DEVICE);
        return FALSE;
      }
      gEstado.lerFalha = true;
      pedido = antes;
    }
  }
  return Reais().ReadFile(h, destino, pedido, lidos, sobreposto);
}

BOOL WINAPI Escrever(HANDLE h, LPCVOID origem, DWORD pedido, LPDWORD escritos, LPOVERLAPPED sobreposto) {
  const std::lock_guard trava(gEstado.mutex);
  if (!gEstado.resultados.contains(h)) return Reais().WriteFile(h, origem, pedido, escritos, sobreposto);
  const std::int64_t aqui = Posicao(h);
  const bool cobre = aqui >= 0 && gEstado.posicao < aqui + static_cast<std::int64_t>(pedido);
  if (cobre && gEstado.falha == Falha::EscritaCurta && gEstado.posicao > aqui) {
    gEstado.disparou = true;
    pedido = static_cast<DWORD>(gEstado.posicao - aqui);
  }
  if (cobre && gEstado.falha == Falha::DiscoCheio) {
    gEstado.disparou = true;
    if (gEstado.posicao <= aqui) {
      *escritos = 0;
      ::SetLastError(ERROR_DISK_FULL);
      return FALSE;
    }
    pedido = static_cast<DWORD>(gEstado.posicao - aqui);
  }
  const BOOL ok = Reais().WriteFile(h, origem, pedido, escritos, sobreposto);
  if (ok) gEstado.escritos.append(static_cast<const char*>(origem), *escritos);
  return ok;
}

BOOL WINAPI Cortar(HANDLE h) {
  {
    const std::lock_guard trava(gEstado.mutex);
    if (gEstado.falha == Falha::ErroAoCortar && gEstado.resultados.contains(h)) {
      gEstado.disparou = true;
      ::SetLastError(ERROR_IO_DEVICE);
      return FALSE;
    }
  }
  return Reais().SetEndOfFile(h);
}

BOOL WINAPI Fechar(HANDLE h) {
  bool falha = false;
  {
    const std::lock_guard trava(gEstado.mutex);
    if (gEstado.resultados.erase(h) > 0 && gEstado.falha == Falha::ErroAoFechar) falha = gEstado.disparou = true;
  }
  const BOOL ok = Reais().CloseHandle(h);
  if (!ok || !falha) return ok;
  ::SetLastError(ERROR_IO_DEVICE);
  return FALSE;
}

const ChamadasDoSistema kComFalhas{Abrir, Ler, Escrever, Cortar, Fechar};

}  // namespace

std::vector<Falha> FalhasDoSistema() {
  return {Falha::EscritaCurta, Falha::DiscoCheio, Falha::ErroAoLer, Falha::ErroAoCortar, Falha::ErroAoFechar};
}

FalhaNoSistema::FalhaNoSistema(Falha falha, std::int64_t posicao, const std::filesystem::path& poupado) {
  {
    const std::lock_guard trava(gEstado.mutex);
    gEstado.poupa = false;
    if (!poupado.empty()) {
      HANDLE h = Reais().CreateFileW(poupado.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        gEstado.poupa = ::GetFileInformationByHandle(h, &gEstado.poupado) != 0;
        Reais().CloseHandle(h);
      }
    }
    gEstado.falha = falha;
    gEstado.posicao = posicao;
    gEstado.disparou = gEstado.lerFalha = false;
    gEstado.resultados.clear();
    gEstado.escritos.clear();
  }
  TrocarChamadas(kComFalhas);
}

FalhaNoSistema::~FalhaNoSistema() { RestaurarChamadas(); }

void FalhaNoSistema::TambemResultado(std::intptr_t identificador) {
  const std::lock_guard trava(gEstado.mutex);
  gEstado.resultados.insert(reinterpret_cast<HANDLE>(identificador));
}

bool FalhaNoSistema::Disparou() const {
  const std::lock_guard trava(gEstado.mutex);
  return gEstado.disparou;
}

std::string FalhaNoSistema::Escritos() const {
  const std::lock_guard trava(gEstado.mutex);
  return gEstado.escritos;
}

}  // namespace drelvano::teste
