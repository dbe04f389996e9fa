#include "untDescriptografar.h"

#include "Controles.h"
#include "Formulario.h"

#include <commctrl.h>

namespace drelvano {

namespace {

// Along the client area's lower edge, in the room below the buttons, as
// wide as the row of buttons: no control moves for it, and it is made only
// while a command shows progress, so the idle window is as it always was.
constexpr int kEsquerdaDaBarra = 5;
constexpr int kTopoDaBarra = 112;
constexpr int kLarguraDaBarra = 579;
constexpr int kAlturaDaBarra = 14;
// Past the layout table's ids, so that no command answers it.
constexpr int kIdDaBarra = 100 + static_cast<int>(formulario::kControles.size());
constexpr wchar_t kNomeDaBarra[] = L"Progresso";

const wchar_t* Largo(const std::u16string& texto) { return reinterpret_cast<const wchar_t*>(texto.c_str()); }

// The bar's accessible object: named "Progresso" (a bar has no label of its
// own), its description what is done so far ("3 de 8 arquivos"), kept in its
// window text, which a bar does not paint; its value is the system's.
LRESULT CALLBACK ProcedimentoDaBarra(HWND barra, UINT mensagem, WPARAM w, LPARAM l, UINT_PTR id, DWORD_PTR) {
  if (mensagem == WM_NCDESTROY) ::RemoveWindowSubclass(barra, ProcedimentoDaBarra, id);
  if (mensagem == WM_GETOBJECT) {
    LRESULT resultado = 0;
    if (ResponderObjetoAcessivel(barra, w, l, {.nome = kNomeDaBarra, .descricaoNoTexto = true}, resultado))
      return resultado;
  }
  return ::DefSubclassProc(barra, mensagem, w, l);
}

HWND RaizDe(HWND janela) {
  // The window that has the taskbar button: the application's, which owns
  // this one, or this one when it has no owner.
  while (HWND dono = ::GetWindow(janela, GW_OWNER)) janela = dono;
  return janela;
}

}  // namespace

void TForm1::MostrarProgresso(const Progresso& p) {
  if (!Handle) return;
  if (TForm1::Texto(Handle) != p.titulo) ::SetWindowTextW(Handle, Largo(p.titulo));
  if (!p.visivel) {
    if (barra_) ::DestroyWindow(barra_);
    barra_ = nullptr;
  } else {
    const bool atividade = p.percentual < 0;
    if (!barra_) {
      barra_ = ::CreateWindowExW(0, PROGRESS_CLASSW, Largo(p.descricao), WS_CHILD | (atividade ? PBS_MARQUEE : 0),
                                 kEsquerdaDaBarra, kTopoDaBarra, kLarguraDaBarra, kAlturaDaBarra, Handle,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdDaBarra)), Instancia(), nullptr);
      if (barra_) {
        ::SetWindowSubclass(barra_, ProcedimentoDaBarra, 0, 0);
        ::SendMessageW(barra_, PBM_SETRANGE32, 0, 100);
        if (atividade) ::SendMessageW(barra_, PBM_SETMARQUEE, TRUE, 0);
        else ::SendMessageW(barra_, PBM_SETPOS, static_cast<WPARAM>(p.percentual), 0);
        ::ShowWindow(barra_, SW_SHOWNA);
      }
    } else {
      const LONG estilo = ::GetWindowLongW(barra_, GWL_STYLE);
      if (((estilo & PBS_MARQUEE) != 0) != atividade) {
        if (!atividade) ::SendMessageW(barra_, PBM_SETMARQUEE, FALSE, 0);
        ::SetWindowLongW(barra_, GWL_STYLE, atividade ? estilo | PBS_MARQUEE : estilo & ~PBS_MARQUEE);
        if (atividade) ::SendMessageW(barra_, PBM_SETMARQUEE, TRUE, 0);
      }
      if (!atividade && p.percentual != progresso_.percentual)
        ::SendMessageW(barra_, PBM_SETPOS, static_cast<WPARAM>(p.percentual), 0);
      if (p.descricao != progresso_.descricao) ::SetWindowTextW(barra_, Largo(p.descricao));
    }
  }
  barraDeTarefas_.Mostrar(RaizDe(Handle), p.visivel, p.percentual);
  progresso_ = p;
}

}  // namespace drelvano
