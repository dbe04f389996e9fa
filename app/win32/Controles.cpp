#include "Controles.h"

#include "Formulario.h"

namespace drelvano {

namespace {

constexpr wchar_t kPropriedadeDaFonte[] = L"DrelvanoFonte";

HINSTANCE Instancia() { return ::GetModuleHandleW(nullptr); }

// The browse buttons: raised, never focused, the folder picture centred with
// its bottom-left colour transparent. A BUTTON control would take the focus
// when clicked.
struct EstadoDoBotaoDePasta {
  bool capturado = false;
  bool afundado = false;
};

HBITMAP FiguraDaPasta() {
  static const HBITMAP figura = static_cast<HBITMAP>(
      ::LoadImageW(Instancia(), L"PASTA", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  return figura;
}

void DesenharBotaoDePasta(HWND botao, HDC dc, bool afundado) {
  RECT area;
  ::GetClientRect(botao, &area);
  ::DrawFrameControl(dc, &area, DFC_BUTTON, DFCS_BUTTONPUSH | (afundado ? DFCS_PUSHED : 0));
  HBITMAP figura = FiguraDaPasta();
  if (!figura) return;
  HDC memoria = ::CreateCompatibleDC(dc);
  HGDIOBJ antiga = ::SelectObject(memoria, figura);
  const int lado = formulario::kLadoDaFigura;
  const COLORREF transparente = ::GetPixel(memoria, 0, lado - 1);
  const int deslocado = afundado ? 1 : 0;
  const int x = (area.right - lado) / 2 + deslocado;
  const int y = (area.bottom - lado) / 2 + deslocado;
  ::GdiTransparentBlt(dc, x, y, lado, lado, memoria, 0, 0, lado, lado, transparente);
  ::SelectObject(memoria, antiga);
  ::DeleteDC(memoria);
}

// The drawn controls keep the window's font as the system's controls do,
// though they write no text with it.
bool TratarFonte(HWND controle, UINT mensagem, WPARAM w, LRESULT& resultado) {
  if (mensagem == WM_SETFONT) {
    ::SetPropW(controle, kPropriedadeDaFonte, reinterpret_cast<HANDLE>(w));
    resultado = 0;
    return true;
  }
  if (mensagem == WM_GETFONT) {
    resultado = reinterpret_cast<LRESULT>(::GetPropW(controle, kPropriedadeDaFonte));
    return true;
  }
  if (mensagem == WM_NCDESTROY) ::RemovePropW(controle, kPropriedadeDaFonte);
  return false;
}

// Bevel1: one etched horizontal line along its top edge, a shadow line over
// a highlight line.
void DesenharChanfro(HWND chanfro, HDC dc) {
  RECT area;
  ::GetClientRect(chanfro, &area);
  RECT sombra{area.left, area.top, area.right, area.top + 1};
  RECT luz{area.left, area.top + 1, area.right, area.top + 2};
  ::FillRect(dc, &sombra, ::GetSysColorBrush(COLOR_BTNSHADOW));
  ::FillRect(dc, &luz, ::GetSysColorBrush(COLOR_BTNHIGHLIGHT));
}

LRESULT CALLBACK ProcedimentoDoChanfro(HWND chanfro, UINT mensagem, WPARAM w, LPARAM l) {
  LRESULT resultado = 0;
  if (TratarFonte(chanfro, mensagem, w, resultado)) return resultado;
  switch (mensagem) {
    case WM_PAINT: {
      PAINTSTRUCT pintura;
      HDC dc = ::BeginPaint(chanfro, &pintura);
      DesenharChanfro(chanfro, dc);
      ::EndPaint(chanfro, &pintura);
      return 0;
    }
    case WM_PRINTCLIENT:
      DesenharChanfro(chanfro, reinterpret_cast<HDC>(w));
      return 0;
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    default:
      break;
  }
  return ::DefWindowProcW(chanfro, mensagem, w, l);
}

LRESULT CALLBACK ProcedimentoDoBotaoDePasta(HWND botao, UINT mensagem, WPARAM w, LPARAM l) {
  LRESULT resultadoDaFonte = 0;
  if (TratarFonte(botao, mensagem, w, resultadoDaFonte)) return resultadoDaFonte;
  auto* estado = reinterpret_cast<EstadoDoBotaoDePasta*>(::GetWindowLongPtrW(botao, GWLP_USERDATA));
  auto clicar = [botao] {
    ::SendMessageW(::GetParent(botao), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(botao), BN_CLICKED),
                   reinterpret_cast<LPARAM>(botao));
  };
  auto dentro = [botao](LPARAM posicao) {
    RECT area;
    ::GetClientRect(botao, &area);
    const POINT p{static_cast<short>(LOWORD(posicao)), static_cast<short>(HIWORD(posicao))};
    return ::PtInRect(&area, p) != FALSE;
  };
  switch (mensagem) {
    case WM_NCCREATE:
      ::SetWindowLongPtrW(botao, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new EstadoDoBotaoDePasta));
      break;
    case WM_NCDESTROY:
      delete estado;
      ::SetWindowLongPtrW(botao, GWLP_USERDATA, 0);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      estado->capturado = estado->afundado = true;
      ::SetCapture(botao);
      ::InvalidateRect(botao, nullptr, FALSE);
      return 0;
    case WM_MOUSEMOVE:
      if (estado->capturado && estado->afundado != dentro(l)) {
        estado->afundado = !estado->afundado;
        ::InvalidateRect(botao, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (estado->capturado) {
        const bool clicado = dentro(l);
        estado->capturado = estado->afundado = false;
        ::ReleaseCapture();
        ::InvalidateRect(botao, nullptr, FALSE);
        if (clicado) clicar();
      }
      return 0;
    case WM_CAPTURECHANGED:
      estado->capturado = estado->afundado = false;
      ::InvalidateRect(botao, nullptr, FALSE);
      return 0;
    case BM_CLICK:
      clicar();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT pintura;
      HDC dc = ::BeginPaint(botao, &pintura);
      DesenharBotaoDePasta(botao, dc, estado && estado->afundado);
      ::EndPaint(botao, &pintura);
      return 0;
    }
    case WM_PRINTCLIENT:
      DesenharBotaoDePasta(botao, reinterpret_cast<HDC>(w), false);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(botao, mensagem, w, l);
}

}  // namespace

void RegistrarControles() {
  static const bool registradas = [] {
    WNDCLASSEXW classe{};
    classe.cbSize = sizeof classe;
    classe.hInstance = Instancia();
    classe.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    classe.style = CS_HREDRAW | CS_VREDRAW;
    classe.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);

    classe.lpfnWndProc = ProcedimentoDoBotaoDePasta;
    classe.lpszClassName = kClasseDoBotaoDePasta;
    ::RegisterClassExW(&classe);

    classe.lpfnWndProc = ProcedimentoDoChanfro;
    classe.lpszClassName = kClasseDoChanfro;
    ::RegisterClassExW(&classe);

    return true;
  }();
  (void)registradas;
}

}  // namespace drelvano
