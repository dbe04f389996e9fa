// The wait cursor of the file commands: on while a command runs, whatever a
// move of the mouse over a control asks meanwhile, off at each box and the
// error report, and at the end the cursor of what lies under the pointer.
// The command runs on a thread of its own; the cursor is the window's
// thread's, so that is where it is looked at.

#include "Janela.h"

#include "Cifra.h"

#include <functional>
#include <memory>

namespace drelvano::teste {
namespace {

// The page of the text files, telling the test each time a command opens a
// file through it: a moment inside the command.
class PaginaObservada final : public ConversorDePagina {
 public:
  PaginaObservada(std::shared_ptr<ConversorDePagina> pagina, std::function<void()> aoAbrir)
      : ConversorDePagina(pagina->Numero()), pagina_(std::move(pagina)), aoAbrir_(std::move(aoAbrir)) {}
  std::unique_ptr<LeitorDePagina> NovoLeitor() override {
    aoAbrir_();
    return pagina_->NovoLeitor();
  }
  std::unique_ptr<EscritorDePagina> NovoEscritor() override {
    aoAbrir_();
    return pagina_->NovoEscritor();
  }

 private:
  std::shared_ptr<ConversorDePagina> pagina_;
  std::function<void()> aoAbrir_;
};

HCURSOR Cursor(const wchar_t* nome) { return ::LoadCursorW(nullptr, nome); }

POINT Centro(HWND controle) {
  RECT r;
  ::GetWindowRect(controle, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class EsperaWin32 : public JanelaTeste {
 protected:
  void SetUp() override {
    JanelaTeste::SetUp();
    janela.Ambiente = AmbienteDeTexto(
        std::make_shared<PaginaObservada>(CriarConversor(65001), [this] { naLinha.Executar([this] { NoComando(); }); }),
        FluxosPadrao{});
    Caixas::Gravar(&caixas, [this](const Caixas::Caixa&) { cursoresNasCaixas.push_back(::GetCursor()); });
  }

  // Inside the command: the wait cursor, and a move of the mouse over any
  // control (its WM_SETCURSOR, as the system sends it) keeps it.
  void NoComando() {
    ++aberturas;
    if (::GetCursor() != Cursor(IDC_WAIT)) ++semEspera;
    for (HWND c : {janela.edOriginal, janela.Button4, janela.SpeedButton1, janela.Label1, janela.Bevel1,
                   janela.Handle}) {
      ::SendMessageW(c, WM_SETCURSOR, reinterpret_cast<WPARAM>(c), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
      if (::GetCursor() != Cursor(IDC_WAIT)) ++semEspera;
    }
  }

  NaLinhaDaJanela naLinha;
  int aberturas = 0;
  int semEspera = 0;
  std::vector<HCURSOR> cursoresNasCaixas;
};

TEST_F(EsperaWin32, CursorDeEsperaDuranteOComandoForaNasCaixasEDepoisODoQueEstaSobOPonteiro) {
  Gravar(pasta_ / "original.txt", "linha\r\n");
  Gravar(pasta_ / "auditoria.txt", Utf8DeUtf16(CriptografarTexto(u"00000100", u"8102733591026380")) + "\r\n");
  const struct {
    const char* caso;
    HWND botao;
    std::filesystem::path original, resultado;
    HWND sobOPonteiro;
    const wchar_t* cursorDepois;
    Caixas::Icone icone;
  } casos[] = {
      {"Criptografar", janela.Button4, pasta_ / "original.txt", pasta_ / "cifrado.txt", janela.edOriginal, IDC_IBEAM,
       Caixas::Icone::Nenhum},
      {"Descriptografar", janela.Button1, pasta_ / "cifrado.txt", pasta_ / "decifrado.txt", janela.Button5,
       IDC_ARROW, Caixas::Icone::Nenhum},
      {"Valor Auditoria", janela.Button5, pasta_ / "auditoria.txt", {}, janela.edDescript, IDC_IBEAM,
       Caixas::Icone::Informacao},
      // The result cannot be made: the error report.
      {"relatorio de erro", janela.Button4, pasta_ / "original.txt", {}, janela.Handle, IDC_ARROW,
       Caixas::Icone::Erro},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    caixas.clear();
    cursoresNasCaixas.clear();
    aberturas = semEspera = 0;
    // Over the window, away from any control where it is the window itself.
    POINT ponto = Centro(c.sobOPonteiro);
    if (c.sobOPonteiro == janela.Handle) {
      RECT r;
      ::GetWindowRect(janela.edDescript, &r);
      ponto = {r.left + 20, r.bottom + 5};
    }
    ASSERT_TRUE(::SetCursorPos(ponto.x, ponto.y));
    Processar();
    ASSERT_EQ(::WindowFromPoint(ponto), c.sobOPonteiro);
    Clicar(c.botao, c.original, c.resultado);
    ASSERT_EQ(caixas.size(), 1u);
    EXPECT_EQ(caixas[0].icone, c.icone);
    EXPECT_GT(aberturas, 0);
    EXPECT_EQ(semEspera, 0);
    ASSERT_EQ(cursoresNasCaixas.size(), 1u);
    EXPECT_NE(cursoresNasCaixas[0], Cursor(IDC_WAIT));
    EXPECT_EQ(::GetCursor(), Cursor(c.cursorDepois));
  }
}

}  // namespace
}  // namespace drelvano::teste
