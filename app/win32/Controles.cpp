#include "Controles.h"

#include "Aplicativo.h"
#include "Formulario.h"

#include <oleacc.h>

#include <string>

namespace drelvano {

namespace {

constexpr wchar_t kPropriedadeDaFonte[] = L"DrelvanoFonte";

// oleacc and oleaut32 are loaded on a screen reader's first request, from the
// system folder, not with the program: a start no reader asks of needs
// neither.
struct Acessibilidade {
  decltype(&::CreateStdAccessibleObject) criarPadrao = nullptr;
  decltype(&::LresultFromObject) resultado = nullptr;
  decltype(&::SysAllocString) texto = nullptr;
};

template <class F>
F Funcao(HMODULE modulo, const char* nome) {
  // Through void(*)(), the one function type every other converts to.
  return modulo ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(::GetProcAddress(modulo, nome))) : nullptr;
}

const Acessibilidade* FuncoesDeAcessibilidade() {
  static const Acessibilidade funcoes = [] {
    Acessibilidade f;
    HMODULE oleacc = ::LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    HMODULE oleaut = ::LoadLibraryExW(L"oleaut32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    f.criarPadrao = Funcao<decltype(f.criarPadrao)>(oleacc, "CreateStdAccessibleObject");
    f.resultado = Funcao<decltype(f.resultado)>(oleacc, "LresultFromObject");
    f.texto = Funcao<decltype(f.texto)>(oleaut, "SysAllocString");
    return f;
  }();
  return funcoes.criarPadrao && funcoes.resultado && funcoes.texto ? &funcoes : nullptr;
}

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

// What a screen reader is told of a control of the program's own, or of a
// system control whose object says too little: the system's accessible
// object of the window, with the role, the name or the description put
// right. (The system's object of a BUTTON for a control of another class,
// CreateStdAccessibleProxy, is missing from Wine.)
class ObjetoAcessivel final : public IAccessible, public IOleWindow {
 public:
  // Takes over the reference to `padrao`.
  ObjetoAcessivel(HWND controle, IAccessible* padrao, const AjusteAcessivel& ajuste)
      : controle_(controle), padrao_(padrao), ajuste_(ajuste) {}
  ObjetoAcessivel(const ObjetoAcessivel&) = delete;
  ObjetoAcessivel& operator=(const ObjetoAcessivel&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** objeto) override {
    if (!objeto) return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
      *objeto = static_cast<IAccessible*>(this);
    } else if (iid == __uuidof(IOleWindow)) {
      *objeto = static_cast<IOleWindow*>(this);
    } else {
      *objeto = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&referencias_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG restantes = ::InterlockedDecrement(&referencias_);
    if (restantes == 0) delete this;
    return static_cast<ULONG>(restantes);
  }

  // IOleWindow: the window of the object.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* janela) override {
    if (!janela) return E_POINTER;
    *janela = controle_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IDispatch, as the system's object.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { return padrao_->GetTypeInfoCount(n); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID local, ITypeInfo** info) override {
    return padrao_->GetTypeInfo(i, local, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* nomes, UINT n, LCID local, DISPID* ids) override {
    return padrao_->GetIDsOfNames(iid, nomes, n, local, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID local, WORD flags, DISPPARAMS* p, VARIANT* r,
                                   EXCEPINFO* e, UINT* erro) override {
    return padrao_->Invoke(id, iid, local, flags, p, r, e, erro);
  }

  // IAccessible: the system's object but for what the adjustment says.
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT filho, VARIANT* papel) override {
    if (!papel) return E_POINTER;
    if (!Proprio(filho) || ajuste_.papel == 0) return padrao_->get_accRole(filho, papel);
    papel->vt = VT_I4;
    papel->lVal = ajuste_.papel;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** p) override { return padrao_->get_accParent(p); }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* n) override { return padrao_->get_accChildCount(n); }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT f, IDispatch** c) override { return padrao_->get_accChild(f, c); }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT f, BSTR* t) override {
    if (!Proprio(f) || !ajuste_.nome) return padrao_->get_accName(f, t);
    return Texto(ajuste_.nome, t);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT f, BSTR* t) override { return padrao_->get_accValue(f, t); }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT f, BSTR* t) override {
    if (!Proprio(f) || !ajuste_.descricaoNoTexto) return padrao_->get_accDescription(f, t);
    std::wstring texto(static_cast<std::size_t>(::GetWindowTextLengthW(controle_)) + 1, L'\0');
    texto.resize(static_cast<std::size_t>(::GetWindowTextW(controle_, texto.data(), static_cast<int>(texto.size()))));
    return Texto(texto.c_str(), t);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT f, VARIANT* e) override { return padrao_->get_accState(f, e); }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT f, BSTR* t) override { return padrao_->get_accHelp(f, t); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* a, VARIANT f, long* t) override {
    return padrao_->get_accHelpTopic(a, f, t);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT f, BSTR* t) override {
    return padrao_->get_accKeyboardShortcut(f, t);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* f) override { return padrao_->get_accFocus(f); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* s) override { return padrao_->get_accSelection(s); }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT f, BSTR* t) override {
    return padrao_->get_accDefaultAction(f, t);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long s, VARIANT f) override { return padrao_->accSelect(s, f); }
  HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* l, long* a, VARIANT f) override {
    return padrao_->accLocation(x, y, l, a, f);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long d, VARIANT de, VARIANT* ate) override {
    return padrao_->accNavigate(d, de, ate);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* f) override { return padrao_->accHitTest(x, y, f); }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT f) override { return padrao_->accDoDefaultAction(f); }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT f, BSTR t) override { return padrao_->put_accName(f, t); }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT f, BSTR t) override { return padrao_->put_accValue(f, t); }

 private:
  ~ObjetoAcessivel() { padrao_->Release(); }

  static bool Proprio(const VARIANT& filho) { return filho.vt == VT_I4 && filho.lVal == CHILDID_SELF; }
  static HRESULT Texto(const wchar_t* texto, BSTR* destino) {
    if (!destino) return E_POINTER;
    *destino = FuncoesDeAcessibilidade()->texto(texto);
    return *destino ? S_OK : E_OUTOFMEMORY;
  }

  HWND controle_;
  IAccessible* padrao_;
  const AjusteAcessivel ajuste_;
  LONG referencias_ = 1;
};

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
    case WM_GETOBJECT: {
      // Its name is the window text, which is not painted; a plain window's
      // object gives no push button's role.
      LRESULT resultado = 0;
      if (ResponderObjetoAcessivel(botao, w, l, {.papel = ROLE_SYSTEM_PUSHBUTTON}, resultado)) return resultado;
      break;
    }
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

bool ResponderObjetoAcessivel(HWND controle, WPARAM w, LPARAM l, const AjusteAcessivel& ajuste, LRESULT& resultado) {
  if (static_cast<LONG>(static_cast<DWORD>(l)) != OBJID_CLIENT) return false;
  const Acessibilidade* funcoes = FuncoesDeAcessibilidade();
  if (!funcoes) return false;
  // The object is handed over through COM.
  PrepararCom();
  IAccessible* padrao = nullptr;
  if (FAILED(funcoes->criarPadrao(controle, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&padrao))))
    return false;
  IAccessible* acessivel = new ObjetoAcessivel(controle, padrao, ajuste);
  resultado = funcoes->resultado(__uuidof(IAccessible), w, acessivel);
  acessivel->Release();
  return true;
}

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
