#include "DialogoAbrir.h"

#include "Aplicativo.h"
#include "Formulario.h"

#include <shobjidl.h>

#include <cstdio>
#include <stdexcept>

namespace drelvano {

namespace {

// Releases a COM interface at the end of its scope.
template <class T>
struct Com {
  T* p = nullptr;
  ~Com() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
};

void Verificar(HRESULT resultado, const char* passo) {
  if (SUCCEEDED(resultado)) return;
  char texto[120];
  std::snprintf(texto, sizeof texto, "Não foi possível abrir o diálogo de arquivos (%s, 0x%08lX)", passo,
                static_cast<unsigned long>(resultado));
  throw std::runtime_error(texto);
}

}  // namespace

bool DialogoAbrir::Executar(HWND dono) {
  PrepararCom();
  Com<IFileOpenDialog> dialogo;
  Verificar(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                               reinterpret_cast<void**>(&dialogo.p)),
            "CoCreateInstance");
  // No option at all: a name that does not exist yet is accepted (the
  // result file), and the current folder may change.
  Verificar(dialogo->SetOptions(0), "SetOptions");
  const std::wstring titulo = Largo(formulario::kTituloDoDialogo);
  Verificar(dialogo->SetTitle(titulo.c_str()), "SetTitle");
  const std::wstring tipo = Largo(formulario::kNomeDoTipo);
  const std::wstring mascara = Largo(formulario::kMascaraDoTipo);
  const COMDLG_FILTERSPEC tipos[] = {{tipo.c_str(), mascara.c_str()}};
  Verificar(dialogo->SetFileTypes(1, tipos), "SetFileTypes");
  Verificar(dialogo->SetFileTypeIndex(1), "SetFileTypeIndex");
  const std::wstring nome = Largo(nomeDoArquivo_);
  Verificar(dialogo->SetFileName(nome.c_str()), "SetFileName");

  const HRESULT mostrado = dialogo->Show(dono);
  if (mostrado == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return false;
  Verificar(mostrado, "Show");

  Com<IShellItem> item;
  Verificar(dialogo->GetResult(&item.p), "GetResult");
  PWSTR caminho = nullptr;
  // An item outside the file system has no path: as if cancelled.
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &caminho)) || !caminho) return false;
  const std::wstring_view escolhido(caminho);
  nomeDoArquivo_.assign(escolhido.begin(), escolhido.end());
  ::CoTaskMemFree(caminho);
  return true;
}

}  // namespace drelvano
