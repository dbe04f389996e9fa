#include "untDescriptografar.h"

#include "Aplicativo.h"
#include "Caixas.h"
#include "Comandos.h"
#include "Configuracao.h"
#include "Controles.h"
#include "Formulario.h"
#include "Ligacao.h"
#include "Posicao.h"
#include "SeparadoresDoLocal.h"
#include "Subclasses.h"
#include "TintaDoTexto.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <optional>

namespace drelvano {

namespace {

constexpr wchar_t kClasseDaJanela[] = L"TForm1";
// Control ids start above IDOK and IDCANCEL, which the dialog-message
// handling sends for Enter and Escape: no control answers them.
constexpr int kPrimeiroId = 100;

int IdDe(std::string_view nome) {
  for (std::size_t i = 0; i < formulario::kControles.size(); ++i)
    if (formulario::kControles[i].nome == nome) return kPrimeiroId + static_cast<int>(i);
  return 0;
}

// The controls the window names by a member; the others it reaches by
// Controle(nome).
struct Membro {
  std::string_view nome;
  HWND TForm1::*controle;
};

constexpr auto kMembros = std::to_array<Membro>({
    {"Label1", &TForm1::Label1},
    {"Label2", &TForm1::Label2},
    {"SpeedButton1", &TForm1::SpeedButton1},
    {"SpeedButton2", &TForm1::SpeedButton2},
    {"Bevel1", &TForm1::Bevel1},
    {"edOriginal", &TForm1::edOriginal},
    {"edDescript", &TForm1::edDescript},
    {"Button1", &TForm1::Button1},
    {"Button2", &TForm1::Button2},
    {"Button3", &TForm1::Button3},
    {"Button4", &TForm1::Button4},
    {"Button5", &TForm1::Button5},
});

// What a screen reader says of each control (the layout's NomeAcessivel),
// as the system finds it: a button's or a label's text; a field's label,
// the STATIC right before it; a browse button's window text, which it does
// not paint.

// The label whose caption is `nome`; nothing when no label has it.
constexpr std::string_view RotuloDe(std::u16string_view nome) {
  for (const formulario::Controle& c : formulario::kControles)
    if (c.tipo == formulario::Tipo::Rotulo && c.texto == nome) return c.nome;
  return {};
}

constexpr bool NomesAcessiveisQueOSistemaDiz() {
  for (const formulario::Controle& c : formulario::kControles) {
    switch (c.tipo) {
      case formulario::Tipo::Campo:
        if (RotuloDe(c.NomeAcessivel).empty()) return false;
        break;
      case formulario::Tipo::Rotulo:
      case formulario::Tipo::Botao:
        if (c.NomeAcessivel != c.texto) return false;
        break;
      case formulario::Tipo::BotaoDePasta:
      case formulario::Tipo::Chanfro:
        break;
    }
  }
  return true;
}
static_assert(NomesAcessiveisQueOSistemaDiz(),
              "a field is named by a label of the layout, a button or a label by its text");

constexpr bool MembrosDoFormulario() {
  for (const Membro& m : kMembros) {
    bool achado = false;
    for (const formulario::Controle& c : formulario::kControles) achado = achado || c.nome == m.nome;
    if (!achado) return false;
  }
  return true;
}
static_assert(MembrosDoFormulario(), "every member names a control of the layout table");

// The control that `janela` names by a member, as it stands (nothing past
// the window's end, like the member itself).
HWND DoMembro(const TForm1& janela, std::string_view nome) {
  for (const Membro& m : kMembros)
    if (m.nome == nome) return janela.*m.controle;
  return janela.Controle(nome);
}

}  // namespace

// The window's controls in Win32.
class TForm1::Controles final : public ControlesDaJanela {
 public:
  explicit Controles(TForm1& janela) : janela_(janela) {}

  std::u16string TextoDoCampo(std::string_view nome) const override { return Texto(DoMembro(janela_, nome)); }
  void MudarCampo(std::string_view nome, const std::u16string& texto) override {
    ::SetWindowTextW(DoMembro(janela_, nome), reinterpret_cast<const wchar_t*>(texto.c_str()));
  }
  void Focar(std::string_view nome) override { ::SetFocus(DoMembro(janela_, nome)); }
  std::optional<std::u16string> EscolherArquivo() override {
    if (!janela_.odAbrir.Executar(janela_.Handle)) return std::nullopt;
    return janela_.odAbrir.NomeDoArquivo();
  }
  void MostrarCaixa(const Caixa& caixa) override { Caixas::Mostrar(caixa); }
  std::u16string TituloDoAplicativo() const override { return drelvano::TituloDoAplicativo(); }
  void Fechar() override { ::SendMessageW(janela_.Handle, WM_CLOSE, 0, 0); }
  void MostrarEspera(bool ativa) override { janela_.MostrarEspera(ativa); }
  const AmbienteDeTexto& AmbienteDaJanela() const override { return janela_.Ambiente; }
  Separadores SeparadoresDaJanela() const override { return SeparadoresDoLocal(); }
  void RodarEnquanto(const LacoDeEspera& laco) override { janela_.RodarEnquanto(laco); }
  void Acordar() override { janela_.Acordar(); }
  void MostrarProgresso(const Progresso& progresso) override { janela_.MostrarProgresso(progresso); }
  bool PerguntarSeInterrompe() override { return janela_.PerguntarSeInterrompe(); }
  void FecharPergunta() override { Caixas::FecharPergunta(); }

 private:
  TForm1& janela_;
};

TForm1::TForm1(HWND dono)
    : Ambiente(AmbienteDaConfiguracao(Configuracao(), FluxosPadrao{})),
      controles_(std::make_unique<Controles>(*this)),
      ligacao_(std::make_unique<Ligacao>(*controles_)),
      comandos_(std::make_unique<ComandosDaJanela>(*ligacao_)) {
  RegistrarControles();
  static const bool registrada = [] {
    WNDCLASSEXW classe{};
    classe.cbSize = sizeof classe;
    classe.lpfnWndProc = Procedimento;
    classe.hInstance = Instancia();
    classe.hIcon = IconePrincipal();
    classe.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    classe.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    classe.lpszClassName = kClasseDaJanela;
    return ::RegisterClassExW(&classe) != 0;
  }();
  (void)registrada;

  // An ordinary resizable window, sized by its client area.
  constexpr DWORD estilo = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  RECT area{0, 0, formulario::kLarguraDaArea, formulario::kAlturaDaArea};
  ::AdjustWindowRectEx(&area, estilo, FALSE, 0);
  const std::wstring titulo = Largo(formulario::kTitulo);
  Handle = ::CreateWindowExW(0, kClasseDaJanela, titulo.c_str(), estilo, CW_USEDEFAULT, CW_USEDEFAULT,
                             area.right - area.left, area.bottom - area.top, dono, nullptr, Instancia(), this);
  if (!Handle) return;
  BarraDeTarefas::AceitarMensagemDoBotao(Handle);

  // In the table's order, which is also the order Tab takes: every control
  // that takes the focus comes after the ones before it in Tab order.
  for (std::size_t i = 0; i < formulario::kControles.size(); ++i) CriarControle(i);
  for (const Membro& m : kMembros) this->*m.controle = Controle(m.nome);
  PorRotulosAntesDosCampos();
  focoSalvo_ = edOriginal;
}

HWND TForm1::CriarControle(std::size_t indice) {
  const formulario::Controle& c = formulario::kControles[indice];
  const wchar_t* classe = L"STATIC";
  DWORD estilo = WS_CHILD | WS_VISIBLE;
  DWORD estendido = 0;
  int esquerda = c.esquerda;
  int largura = c.largura;
  int sobra = 0;
  const std::wstring texto = Largo(c.tipo == formulario::Tipo::BotaoDePasta ? c.NomeAcessivel : c.texto);
  switch (c.tipo) {
    case formulario::Tipo::Rotulo: {
      estilo |= SS_RIGHT | SS_NOTIFY;
      // Sized to what its text draws in the window's font, ink that runs
      // past the text's measure included; the right edge stays put.
      const TintaDoTexto tinta = MedirTinta(fontes_.Normal(), texto, DT_SINGLELINE);
      sobra = std::max(0, tinta.direita - tinta.largura);
      largura = std::max(0, -tinta.esquerda) + tinta.largura + sobra;
      esquerda = formulario::kDireitaDosRotulos - largura;
      break;
    }
    case formulario::Tipo::BotaoDePasta:
      classe = kClasseDoBotaoDePasta;
      break;
    case formulario::Tipo::Chanfro:
      classe = kClasseDoChanfro;
      break;
    case formulario::Tipo::Campo:
      classe = L"EDIT";
      estilo |= WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL;
      estendido = WS_EX_CLIENTEDGE;
      break;
    case formulario::Tipo::Botao:
      classe = L"BUTTON";
      estilo |= WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON;
      break;
  }
  const int id = kPrimeiroId + static_cast<int>(indice);
  HWND controle = ::CreateWindowExW(estendido, classe, texto.c_str(), estilo, esquerda, c.topo, largura, c.altura,
                                    Handle, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instancia(), nullptr);
  ::SendMessageW(controle, WM_SETFONT, reinterpret_cast<WPARAM>(c.negrito ? fontes_.Negrito() : fontes_.Normal()),
                 FALSE);
  if (sobra > 0) ::SetWindowSubclass(controle, PintarRotulo, 0, static_cast<DWORD_PTR>(sobra));
  if (c.tipo == formulario::Tipo::Campo || c.tipo == formulario::Tipo::Botao)
    ::SetWindowSubclass(controle, ProcedimentoDoControle, 0, reinterpret_cast<DWORD_PTR>(this));
  // A file from the shell dropped on a path field (WM_DROPFILES, Soltar.cpp).
  if (c.tipo == formulario::Tipo::Campo) ::DragAcceptFiles(controle, TRUE);
  return controle;
}

void TForm1::PorRotulosAntesDosCampos() {
  // The system names an edit control by the label right before it in the
  // Z order (a search back that stops at a control with WS_TABSTOP and
  // WS_GROUP): each field's label goes there. The order of creation is
  // kept for everything else, and Tab visits only WS_TABSTOP controls.
  for (const formulario::Controle& c : formulario::kControles) {
    if (c.tipo != formulario::Tipo::Campo) continue;
    HWND campo = Controle(c.nome);
    HWND rotulo = Controle(RotuloDe(c.NomeAcessivel));
    HWND antes = ::GetWindow(campo, GW_HWNDPREV);
    if (antes != rotulo)
      ::SetWindowPos(rotulo, antes ? antes : HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
  }
}

TForm1::~TForm1() {
  if (Handle && ::IsWindow(Handle)) ::DestroyWindow(Handle);
}

HWND TForm1::Controle(std::string_view nome) const {
  const int id = IdDe(nome);
  return id && Handle ? ::GetDlgItem(Handle, id) : nullptr;
}

void TForm1::Mostrar(int comoIniciar) {
  // Centred on the screen (the primary monitor, whose top-left is (0, 0)),
  // kept with its title bar on the work area; the design position is not
  // used. Placed before it is shown, so a window started minimised or
  // maximised is restored to it.
  PorNoLugarInicial(Handle);
  HWND dono = ::GetWindow(Handle, GW_OWNER);
  // The system may take the process's first ShowWindow from the starting
  // program's STARTUPINFO whatever it is given, so that first call goes to
  // the window the show state is about.
  switch (comoIniciar) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: {
      // Minimised is the application's taskbar button alone; the window
      // shows when that is restored (TApplication). With no owner, the
      // window itself.
      const int minimizado = comoIniciar == SW_SHOWMINIMIZED ? SW_SHOWMINIMIZED : SW_SHOWMINNOACTIVE;
      ::ShowWindow(dono ? dono : Handle, minimizado);
      return;
    }
    default:
      break;
  }
  // Any other state is a normal start: hidden would leave no way to the
  // window, so a first call taken as hidden is made again.
  const int estado = comoIniciar == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  ::ShowWindow(Handle, estado);
  if (!::IsWindowVisible(Handle)) ::ShowWindow(Handle, estado);
  if (dono) ::ShowWindow(dono, SW_SHOWNOACTIVATE);
  ::UpdateWindow(Handle);
  ::SetFocus(edOriginal);
}

std::u16string TForm1::Texto(HWND controle) {
  const int tamanho = ::GetWindowTextLengthW(controle);
  std::u16string texto(static_cast<std::size_t>(tamanho) + 1, u'\0');
  const int lido = ::GetWindowTextW(controle, reinterpret_cast<wchar_t*>(texto.data()), tamanho + 1);
  texto.resize(static_cast<std::size_t>(lido > 0 ? lido : 0));
  return texto;
}

Avisos& TForm1::AvisosDaJanela() { return ligacao_->AvisosDaJanela(); }

void TForm1::ExecutarComando(const std::function<void()>& comando) { comandos_->Executar(comando); }

void TForm1::Button1Click(HWND /*Sender*/) { comandos_->Descriptografar(); }
void TForm1::Button2Click(HWND /*Sender*/) { comandos_->Sair(); }
void TForm1::SpeedButton1Click(HWND /*Sender*/) { comandos_->EscolherOriginal(); }
void TForm1::SpeedButton2Click(HWND /*Sender*/) { comandos_->EscolherResultado(); }
void TForm1::Button3Click(HWND /*Sender*/) { comandos_->Descompactar(); }
bool TForm1::DescompactarArquivo(const std::u16string& ls_Comp) { return ComandosDaJanela::DescompactarArquivo(ls_Comp); }
void TForm1::Button4Click(HWND /*Sender*/) { comandos_->Criptografar(); }
void TForm1::Button5Click(HWND /*Sender*/) { comandos_->ValorAuditoria(); }

void TForm1::Clique(int id) {
  if (id < kPrimeiroId || id >= kPrimeiroId + static_cast<int>(formulario::kControles.size())) return;
  if (auto comando = ComandoDoBotao(formulario::kControles[static_cast<std::size_t>(id - kPrimeiroId)].nome))
    ((*comandos_).*comando)();
}

bool TForm1::EhBotao(HWND controle) const {
  if (!controle || ::GetParent(controle) != Handle) return false;
  const int id = ::GetDlgCtrlID(controle);
  if (id < kPrimeiroId || id >= kPrimeiroId + static_cast<int>(formulario::kControles.size())) return false;
  return formulario::kControles[static_cast<std::size_t>(id - kPrimeiroId)].tipo == formulario::Tipo::Botao;
}

LRESULT CALLBACK TForm1::Procedimento(HWND janela, UINT mensagem, WPARAM w, LPARAM l) {
  if (mensagem == WM_NCCREATE) {
    auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
    form->Handle = janela;
    ::SetWindowLongPtrW(janela, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm1*>(::GetWindowLongPtrW(janela, GWLP_USERDATA));
  if (!form) return ::DefWindowProcW(janela, mensagem, w, l);
  if (mensagem == WM_NCDESTROY) {
    ::SetWindowLongPtrW(janela, GWLP_USERDATA, 0);
    form->Handle = nullptr;
    return ::DefWindowProcW(janela, mensagem, w, l);
  }
  return form->Tratar(mensagem, w, l);
}

bool TForm1::PerguntarSeInterrompe() {
  // Asked over the window on the screen: a close from the taskbar may come
  // while it is minimised.
  HWND raiz = Handle;
  while (HWND dono = ::GetWindow(raiz, GW_OWNER)) raiz = dono;
  if (::IsIconic(raiz)) ::ShowWindow(raiz, SW_RESTORE);
  return Caixas::Perguntar(Handle, std::u16string(kPerguntaDeInterrupcao));
}

LRESULT TForm1::Tratar(UINT mensagem, WPARAM w, LPARAM l) {
  if (mensagem == BarraDeTarefas::MensagemDoBotao() && mensagem != 0) {
    // Sent to the window that has the button: this one when it has no
    // owner, else passed on by the application's window.
    barraDeTarefas_.BotaoCriado();
    return 0;
  }
  switch (mensagem) {
    case kMensagemDeAcordar:
      if (laco_) laco_->acordada();
      return 0;
    case WM_TIMER:
      if (w == kTempoDoLaco && laco_) {
        laco_->instante();
        // A wake that could not be posted (a full queue) is made up here.
        laco_->acordada();
        return 0;
      }
      break;
    case WM_COMMAND:
      if (HIWORD(w) == BN_CLICKED && l != 0) Clique(LOWORD(w));
      return 0;
    case DM_GETDEFID: {
      // Enter presses the button that has the focus, and no other: there is
      // no default button.
      HWND foco = ::GetFocus();
      return EhBotao(foco) ? MAKELRESULT(::GetDlgCtrlID(foco), DC_HASDEFID) : 0;
    }
    case WM_SETCURSOR:
      // The controls of no class of their own ask the window first.
      if (espera_) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(w);
      ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
      ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_ACTIVATE:
      // The focus leaves with the activation and comes back where it was.
      if (LOWORD(w) == WA_INACTIVE) {
        HWND foco = ::GetFocus();
        if (foco && ::IsChild(Handle, foco)) focoSalvo_ = foco;
      } else if (!HIWORD(w)) {
        ::SetFocus(focoSalvo_ && ::IsWindow(focoSalvo_) ? focoSalvo_ : edOriginal);
      }
      return 0;
    case WM_SETFOCUS:
      ::SetFocus(focoSalvo_ && ::IsWindow(focoSalvo_) ? focoSalvo_ : edOriginal);
      return 0;
    case WM_SYSCOMMAND:
      // Minimising the window minimises the application's, which owns the
      // taskbar button.
      if ((w & 0xFFF0) == SC_MINIMIZE) {
        if (HWND dono = ::GetWindow(Handle, GW_OWNER)) {
          ::ShowWindow(dono, SW_MINIMIZE);
          return 0;
        }
      }
      if ((w & 0xFFF0) == SC_CLOSE && !::IsWindowEnabled(Handle)) {
        TrazerCaixaParaAFrente();
        return 0;
      }
      // The title bar's button, Alt+F4 and the system menu while a command
      // runs: the question whether to stop, in place of the close.
      if ((w & 0xFFF0) == SC_CLOSE && laco_) {
        laco_->interromper(true);
        return 0;
      }
      break;
    case WM_CLOSE:
      // Disabled, the window is under a running command's box or file
      // dialog: destroying it now would pull it from under that command.
      // The box comes forward instead, as the system does when a disabled
      // window is clicked; the command ends once it is answered.
      if (!::IsWindowEnabled(Handle)) {
        TrazerCaixaParaAFrente();
        return 0;
      }
      // While a command runs on its own thread, the question whether to
      // stop it; the window closes once it has stopped.
      if (laco_) {
        laco_->interromper(true);
        return 0;
      }
      ::DestroyWindow(Handle);
      return 0;
    case WM_DESTROY:
      if (Principal) ::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(Handle, mensagem, w, l);
}

}  // namespace drelvano
