#pragma once
// The one window of the program on Windows, in plain Win32: two path fields
// with their browse buttons and the command buttons, each bound to the
// command that both windows share (Comandos.h).

#include "AmbienteDeTexto.h"
#include "Aplicativo.h"
#include "Avisos.h"
#include "BarraDeTarefas.h"
#include "DialogoAbrir.h"
#include "Fontes.h"
#include "Posicao.h"
#include "Progresso.h"

#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace drelvano {

class ComandosDaJanela;
class Ligacao;
struct LacoDeEspera;

class TForm1 {
 public:
  // Built hidden, with every control; `dono` owns it (the application's
  // window, or nothing in tests).
  explicit TForm1(HWND dono);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // Shows the window centred on the screen, the caret in edOriginal, and
  // its owner, in the show state the program was started with
  // (`comoIniciar`, wWinMain's nCmdShow): minimised (the owner's taskbar
  // button only, until it is restored), maximised, or else normal.
  void Mostrar(int comoIniciar = SW_SHOWNORMAL);

  // The message loop's share: the dialog-message handling of Tab, Shift+Tab,
  // Space and Enter on a focused button. True when the message was handled.
  bool TratarMensagem(MSG& mensagem);

  HWND Handle = nullptr;
  // The main window: destroying it ends the message loop.
  bool Principal = false;
  // Every control is a child of the window and dies with it.
  HWND edOriginal = nullptr;
  HWND edDescript = nullptr;
  HWND Label1 = nullptr;
  HWND Label2 = nullptr;
  HWND Button1 = nullptr;
  HWND Button2 = nullptr;
  HWND Button3 = nullptr;
  HWND SpeedButton1 = nullptr;
  HWND SpeedButton2 = nullptr;
  DialogoAbrir odAbrir;
  HWND Button4 = nullptr;
  HWND Bevel1 = nullptr;
  HWND Button5 = nullptr;

  // The code page of the text files, read from the settings when the window
  // is made, and no standard streams.
  AmbienteDeTexto Ambiente;

  // The control named as in the layout table; nullptr for another name.
  HWND Controle(std::string_view nome) const;

  // Click handlers: each takes the control that was clicked and ignores it.
  void Button1Click(HWND Sender);  // "Descriptografar"
  void Button2Click(HWND Sender);  // "Sair"
  void SpeedButton1Click(HWND Sender);
  void SpeedButton2Click(HWND Sender);
  void Button3Click(HWND Sender);  // "Zupreta!"
  bool DescompactarArquivo(const std::u16string& ls_Comp);
  void Button4Click(HWND Sender);  // "Criptografar"
  void Button5Click(HWND Sender);  // "Valor Auditoria (Tessmora)"

  // The user notices, modal over the active window; the focus request puts
  // the caret in edOriginal.
  Avisos& AvisosDaJanela();

  // The general error report around `comando`.
  void ExecutarComando(const std::function<void()>& comando);

  // The window's text fields.
  static std::u16string Texto(HWND controle);

 private:
  // The window's controls for the shared Ligacao (Ligacao.h).
  class Controles;
  static LRESULT CALLBACK Procedimento(HWND janela, UINT mensagem, WPARAM w, LPARAM l);
  static LRESULT CALLBACK ProcedimentoDoControle(HWND controle, UINT mensagem, WPARAM w, LPARAM l, UINT_PTR,
                                                 DWORD_PTR form);
  // Control `indice` of the layout table, made, in the window's font.
  HWND CriarControle(std::size_t indice);
  // Each field's label right before it in the Z order.
  void PorRotulosAntesDosCampos();
  // The following members are the window's concerns, one unit each: focus
  // and the default button (Foco.cpp), drop (Soltar.cpp), the wait cursor
  // (Espera.cpp), the controls' subclass (Subclasses.cpp).

  // BS_DEFPUSHBUTTON on the focused button alone.
  void AcertarBotaoPadrao();
  // A push button of the layout table (not a browse button).
  bool EhBotao(HWND controle) const;
  // A file dropped on a field: its full path is the field's whole text.
  void ReceberArquivos(HWND campo, HDROP arquivos);
  // The wait cursor while a command runs; off, the cursor of what lies under
  // the pointer.
  void MostrarEspera(bool ativa);
  LRESULT Tratar(UINT mensagem, WPARAM w, LPARAM l);
  // The command of the button whose id is `id`, if it has one.
  void Clique(int id);
  // The box or file dialog open over the window, made the foreground window.
  void TrazerCaixaParaAFrente();
  // While a command runs on its own thread (Laco.cpp): the window's own
  // message loop until the command is done, a wake from any thread, and
  // what of a message the loop keeps from the controls.
  void RodarEnquanto(const LacoDeEspera& laco);
  void Acordar();
  bool DescartarEntrada(MSG& mensagem);
  // The progress in the title, the bar and the taskbar button
  // (BarraDeProgresso.cpp).
  void MostrarProgresso(const Progresso& progresso);
  // The question whether to stop, modal over the window.
  bool PerguntarSeInterrompe();

  FontesDaJanela fontes_;
  HWND focoSalvo_ = nullptr;
  bool espera_ = false;
  // The running command's loop: its wake (Acordar) and its timer.
  static constexpr UINT kMensagemDeAcordar = WM_APP + 1;
  static constexpr UINT_PTR kTempoDoLaco = 1;
  // The loop of the running command; nothing when idle.
  const LacoDeEspera* laco_ = nullptr;
  // The progress bar, there only while a command shows progress, and what
  // is shown.
  HWND barra_ = nullptr;
  Progresso progresso_;
  BarraDeTarefas barraDeTarefas_;
  std::unique_ptr<Controles> controles_;
  std::unique_ptr<Ligacao> ligacao_;
  std::unique_ptr<ComandosDaJanela> comandos_;
};

}  // namespace drelvano
