// odAbrir, answered by a second thread the way a person would: the name
// typed into the focused file name box, then "Open" or "Cancel".

#include "Esperar.h"
#include "Janela.h"

#include <optional>
#include <thread>

namespace drelvano::teste {
namespace {

struct Resposta {
  // What to type; nothing to cancel.
  std::optional<std::wstring> nome;
  // Seen in the dialog.
  std::wstring titulo;
  std::wstring nomeInicial;
  bool abriu = false;
};


// Answers the next dialog of this process from another thread, once it has
// put the focus in its file name box.
void Responder(DWORD linha, Resposta& resposta) {
  HWND dialogo = nullptr;
  HWND nome = nullptr;
  const bool aberto = Esperar([&] {
    dialogo = DialogoVisivelDoProcesso();
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!dialogo || !::GetGUIThreadInfo(linha, &info) || !info.hwndFocus) return false;
    wchar_t classe[16] = {};
    ::GetClassNameW(info.hwndFocus, classe, 16);
    if (std::wstring_view(classe) != L"Edit") return false;
    nome = info.hwndFocus;
    return true;
  });
  if (!aberto) return;
  resposta.abriu = true;
  wchar_t texto[1024] = {};
  ::SendMessageW(dialogo, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(texto));
  resposta.titulo = texto;
  ::SendMessageW(nome, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(texto));
  resposta.nomeInicial = texto;
  if (resposta.nome) {
    ::SendMessageW(nome, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(resposta.nome->c_str()));
    if (HWND abrir = ::GetDlgItem(dialogo, IDOK)) ::PostMessageW(abrir, BM_CLICK, 0, 0);
    else ::PostMessageW(dialogo, WM_COMMAND, IDOK, 0);
  } else {
    ::PostMessageW(dialogo, WM_COMMAND, IDCANCEL, 0);
  }
}

class DialogoWin32 : public JanelaTeste {
 protected:
  Resposta Usar(HWND botao, std::optional<std::wstring> nome) {
    Resposta resposta{std::move(nome), {}, {}, false};
    std::thread ajudante(Responder, ::GetCurrentThreadId(), std::ref(resposta));
    ::SendMessageW(botao, BM_CLICK, 0, 0);
    Processar();
    ajudante.join();
    return resposta;
  }
};

TEST_F(DialogoWin32, NomeEscolhidoLembradoEntreOsDoisBotoesECancelarNaoMudaNada) {
  // A file that does not exist yet, as a result file is named.
  const std::wstring novo = (pasta_ / "novo.txt").wstring();
  Resposta r = Usar(janela.SpeedButton1, novo);
  ASSERT_TRUE(r.abriu);
  EXPECT_EQ(r.titulo, L"Abrir arquivo...");
  EXPECT_EQ(r.nomeInicial, L"");
  EXPECT_EQ(TForm1::Texto(janela.edOriginal), (pasta_ / "novo.txt").u16string());
  EXPECT_TRUE(caixas.empty());

  // The other button starts from that name; cancelling keeps the field.
  ::SetWindowTextW(janela.edDescript, L"antes");
  r = Usar(janela.SpeedButton2, std::nullopt);
  ASSERT_TRUE(r.abriu);
  EXPECT_EQ(r.nomeInicial, novo);
  EXPECT_EQ(TForm1::Texto(janela.edDescript), u"antes");

  // A bare name is given back as a full path, in whatever folder the dialog
  // shows (its own choice).
  r = Usar(janela.SpeedButton2, L"outro-que-nao-existe.txt");
  ASSERT_TRUE(r.abriu);
  const std::filesystem::path escolhido(TForm1::Texto(janela.edDescript));
  EXPECT_TRUE(escolhido.is_absolute()) << escolhido;
  EXPECT_EQ(escolhido.filename(), L"outro-que-nao-existe.txt");
  EXPECT_EQ(TForm1::Texto(janela.edOriginal), (pasta_ / "novo.txt").u16string());
}

}  // namespace
}  // namespace drelvano::teste
