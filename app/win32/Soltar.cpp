#include "untDescriptografar.h"

namespace drelvano {

void TForm1::ReceberArquivos(HWND campo, HDROP arquivos) {
  // As a choice confirmed in odAbrir: the full path of the first dropped
  // file that is not a folder (a folder is no file to name) replaces the
  // field's text. Not while a box or odAbrir is open over the window: a
  // drop is posted, and their loops would deliver it under the command.
  const UINT quantos = ::IsWindowEnabled(Handle) ? ::DragQueryFileW(arquivos, 0xFFFFFFFF, nullptr, 0) : 0;
  for (UINT i = 0; i < quantos; ++i) {
    const UINT tamanho = ::DragQueryFileW(arquivos, i, nullptr, 0);
    std::wstring caminho(static_cast<std::size_t>(tamanho) + 1, L'\0');
    caminho.resize(::DragQueryFileW(arquivos, i, caminho.data(), tamanho + 1));
    if (caminho.empty()) continue;
    const DWORD atributos = ::GetFileAttributesW(caminho.c_str());
    if (atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY)) continue;
    ::SetWindowTextW(campo, caminho.c_str());
    break;
  }
  // The receiver frees what the system allocated for the drop.
  ::DragFinish(arquivos);
}

}  // namespace drelvano
