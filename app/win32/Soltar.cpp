#include "untDescriptografar.h"

#include "Soltura.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace drelvano {

void TForm1::ReceberArquivos(HWND campo, HDROP arquivos) {
  // The shared rule (Soltura.h): its path replaces the field's text. Not
  // while a box or odAbrir is open over the window: a drop is posted, and
  // their loops would deliver it under the command.
  const UINT quantos = ::IsWindowEnabled(Handle) ? ::DragQueryFileW(arquivos, 0xFFFFFFFF, nullptr, 0) : 0;
  std::vector<std::optional<std::u16string>> itens;
  for (UINT i = 0; i < quantos; ++i) {
    const UINT tamanho = ::DragQueryFileW(arquivos, i, nullptr, 0);
    std::u16string caminho(static_cast<std::size_t>(tamanho) + 1, u'\0');
    caminho.resize(::DragQueryFileW(arquivos, i, reinterpret_cast<wchar_t*>(caminho.data()), tamanho + 1));
    itens.push_back(std::move(caminho));
  }
  const std::optional<std::u16string> caminho = CaminhoSolto(itens, [](const std::u16string& c) {
    const DWORD atributos = ::GetFileAttributesW(reinterpret_cast<const wchar_t*>(c.c_str()));
    return atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY);
  });
  if (caminho) ::SetWindowTextW(campo, reinterpret_cast<const wchar_t*>(caminho->c_str()));
  // The receiver frees what the system allocated for the drop.
  ::DragFinish(arquivos);
}

}  // namespace drelvano
