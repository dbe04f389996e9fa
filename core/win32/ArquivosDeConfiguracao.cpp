// The settings files on Windows: the roaming application data and a small
// file read through a handle that lets others write it.

#include "ArquivosDeConfiguracao.h"

#include "AberturaDeArquivo.h"
#include "EInOutError.h"
#include "ErrosDoSistema.h"
#include "FluxosETravas.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace drelvano {

std::filesystem::path PastaDeConfiguracaoDoUsuario() {
  PWSTR caminho = nullptr;
  std::filesystem::path pasta;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &caminho)) && caminho)
    pasta = std::filesystem::path(caminho);
  ::CoTaskMemFree(caminho);
  return pasta;
}

ArquivoPequeno LerArquivoPequeno(const std::filesystem::path& caminho, std::size_t maximo) {
  ArquivoPequeno arquivo;
  // Others may keep writing it: an editor that holds the file open stops
  // nothing.
  const ArquivoAberto dono(reinterpret_cast<Identificador>(::CreateFileW(
      caminho.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
      FILE_ATTRIBUTE_NORMAL, nullptr)));
  const HANDLE h = reinterpret_cast<HANDLE>(dono.Descritor());
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD erro = ::GetLastError();
    if (erro == ERROR_FILE_NOT_FOUND || erro == ERROR_PATH_NOT_FOUND) return arquivo;
    arquivo.existe = true;
    const DWORD atributos = ::GetFileAttributesW(caminho.c_str());
    if (atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY) != 0)
      arquivo.motivo = "é uma pasta";
    else
      arquivo.motivo = MotivoDoErroDoSistema(static_cast<int>(erro));
    return arquivo;
  }
  arquivo.existe = true;
  const DWORD tipo = ::GetFileType(h);
  if (tipo != FILE_TYPE_DISK && tipo != FILE_TYPE_PIPE) {
    arquivo.motivo = "não é um arquivo comum";
    return arquivo;
  }
  char bloco[8192];
  for (;;) {
    std::size_t n = 0;
    try {
      n = LerDoDescritor(dono.Descritor(), bloco, sizeof bloco);
    } catch (const EInOutError& erro) {
      arquivo.motivo = MotivoDoErroDoSistema(erro.ErrorCode);
      return arquivo;
    }
    if (n == 0) break;
    arquivo.bytes.append(bloco, n);
    if (arquivo.bytes.size() > maximo) {
      arquivo.motivo = "é grande demais para um arquivo de configuração";
      return arquivo;
    }
  }
  return arquivo;
}

}  // namespace drelvano
