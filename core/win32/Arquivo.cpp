// The file layer on Windows: CreateFileW with the share modes of the
// program, ReadFile, WriteFile and CloseHandle. GetLastError() is the I/O
// code as it stands; names stay UTF-16 all the way to the call.

#include "Arquivo.h"

#include <windows.h>

#include <algorithm>

namespace drelvano {
namespace {

HANDLE H(Identificador i) { return reinterpret_cast<HANDLE>(i); }
Identificador I(HANDLE h) { return reinterpret_cast<Identificador>(h); }

int UltimoErro() {
  const DWORD erro = ::GetLastError();
  return erro != 0 ? static_cast<int>(erro) : 31;  // ERROR_GEN_FAILURE: a failure that named no code
}

[[noreturn]] void LancarUltimoErro() { LancarErroES(UltimoErro()); }

LPCWSTR C(const NomeNativo& nome) { return nome.c_str(); }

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

// A standard stream that is a file on disk is held by a second handle of
// the share mode of a file opened by path; the stream itself is read and
// written through its own handle.
struct FluxoRetido {
  HANDLE fluxo = nullptr;
  HANDLE retido = INVALID_HANDLE_VALUE;
};
FluxoRetido gRetidos[2];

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

void ArquivoAberto::FecharEmSilencio(Identificador fd) noexcept { ::CloseHandle(H(fd)); }

std::size_t LerDoDescritor(Identificador fd, char* destino, std::size_t tamanho) {
  const DWORD pedido = static_cast<DWORD>(std::min<std::size_t>(tamanho, 1u << 30));
  DWORD lidos = 0;
  if (!::ReadFile(H(fd), destino, pedido, &lidos, nullptr)) {
    const DWORD erro = ::GetLastError();
    // The writer of a pipe has closed it: the end of the input.
    if (erro == ERROR_BROKEN_PIPE || erro == ERROR_HANDLE_EOF) return 0;
    LancarUltimoErro();
  }
  return lidos;
}

void EscreverNoDescritor(Identificador fd, const char* origem, std::size_t tamanho) {
  while (tamanho > 0) {
    const DWORD pedido = static_cast<DWORD>(std::min<std::size_t>(tamanho, 1u << 30));
    DWORD escritos = 0;
    if (!::WriteFile(H(fd), origem, pedido, &escritos, nullptr)) LancarUltimoErro();
    if (escritos == 0) LancarErroES(kErroDiscoCheio);
    origem += escritos;
    tamanho -= escritos;
  }
}

void ArquivoAberto::Fechar() {
  const Identificador fd = Soltar();
  if (fd != kSemIdentificador && !::CloseHandle(H(fd))) LancarUltimoErro();
}

FluxosPadrao PrepararFluxosPadrao() {
  // A handle that is missing, or of no file type, is no stream.
  auto presente = [](DWORD qual) {
    HANDLE h = ::GetStdHandle(qual);
    return h != nullptr && h != INVALID_HANDLE_VALUE && ::GetFileType(h) != FILE_TYPE_UNKNOWN;
  };
  return {presente(STD_INPUT_HANDLE), presente(STD_OUTPUT_HANDLE)};
}

Identificador EntradaPadrao() { return I(::GetStdHandle(STD_INPUT_HANDLE)); }
Identificador SaidaPadrao() { return I(::GetStdHandle(STD_OUTPUT_HANDLE)); }

void TravarFluxo(Identificador fd, bool escrita) {
  HANDLE fluxo = H(fd);
  if (::GetFileType(fluxo) != FILE_TYPE_DISK) return;
  // Input and output that are one file meet here: the output's handle
  // cannot share with the input's, held for readers only.
  HANDLE retido = ::ReOpenFile(fluxo, escrita ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ, 0);
  if (retido == INVALID_HANDLE_VALUE) {
    const DWORD erro = ::GetLastError();
    if (erro == ERROR_SHARING_VIOLATION) LancarErroES(kErroCompartilhamento);
    return;  // a file that cannot be opened again is used as it is
  }
  gRetidos[escrita ? 1 : 0] = {fluxo, retido};
}

void LiberarFluxo(Identificador fd) {
  for (FluxoRetido& r : gRetidos) {
    if (r.fluxo != H(fd) || r.retido == INVALID_HANDLE_VALUE) continue;
    ::CloseHandle(r.retido);
    r = FluxoRetido{};
  }
}

std::int64_t PosicaoParaCortar(Identificador fd) {
  if (::GetFileType(H(fd)) != FILE_TYPE_DISK) return -1;
  LARGE_INTEGER posicao{};
  if (!::SetFilePointerEx(H(fd), LARGE_INTEGER{}, &posicao, FILE_CURRENT)) return -1;
  return posicao.QuadPart;
}

void CortarEm(Identificador fd, std::int64_t posicao) {
  LARGE_INTEGER alvo{};
  alvo.QuadPart = posicao;
  if (!::SetFilePointerEx(H(fd), alvo, nullptr, FILE_BEGIN) || !::SetEndOfFile(H(fd))) LancarUltimoErro();
}

ArquivoAberto AbrirParaLeitura(const NomeNativo& caminho) {
  HANDLE h = ::CreateFileW(C(caminho), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  if (h == INVALID_HANDLE_VALUE) LancarUltimoErro();
  return ArquivoAberto(I(h));
}

ArquivoAberto CriarParaEscrita(const NomeNativo& caminho) {
  HANDLE h = ::CreateFileW(C(caminho), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  if (h == INVALID_HANDLE_VALUE) LancarUltimoErro();
  return ArquivoAberto(I(h));
}

}  // namespace drelvano
