#include "Subclasses.h"

#include "untDescriptografar.h"

#include <commctrl.h>

namespace drelvano {

// A label whose text draws `sobra` pixels past its measure: painted as the
// system paints SS_RIGHT, in the window's colours, with the text's measured
// end that far in from the right edge, so that its ink ends there instead of
// being cut off (the system aligns the measure to the edge and clips).
LRESULT CALLBACK PintarRotulo(HWND rotulo, UINT mensagem, WPARAM w, LPARAM l, UINT_PTR id, DWORD_PTR sobra) {
  switch (mensagem) {
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(rotulo, PintarRotulo, id);
      break;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
      PAINTSTRUCT pintura{};
      HDC dc = mensagem == WM_PAINT ? ::BeginPaint(rotulo, &pintura) : reinterpret_cast<HDC>(w);
      RECT area;
      ::GetClientRect(rotulo, &area);
      auto fundo = reinterpret_cast<HBRUSH>(
          ::SendMessageW(::GetParent(rotulo), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(rotulo)));
      ::FillRect(dc, &area, fundo ? fundo : ::GetSysColorBrush(COLOR_BTNFACE));
      HGDIOBJ antiga = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(rotulo, WM_GETFONT, 0, 0)));
      const std::u16string texto = TForm1::Texto(rotulo);
      area.right -= static_cast<LONG>(sobra);
      ::DrawTextW(dc, reinterpret_cast<const wchar_t*>(texto.c_str()), static_cast<int>(texto.size()), &area,
                  DT_RIGHT | DT_EXPANDTABS | DT_WORDBREAK | DT_NOCLIP);
      ::SelectObject(dc, antiga);
      if (mensagem == WM_PAINT) ::EndPaint(rotulo, &pintura);
      return 0;
    }
    default:
      break;
  }
  return ::DefSubclassProc(rotulo, mensagem, w, l);
}

// The fields and buttons: each tells the window when it gets the focus,
// whichever way it came (Tab, a click, SetFocus, the activation's return).
LRESULT CALLBACK TForm1::ProcedimentoDoControle(HWND controle, UINT mensagem, WPARAM w, LPARAM l, UINT_PTR,
                                                DWORD_PTR form) {
  if (mensagem == WM_NCDESTROY) ::RemoveWindowSubclass(controle, ProcedimentoDoControle, 0);
  auto* janela = reinterpret_cast<TForm1*>(form);
  // While a command runs, the wait cursor over every control, whatever its
  // class would set.
  if (mensagem == WM_SETCURSOR && janela->espera_) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    return TRUE;
  }
  if (mensagem == WM_DROPFILES && (controle == janela->edOriginal || controle == janela->edDescript)) {
    janela->ReceberArquivos(controle, reinterpret_cast<HDROP>(w));
    return 0;
  }
  const LRESULT resultado = ::DefSubclassProc(controle, mensagem, w, l);
  if (mensagem == WM_SETFOCUS) janela->AcertarBotaoPadrao();
  return resultado;
}

}  // namespace drelvano
