// Files dropped on the path fields, as the shell drops them: an HDROP in
// WM_DROPFILES, built here as the system builds it (DROPFILES, wide names,
// a double-NUL list). The receiver frees it.

#include "Janela.h"

#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

namespace drelvano::teste {
namespace {

HGLOBAL Soltura(const std::vector<std::wstring>& nomes) {
  // Each name ends in a NUL and the list in one more (double-NUL), so an
  // empty list is two NULs: Wine's DragQueryFileW reads past a lone one.
  std::wstring lista = nomes.empty() ? std::wstring(1, L'\0') : std::wstring();
  for (const std::wstring& n : nomes) lista += n + L'\0';
  lista += L'\0';
  HGLOBAL memoria = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + lista.size() * sizeof(wchar_t));
  auto* soltura = static_cast<DROPFILES*>(::GlobalLock(memoria));
  soltura->pFiles = sizeof(DROPFILES);
  soltura->fWide = TRUE;
  lista.copy(reinterpret_cast<wchar_t*>(soltura + 1), lista.size());
  ::GlobalUnlock(memoria);
  return memoria;
}

using SoltarWin32 = JanelaTeste;

TEST_F(SoltarWin32, SoOsCamposAceitamArquivos) {
  for (const formulario::Controle& c : formulario::kControles) {
    const bool aceita = ::GetWindowLongW(janela.Controle(c.nome), GWL_EXSTYLE) & WS_EX_ACCEPTFILES;
    EXPECT_EQ(aceita, c.tipo == formulario::Tipo::Campo) << c.nome;
  }
}

TEST_F(SoltarWin32, ArquivoSoltoNumCampoEOSeuCaminhoInteiro) {
  const std::wstring pasta = pasta_.wstring();
  const std::wstring acentuado = pasta + L"\\Relatório de março — 日本 😀.txt";
  const struct {
    const char* caso;
    HWND campo;
    std::vector<std::wstring> nomes;
    std::wstring texto;  // of the field after the drop
  } casos[] = {
      {"um arquivo", janela.edOriginal, {pasta + L"\\a.txt"}, pasta + L"\\a.txt"},
      {"nome fora do ASCII", janela.edDescript, {acentuado}, acentuado},
      {"varios: o primeiro", janela.edOriginal, {pasta + L"\\b.txt", pasta + L"\\c.txt", acentuado},
       pasta + L"\\b.txt"},
      {"uma pasta: recusada", janela.edOriginal, {pasta}, L"antes"},
      {"uma pasta e depois arquivos: o primeiro arquivo", janela.edDescript,
       {pasta, pasta + L"\\a.txt", pasta + L"\\b.txt"}, pasta + L"\\a.txt"},
      {"nenhum arquivo", janela.edOriginal, {}, L"antes"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ::SetWindowTextW(janela.edOriginal, L"antes");
    ::SetWindowTextW(janela.edDescript, L"antes");
    HGLOBAL soltura = Soltura(c.nomes);
    ::SendMessageW(c.campo, WM_DROPFILES, reinterpret_cast<WPARAM>(soltura), 0);
    Processar();
    EXPECT_EQ(TForm1::Texto(c.campo), U16(c.texto.c_str()));
    HWND outro = c.campo == janela.edOriginal ? janela.edDescript : janela.edOriginal;
    EXPECT_EQ(TForm1::Texto(outro), u"antes");
    // Freed by the window (DragFinish), refused or not.
    EXPECT_EQ(::GlobalSize(soltura), 0u);
  }
  EXPECT_TRUE(caixas.empty());
}

TEST_F(SoltarWin32, NadaMudaComACaixaDeUmComandoAberta) {
  // A box's own loop delivers a posted drop to the disabled window: the
  // fields keep the texts the command started with.
  ::SetWindowTextW(janela.edOriginal, L"antes");
  ::EnableWindow(janela.Handle, FALSE);
  HGLOBAL soltura = Soltura({pasta_.wstring() + L"\\a.txt"});
  ::PostMessageW(janela.edOriginal, WM_DROPFILES, reinterpret_cast<WPARAM>(soltura), 0);
  Processar();
  ::EnableWindow(janela.Handle, TRUE);
  EXPECT_EQ(TForm1::Texto(janela.edOriginal), u"antes");
  EXPECT_EQ(::GlobalSize(soltura), 0u);
}

}  // namespace
}  // namespace drelvano::teste
