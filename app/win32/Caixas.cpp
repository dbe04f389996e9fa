#include "Caixas.h"

#include "Comandos.h"
#include "LarguraDoTitulo.h"
#include "Processo.h"
#include "TintaDoTexto.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>

namespace drelvano {

namespace {

using Gravador = GravadorDeCaixas<Caixa>;

const wchar_t* Largo(const std::u16string& texto) { return reinterpret_cast<const wchar_t*>(texto.c_str()); }

// TaskDialogIndirect is in version 6 of the common controls only, which the
// manifest asks for; found at run time so that the program still starts
// where it is missing, with message boxes instead.
using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

TaskDialogIndirectFn FuncaoDeDialogo() {
  static const TaskDialogIndirectFn funcao = [] {
    HMODULE comctl = ::GetModuleHandleW(L"comctl32.dll");
    if (!comctl) comctl = ::LoadLibraryW(L"comctl32.dll");
    return comctl ? reinterpret_cast<TaskDialogIndirectFn>(
                        reinterpret_cast<void*>(::GetProcAddress(comctl, "TaskDialogIndirect")))
                  : nullptr;
  }();
  return funcao;
}

std::wstring TextoDe(HWND janela) {
  std::wstring texto(static_cast<std::size_t>(::GetWindowTextLengthW(janela)) + 1, L'\0');
  texto.resize(static_cast<std::size_t>(::GetWindowTextW(janela, texto.data(), static_cast<int>(texto.size()))));
  return texto;
}

RECT AreaDeTrabalho(HWND janela) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (::GetMonitorInfoW(::MonitorFromWindow(janela, MONITOR_DEFAULTTOPRIMARY), &monitor)) return monitor.rcWork;
  return {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

// The least client width of a box titled `titulo` over `dono`: the title in
// the title bar's font beside the bar's icon and buttons, by the rule both
// windows follow.
int LarguraDaCaixa(const std::u16string& titulo, HWND dono) {
  NONCLIENTMETRICSW metricas{};
  metricas.cbSize = sizeof metricas;
  if (titulo.empty() || !::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metricas, &metricas, 0)) return 0;
  HFONT fonte = ::CreateFontIndirectW(&metricas.lfCaptionFont);
  const TintaDoTexto t = MedirTinta(fonte, Largo(titulo), DT_SINGLELINE | DT_NOPREFIX);
  ::DeleteObject(fonte);
  const RECT trabalho = AreaDeTrabalho(dono);
  return LarguraParaOTitulo(std::max(t.largura, t.direita), ::GetSystemMetrics(SM_CXSIZE),
                            trabalho.right - trabalho.left);
}

// In the font of a task dialog, the system's message font: its base unit,
// the average width of its characters (that of the 52 Latin letters; a
// dialog unit is a quarter of it), and the width of `texto` on one line.
struct MedidaDaMensagem {
  int base = 0;
  int texto = 0;
};

MedidaDaMensagem MedirNaFonteDaMensagem(const std::u16string& texto) {
  MedidaDaMensagem m;
  NONCLIENTMETRICSW metricas{};
  metricas.cbSize = sizeof metricas;
  if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metricas, &metricas, 0)) return m;
  HFONT fonte = ::CreateFontIndirectW(&metricas.lfMessageFont);
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ antiga = ::SelectObject(dc, fonte);
  static constexpr wchar_t kLetras[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE medida{};
  ::GetTextExtentPoint32W(dc, kLetras, 52, &medida);
  m.base = std::max(1, static_cast<int>((medida.cx / 26 + 1) / 2));
  RECT r{0, 0, 0, 0};
  ::DrawTextW(dc, Largo(texto), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
  m.texto = r.right;
  ::SelectObject(dc, antiga);
  ::ReleaseDC(nullptr, dc);
  ::DeleteObject(fonte);
  return m;
}

// The cxWidth of a task dialog for `caixa` over `dono`: the title's width in
// dialog units. A width asked for also decides where the content wraps, so
// it is asked for only when the content lies on one line within it anyway
// (its icon and the gaps around them, of 5 units each, included); a longer
// content gets the width the system finds ideal for it, 0.
UINT LarguraDoDialogo(const std::u16string& titulo, const std::u16string& texto, bool comIcone, HWND dono) {
  const int pixels = LarguraDaCaixa(titulo, dono);
  const MedidaDaMensagem m = MedirNaFonteDaMensagem(texto);
  if (pixels <= 0 || m.base <= 0) return 0;
  const int icone = comIcone ? ::GetSystemMetrics(SM_CXICON) : 0;
  const int espacos = 3 * ((5 * m.base + 3) / 4);
  if (m.texto + icone + espacos > pixels) return 0;
  return static_cast<UINT>((pixels * 4 + m.base - 1) / m.base);
}

// A box's text control: a STATIC of left-aligned text.
bool EhTexto(HWND janela) {
  wchar_t classe[16] = {};
  ::GetClassNameW(janela, classe, 16);
  const LONG estilo = ::GetWindowLongW(janela, GWL_STYLE);
  const LONG tipo = estilo & SS_TYPEMASK;
  return ::lstrcmpiW(classe, L"Static") == 0 && (estilo & WS_VISIBLE) && (tipo == SS_LEFT || tipo == SS_LEFTNOWORDWRAP) &&
         ::GetWindowTextLengthW(janela) > 0;
}

bool EhBotao(HWND janela) {
  wchar_t classe[16] = {};
  ::GetClassNameW(janela, classe, 16);
  return ::lstrcmpiW(classe, L"Button") == 0;
}

RECT NaCaixa(HWND controle, HWND caixa) {
  RECT r;
  ::GetWindowRect(controle, &r);
  ::MapWindowPoints(HWND_DESKTOP, caixa, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Wine sizes a box's text controls to the measure of their texts, and some
// faces draw past it (the final "." of "The specified file was not found."
// was cut): each text control of `caixa` becomes as wide as its ink, within
// the box. Windows's task dialogs have no such controls; where its text
// draws within its measure, nothing changes.
void AlargarTextos(HWND caixa) {
  RECT cliente;
  ::GetClientRect(caixa, &cliente);
  for (HWND filho = ::GetWindow(caixa, GW_CHILD); filho; filho = ::GetWindow(filho, GW_HWNDNEXT)) {
    if (!EhTexto(filho)) continue;
    const RECT r = NaCaixa(filho, caixa);
    const LONG estilo = ::GetWindowLongW(filho, GWL_STYLE);
    UINT formato = DT_LEFT | DT_EXPANDTABS;
    if ((estilo & SS_TYPEMASK) == SS_LEFT) formato |= DT_WORDBREAK;
    if (estilo & SS_NOPREFIX) formato |= DT_NOPREFIX;
    const TintaDoTexto t = MedirTinta(reinterpret_cast<HFONT>(::SendMessageW(filho, WM_GETFONT, 0, 0)), TextoDe(filho),
                                      formato, r.right - r.left);
    const LONG largura = std::min<LONG>(t.direita, cliente.right - r.left);
    if (largura > r.right - r.left)
      ::SetWindowPos(filho, nullptr, 0, 0, largura, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// A message box sizes itself to its text and buttons alone: one narrower
// than `minimo` is widened about its centre, within the work area, its
// buttons kept centred (or at the right, where the system puts them there)
// and its text controls as wide again.
void AlargarCaixa(HWND caixa, int minimo) {
  RECT cliente;
  ::GetClientRect(caixa, &cliente);
  const LONG falta = minimo - cliente.right;
  if (falta <= 0) return;
  RECT janela;
  ::GetWindowRect(caixa, &janela);
  const LONG largura = janela.right - janela.left + falta;
  const RECT trabalho = AreaDeTrabalho(caixa);
  const LONG x = std::max(trabalho.left, std::min(janela.left - falta / 2, trabalho.right - largura));
  for (HWND filho = ::GetWindow(caixa, GW_CHILD); filho; filho = ::GetWindow(filho, GW_HWNDNEXT)) {
    const RECT r = NaCaixa(filho, caixa);
    if (EhBotao(filho)) {
      const LONG antes = r.left, depois = cliente.right - r.right;
      const LONG passo = std::abs(antes - depois) <= 1 ? falta / 2 : depois < antes ? falta : 0;
      ::SetWindowPos(filho, nullptr, r.left + passo, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (EhTexto(filho)) {
      ::SetWindowPos(filho, nullptr, 0, 0, r.right - r.left + falta, r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  ::SetWindowPos(caixa, nullptr, x, janela.top, largura, janela.bottom - janela.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The question open on this thread (one at a time: it is modal): its
// window once there, and whether it was to close before it was.
struct PerguntaAberta {
  bool aberta = false;
  HWND janela = nullptr;
  bool dialogoDeTarefa = false;
  bool fechar = false;
};
thread_local PerguntaAberta pergunta_;

// Both kinds of question box take "Não" from a click on the button of id
// IDNO, which is also what FecharPergunta sends.
void FecharComoNao(HWND caixa, bool dialogoDeTarefa) {
  if (dialogoDeTarefa) ::PostMessageW(caixa, TDM_CLICK_BUTTON, IDNO, 0);
  else
    ::PostMessageW(caixa, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(caixa, IDNO)));
}

// A message box's Yes and No, renamed: the system names them in its own
// language.
void AoAbrirAPergunta(HWND caixa, const Caixas::Pergunta& pergunta) {
  ::SetDlgItemTextW(caixa, IDYES, Largo(pergunta.sim));
  ::SetDlgItemTextW(caixa, IDNO, Largo(pergunta.nao));
  pergunta_.janela = caixa;
  pergunta_.dialogoDeTarefa = false;
  if (pergunta_.fechar) FecharComoNao(caixa, false);
}

// The message box being shown on this thread, laid out anew when it is
// first activated (its own layout is done by then; the CBT hook is the
// system's way in).
struct AjusteDaCaixa {
  HHOOK gancho = nullptr;
  int largura = 0;
  bool feito = false;
  // A question: its Yes and No get these captions, and its window is kept.
  const Caixas::Pergunta* pergunta = nullptr;
};
thread_local AjusteDaCaixa ajuste_;

LRESULT CALLBACK AoAtivar(int codigo, WPARAM w, LPARAM l) {
  if (codigo == HCBT_ACTIVATE && !ajuste_.feito) {
    auto* caixa = reinterpret_cast<HWND>(w);
    wchar_t classe[16] = {};
    ::GetClassNameW(caixa, classe, 16);
    if (std::wstring_view(classe) == L"#32770") {
      ajuste_.feito = true;
      if (ajuste_.pergunta) AoAbrirAPergunta(caixa, *ajuste_.pergunta);
      AlargarCaixa(caixa, ajuste_.largura);
      AlargarTextos(caixa);
    }
  }
  return ::CallNextHookEx(nullptr, codigo, w, l);
}

// A message box: returns which of its buttons closed it.
int CaixaDeMensagem(HWND dono, const std::u16string& titulo, const std::u16string& texto, UINT tipo,
                    const Caixas::Pergunta* pergunta = nullptr) {
  const AjusteDaCaixa anterior = ajuste_;
  ajuste_ = {::SetWindowsHookExW(WH_CBT, AoAtivar, nullptr, ::GetCurrentThreadId()), LarguraDaCaixa(titulo, dono),
             false, pergunta};
  const int botao = ::MessageBoxW(dono, Largo(texto), Largo(titulo), tipo);
  if (ajuste_.gancho) ::UnhookWindowsHookEx(ajuste_.gancho);
  ajuste_ = anterior;
  return botao;
}

void MostrarCaixaDeMensagem(const Caixas::Caixa& caixa) {
  UINT tipo = MB_OK;
  switch (caixa.icone) {
    case Caixas::Icone::Nenhum: break;
    case Caixas::Icone::Aviso: tipo |= MB_ICONWARNING; break;
    case Caixas::Icone::Informacao: tipo |= MB_ICONINFORMATION; break;
    case Caixas::Icone::Erro: tipo |= MB_ICONERROR; break;
  }
  CaixaDeMensagem(::GetActiveWindow(), caixa.titulo, caixa.texto, tipo);
}

HRESULT CALLBACK AoNotificar(HWND dialogo, UINT notificacao, WPARAM, LPARAM, LONG_PTR) {
  if (notificacao == TDN_CREATED) AlargarTextos(dialogo);
  return S_OK;
}

void MostrarDialogoDeTarefa(const Caixas::Caixa& caixa) {
  const TaskDialogIndirectFn dialogo = FuncaoDeDialogo();
  if (!dialogo) {
    MostrarCaixaDeMensagem(caixa);
    return;
  }
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  // Owned by the active window (it is disabled meanwhile); the system
  // centres the box on that window's monitor.
  config.hwndParent = ::GetActiveWindow();
  // Escape and the close button close it.
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
  config.dwCommonButtons = TDCBF_OK_BUTTON;
  config.nDefaultButton = IDOK;
  config.pszWindowTitle = Largo(caixa.titulo);
  config.pszContent = Largo(caixa.texto);
  switch (caixa.icone) {
    case Caixas::Icone::Nenhum: break;
    case Caixas::Icone::Aviso: config.pszMainIcon = TD_WARNING_ICON; break;
    case Caixas::Icone::Informacao: config.pszMainIcon = TD_INFORMATION_ICON; break;
    case Caixas::Icone::Erro: config.pszMainIcon = TD_ERROR_ICON; break;
  }
  // Wide enough for the title.
  config.cxWidth =
      LarguraDoDialogo(caixa.titulo, caixa.texto, caixa.icone != Caixas::Icone::Nenhum, config.hwndParent);
  config.pfCallback = AoNotificar;
  if (FAILED(dialogo(&config, nullptr, nullptr, nullptr))) MostrarCaixaDeMensagem(caixa);
}

HRESULT CALLBACK AoNotificarAPergunta(HWND dialogo, UINT notificacao, WPARAM, LPARAM, LONG_PTR) {
  switch (notificacao) {
    case TDN_CREATED:
      AlargarTextos(dialogo);
      pergunta_.janela = dialogo;
      pergunta_.dialogoDeTarefa = true;
      if (pergunta_.fechar) FecharComoNao(dialogo, true);
      break;
    case TDN_DESTROYED:
      pergunta_.janela = nullptr;
      break;
    default:
      break;
  }
  return S_OK;
}

// The question as a task dialog: its buttons of the program's own captions,
// with the ids of Yes and No. The result's button; 0 when none could be
// shown.
int DialogoDaPergunta(HWND dono, const Caixas::Pergunta& pergunta) {
  const TaskDialogIndirectFn dialogo = FuncaoDeDialogo();
  if (!dialogo) return 0;
  const TASKDIALOG_BUTTON botoes[] = {{IDYES, Largo(pergunta.sim)}, {IDNO, Largo(pergunta.nao)}};
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = dono;
  // Escape and the close button answer Não (IDCANCEL).
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_USE_HICON_MAIN;
  config.pButtons = botoes;
  config.cButtons = 2;
  config.nDefaultButton = IDNO;
  config.pszWindowTitle = Largo(pergunta.titulo);
  config.pszContent = Largo(pergunta.texto);
  // The task dialogs have no question icon of their own: the system's.
  config.hMainIcon = ::LoadIconW(nullptr, IDI_QUESTION);
  config.cxWidth = LarguraDoDialogo(pergunta.titulo, pergunta.texto, true, dono);
  config.pfCallback = AoNotificarAPergunta;
  int botao = 0;
  if (FAILED(dialogo(&config, &botao, nullptr, nullptr))) return 0;
  return botao;
}

std::function<bool(const Caixas::Pergunta&)>& RespostaDasPerguntas() {
  static std::function<bool(const Caixas::Pergunta&)> resposta;
  return resposta;
}

}  // namespace

std::u16string TituloDoAplicativo(std::u16string_view caminhoDoExecutavel) {
  return TituloDoAplicativo(caminhoDoExecutavel, [](std::u16string_view texto) {
    std::u16string minusculas(texto);
    if (!minusculas.empty())
      ::CharLowerBuffW(reinterpret_cast<wchar_t*>(minusculas.data()), static_cast<DWORD>(minusculas.size()));
    return minusculas;
  });
}

std::u16string TituloDoAplicativo() {
  // No title when the system cannot say where the executable lies.
  std::u16string caminho;
  try {
    caminho = CaminhoDoPrograma().u16string();
  } catch (const std::exception&) {
  }
  return TituloDoAplicativo(caminho);
}

namespace {

void MostrarDoTipo(TipoDeCaixa tipo, const std::u16string& texto) {
  Caixas::Mostrar(CaixaDo(tipo, TituloDoAplicativo(), texto));
}

}  // namespace

void Caixas::Mensagem(const std::u16string& texto) { MostrarDoTipo(TipoDeCaixa::Mensagem, texto); }
void Caixas::Aviso(const std::u16string& texto) { MostrarDoTipo(TipoDeCaixa::Aviso, texto); }
void Caixas::Informacao(const std::u16string& texto) { MostrarDoTipo(TipoDeCaixa::Informacao, texto); }
// As it stands: the full stop is added where a command's failure is caught.
void Caixas::Erro(const std::u16string& texto) { MostrarDoTipo(TipoDeCaixa::Erro, texto); }

void Caixas::Mostrar(const Caixa& caixa) {
  if (Gravador::Atender(caixa)) return;
  // The notices are task dialogs; the error report is the system's message
  // box, as the system's own reports are.
  if (caixa.icone == Icone::Erro)
    MostrarCaixaDeMensagem(caixa);
  else
    MostrarDialogoDeTarefa(caixa);
}

void Caixas::Gravar(std::vector<Caixa>* gravadas, std::function<void(const Caixa&)> aoGravar) {
  Gravador::Gravar(gravadas, std::move(aoGravar));
}

bool Caixas::Perguntar(HWND dono, const std::u16string& texto, bool caixaDeMensagem) {
  const Pergunta pergunta{TituloDoAplicativo(), texto, std::u16string(kRespostaSim), std::u16string(kRespostaNao)};
  if (RespostaDasPerguntas()) return RespostaDasPerguntas()(pergunta);
  const PerguntaAberta anterior = pergunta_;
  pergunta_ = {.aberta = true};
  int botao = caixaDeMensagem ? 0 : DialogoDaPergunta(dono, pergunta);
  if (botao == 0)
    botao = CaixaDeMensagem(dono, pergunta.titulo, pergunta.texto, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
                            &pergunta);
  pergunta_ = anterior;
  return botao == IDYES;
}

void Caixas::FecharPergunta() {
  if (!pergunta_.aberta) return;
  // Before the box is there, it closes as soon as it is.
  pergunta_.fechar = true;
  if (pergunta_.janela) FecharComoNao(pergunta_.janela, pergunta_.dialogoDeTarefa);
}

void Caixas::ResponderPerguntas(std::function<bool(const Pergunta&)> resposta) {
  RespostaDasPerguntas() = std::move(resposta);
}

}  // namespace drelvano
