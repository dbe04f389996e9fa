#include "untDescriptografar.h"

#include "Formulario.h"

namespace drelvano {

bool TForm1::TratarMensagem(MSG& mensagem) {
  if (!Handle) return false;
  // A held Enter or Space presses a button once. Enter presses on its key
  // going down (the dialog handling, through DM_GETDEFID) and Space on its
  // release after a press, and a held key sends a press again and again: the
  // repeats (the key was already down, bit 30) closed each notice and then
  // pressed the button anew. They are dropped on a button; a field still
  // takes them.
  if (mensagem.message == WM_KEYDOWN && (mensagem.lParam & (LPARAM{1} << 30)) &&
      (mensagem.wParam == VK_RETURN || mensagem.wParam == VK_SPACE) && EhBotao(mensagem.hwnd))
    return true;
  return ::IsDialogMessageW(Handle, &mensagem);
}

void TForm1::AcertarBotaoPadrao() {
  // The window is no dialog: the dialog handling moves the default frame
  // along Tab only, and a click or SetFocus left it on a button that had
  // lost the focus. Only the focused button has it, none while a field has
  // the focus, as Enter presses that button and nothing else (DM_GETDEFID).
  HWND foco = ::GetFocus();
  for (const formulario::Controle& c : formulario::kControles) {
    if (c.tipo != formulario::Tipo::Botao) continue;
    HWND botao = Controle(c.nome);
    const LONG estilo = ::GetWindowLongW(botao, GWL_STYLE);
    const LONG tipo = botao == foco ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    // The message takes every style of the button, not its kind alone.
    if ((estilo & BS_TYPEMASK) != tipo)
      ::SendMessageW(botao, BM_SETSTYLE, static_cast<WPARAM>((estilo & 0xFFFF & ~BS_TYPEMASK) | tipo), TRUE);
  }
}

void TForm1::TrazerCaixaParaAFrente() {
  // The application's window, whose last active popup the system keeps;
  // the window itself when it has no owner. (GA_ROOTOWNER would stop here:
  // it follows GetParent, which names the owner of pop-ups only.)
  HWND raiz = Handle;
  while (HWND dono = ::GetWindow(raiz, GW_OWNER)) raiz = dono;
  if (::IsIconic(raiz)) ::ShowWindow(raiz, SW_RESTORE);
  auto sobreAJanela = [this](HWND janela) {
    if (!janela || janela == Handle || !::IsWindowVisible(janela) || !::IsWindowEnabled(janela)) return false;
    while ((janela = ::GetWindow(janela, GW_OWNER)) != nullptr)
      if (janela == Handle) return true;
    return false;
  };
  HWND caixa = ::GetLastActivePopup(raiz);
  if (!sobreAJanela(caixa)) {
    // A box that was never active: the enabled one among this thread's.
    struct Busca {
      const decltype(sobreAJanela)& sobreAJanela;
      HWND achada;
    } busca{sobreAJanela, nullptr};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND janela, LPARAM l) -> BOOL {
          auto* b = reinterpret_cast<Busca*>(l);
          if (!b->sobreAJanela(janela)) return TRUE;
          b->achada = janela;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&busca));
    caixa = busca.achada;
  }
  if (caixa) ::SetForegroundWindow(caixa);
}

}  // namespace drelvano
