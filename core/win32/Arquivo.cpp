// The file layer on Windows: CreateFileW with the share modes of the
// program, ReadFile, WriteFile and CloseHandle. GetLastError() is the I/O
// code as it stands; names stay UTF-16 all the way to the call. The calls on
// the program's files go through Sistema() (ChamadasDoSistema.h).

#include "AberturaDeArquivo.h"
#include "ChamadasDoSistema.h"
#include "CodigosDeES.h"
#include "FluxosETravas.h"
#include "IdentidadeDeArquivo.h"
#include "LeituraDoCano.h"
#include "SeparadoresDePasta.h"
#include "TextosDeCaminho.h"

#include <windows.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace drelvano {
namespace {

HANDLE H(Identificador i) { return reinterpret_cast<HANDLE>(i); }
Identificador I(HANDLE h) { return reinterpret_cast<Identificador>(h); }

int UltimoErro() {
  const DWORD erro = ::GetLastError();
  return erro != 0 ? static_cast<int>(erro) : 31;  // ERROR_GEN_FAILURE: a failure that named no code
}

[[noreturn]] void LancarUltimoErro() { LancarErroES(UltimoErro()); }

// A standard handle the process has: not missing, and of a file type.
bool FluxoPresente(HANDLE h) {
  return h != nullptr && h != INVALID_HANDLE_VALUE && ::GetFileType(h) != FILE_TYPE_UNKNOWN;
}

LPCWSTR C(const NomeNativo& nome) { return nome.c_str(); }

// Asked only of a handle that one thread reads: on a synchronous handle
// PeekNamedPipe waits for another thread's ReadFile on it.
EstadoDoCano EstadoDoCanoDe(HANDLE h) {
  if (::GetFileType(h) != FILE_TYPE_PIPE) return EstadoDoCano::NaoEhCano;
  DWORD disponiveis = 0;
  if (::PeekNamedPipe(h, nullptr, 0, nullptr, &disponiveis, nullptr))
    return disponiveis > 0 ? EstadoDoCano::ComBytes : EstadoDoCano::Vazio;
  return ::GetLastError() == ERROR_BROKEN_PIPE ? EstadoDoCano::Fechado : EstadoDoCano::SemResposta;
}

// A path past MAX_PATH, for the calls that are asked without the limit: in
// the long form of the system's own, made absolute.
std::wstring SemLimite(const std::wstring& nome) {
  if (nome.size() < MAX_PATH || nome.starts_with(L"\\\\?\\")) return nome;
  const DWORD preciso = ::GetFullPathNameW(nome.c_str(), 0, nullptr, nullptr);
  if (preciso == 0) return nome;
  std::wstring completo(preciso, L'\0');
  const DWORD n = ::GetFullPathNameW(nome.c_str(), preciso, completo.data(), nullptr);
  if (n == 0 || n >= preciso) return nome;
  completo.resize(n);
  if (completo.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + completo.substr(2);
  return L"\\\\?\\" + completo;
}

// The identity of the file a handle reaches (IdentidadeDeArquivo.h). The
// 128-bit form needs no access right on the handle; the older form asks for
// the file's attributes, so a handle without FILE_READ_ATTRIBUTES (a
// standard output opened for writing or appending only) is asked through an
// attributes-only handle of its own, which no share mode stands against.
void IdentidadeCurta(HANDLE h, Identidade& i) {
  BY_HANDLE_FILE_INFORMATION dados{};
  if (!::GetFileInformationByHandle(h, &dados)) return;
  i.curta = true;
  i.volume = dados.dwVolumeSerialNumber;
  i.indice = (static_cast<ULONGLONG>(dados.nFileIndexHigh) << 32) | dados.nFileIndexLow;
}

void CompletarCurta(HANDLE h, Identidade& i) {
  IdentidadeCurta(h, i);
  if (i.curta) return;
  HANDLE atributos = ::ReOpenFile(h, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
  if (atributos != INVALID_HANDLE_VALUE) {
    IdentidadeCurta(atributos, i);
    ::CloseHandle(atributos);
  }
}

// The share modes among the program's own handles. Between two opens by
// path the system keeps them; a standard stream was opened by the parent,
// with an access and a share mode the program does not choose, so every
// file on disk the program holds is listed here, and a second one of the
// same file as a stream conflicts as the share modes say: a reader shares
// with readers only. Against a standard stream a file whose identity cannot
// be told from the stream's conflicts too: refusing is safe, taking the
// stream's file for another would let the result empty its input. Between
// files opened by path the system's own share modes decide: no identity is
// asked for them.
//
// An identity is asked when a comparison first needs it, the long form
// first and the short one only where the long forms do not decide: under
// Wine each form is several requests to the server and to the mount
// manager, and a restore pass holds two files per entry.
struct Retido {
  HANDLE h;
  bool escrita;
  bool fluxo;
  Identidade identidade{};
  bool longaPedida = false;
  bool curtaPedida = false;
};
std::mutex gMutexRetidos;
std::vector<Retido> gRetidos;

void PedirLonga(Retido& r) {
  if (r.longaPedida) return;
  r.identidade.longa = ::GetFileInformationByHandleEx(r.h, FileIdInfo, &r.identidade.id, sizeof r.identidade.id) != 0;
  r.longaPedida = true;
}

void PedirCurta(Retido& r) {
  if (r.curtaPedida) return;
  CompletarCurta(r.h, r.identidade);
  r.curtaPedida = true;
}

// Comparar over both forms, each asked only when it is needed. Under
// gMutexRetidos.
Comparacao CompararRetidos(Retido& a, Retido& b) {
  PedirLonga(a);
  PedirLonga(b);
  const Comparacao c = Comparar(a.identidade, b.identidade);
  if (c != Comparacao::Incerto || (a.curtaPedida && b.curtaPedida)) return c;
  PedirCurta(a);
  PedirCurta(b);
  return Comparar(a.identidade, b.identidade);
}

// False, with nothing listed, when the program already holds the file in a
// way that `escrita` conflicts with; `fluxo`: `h` is a standard stream.
bool Reter(HANDLE h, bool escrita, bool fluxo) {
  Retido novo{h, escrita, fluxo};
  const std::lock_guard trava(gMutexRetidos);
  for (Retido& r : gRetidos) {
    if ((!escrita && !r.escrita) || (!fluxo && !r.fluxo)) continue;
    const Comparacao c = CompararRetidos(r, novo);
    if (c == Comparacao::Mesmo || c == Comparacao::Incerto) return false;
  }
  gRetidos.push_back(novo);
  return true;
}

void Liberar(HANDLE h) {
  const std::lock_guard trava(gMutexRetidos);
  std::erase_if(gRetidos, [h](const Retido& r) { return r.h == h; });
}

}  // namespace

std::optional<NomeNativo> NomeDoCaminho(std::u16string_view caminho) {
  if (caminho.find(u'\0') != std::u16string_view::npos) return std::nullopt;
  return std::wstring(caminho.begin(), caminho.end());
}

bool ExisteArquivo(std::u16string_view caminho) {
  std::optional<NomeNativo> nome = NomeDoCaminho(caminho);
  if (caminho.empty() || !nome) return false;
  // Attributes only: no share mode of another program stands against it, so
  // a file in use exists. Links are followed.
  HANDLE h = ::CreateFileW(SemLimite(*nome).c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION dados{};
  const bool ok = ::GetFileInformationByHandle(h, &dados) != 0;
  ::CloseHandle(h);
  return ok && (dados.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void ArquivoAberto::FecharEmSilencio(Identificador fd) noexcept {
  Liberar(H(fd));
  Sistema().CloseHandle(H(fd));
}

std::size_t LerDoDescritor(Identificador fd, char* destino, std::size_t tamanho) {
  const DWORD pedido = static_cast<DWORD>(std::min<std::size_t>(tamanho, 1u << 30));
  DWORD erro = 0;
  const std::size_t lidos = LerAteHaverBytes(
      [&] {
        LeituraCrua r;
        r.ok = Sistema().ReadFile(H(fd), destino, pedido, &r.lidos, nullptr) != 0;
        if (!r.ok) r.erro = ::GetLastError();
        return r;
      },
      [&] { return EstadoDoCanoDe(H(fd)); }, [](DWORD ms) { ::Sleep(ms); }, erro);
  if (erro != 0) LancarErroES(static_cast<int>(erro));
  return lidos;
}

void EscreverNoDescritor(Identificador fd, const char* origem, std::size_t tamanho) {
  while (tamanho > 0) {
    const DWORD pedido = static_cast<DWORD>(std::min<std::size_t>(tamanho, 1u << 30));
    DWORD escritos = 0;
    if (!Sistema().WriteFile(H(fd), origem, pedido, &escritos, nullptr)) LancarUltimoErro();
    if (escritos == 0) LancarErroES(kErroDiscoCheio);
    origem += escritos;
    tamanho -= escritos;
  }
}

void ArquivoAberto::Fechar() {
  const Identificador fd = Soltar();
  if (fd == kSemIdentificador) return;
  Liberar(H(fd));
  if (!Sistema().CloseHandle(H(fd))) LancarUltimoErro();
}

FluxosPadrao PrepararFluxosPadrao() {
  // A handle that is missing, or of no file type, is no stream.
  return {FluxoPresente(::GetStdHandle(STD_INPUT_HANDLE)), FluxoPresente(::GetStdHandle(STD_OUTPUT_HANDLE))};
}

Identificador EntradaPadrao() { return I(::GetStdHandle(STD_INPUT_HANDLE)); }
Identificador SaidaPadrao() { return I(::GetStdHandle(STD_OUTPUT_HANDLE)); }

std::u16string_view SeparadoresDePasta() { return u"/\\"; }

void TravarFluxo(Identificador fd, bool escrita) {
  // Only a file on disk can be the program's other file; a second handle
  // of a share mode of the program's own is no way to hold it, for the
  // parent's handle already has an access (writing, for an output) that
  // such a share mode refuses.
  if (::GetFileType(H(fd)) != FILE_TYPE_DISK) return;
  if (!Reter(H(fd), escrita, true)) LancarErroES(kErroCompartilhamento);
}

void LiberarFluxo(Identificador fd) { Liberar(H(fd)); }

std::int64_t PosicaoParaCortar(Identificador fd) {
  if (::GetFileType(H(fd)) != FILE_TYPE_DISK) return -1;
  LARGE_INTEGER posicao{};
  if (!::SetFilePointerEx(H(fd), LARGE_INTEGER{}, &posicao, FILE_CURRENT)) return -1;
  return posicao.QuadPart;
}

std::int64_t TamanhoAgora(Identificador fd) {
  LARGE_INTEGER tamanho{};
  if (::GetFileType(H(fd)) != FILE_TYPE_DISK || !::GetFileSizeEx(H(fd), &tamanho)) return -1;
  return tamanho.QuadPart;
}

void CortarEm(Identificador fd, std::int64_t posicao) {
  LARGE_INTEGER alvo{};
  alvo.QuadPart = posicao;
  if (!::SetFilePointerEx(H(fd), alvo, nullptr, FILE_BEGIN) || !Sistema().SetEndOfFile(H(fd))) LancarUltimoErro();
}

ArquivoAberto AbrirParaLeitura(const NomeNativo& caminho, Espera) {
  HANDLE h = Sistema().CreateFileW(C(caminho), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) LancarUltimoErro();
  ArquivoAberto arquivo(I(h));
  if (::GetFileType(h) == FILE_TYPE_DISK && !Reter(h, false, false)) LancarErroES(kErroCompartilhamento);
  return arquivo;
}

ArquivoAberto CriarParaEscrita(const NomeNativo& caminho, Espera) {
  // Opened without emptying it, so that a file the program already holds
  // (a standard input redirected from it) is found before it is touched;
  // then emptied as CREATE_ALWAYS would have, with its refusals.
  HANDLE h = Sistema().CreateFileW(C(caminho), GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) LancarUltimoErro();
  const bool existia = ::GetLastError() == ERROR_ALREADY_EXISTS;
  ArquivoAberto arquivo(I(h));
  if (::GetFileType(h) != FILE_TYPE_DISK) return arquivo;
  if (existia) {
    // CREATE_ALWAYS with FILE_ATTRIBUTE_NORMAL refuses a hidden or system file.
    FILE_BASIC_INFO basico{};
    if (!::GetFileInformationByHandleEx(h, FileBasicInfo, &basico, sizeof basico)) LancarUltimoErro();
    if ((basico.FileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0)
      LancarErroES(kErroAcessoNegado);
  }
  if (!Reter(h, true, false)) LancarErroES(kErroCompartilhamento);
  if (existia) {
    // A file that is already empty is left as it is.
    LARGE_INTEGER tamanho{};
    if (!::GetFileSizeEx(h, &tamanho)) LancarUltimoErro();
    if (tamanho.QuadPart != 0 && !Sistema().SetEndOfFile(h)) LancarUltimoErro();
  }
  return arquivo;
}

}  // namespace drelvano
