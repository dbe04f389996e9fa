#pragma once
// What each button of the window does, written once for every front end.
// A window (Qt or Win32) implements JanelaDeComandos over its controls and
// binds each click to the matching call of ComandosDaJanela; nothing here
// knows a toolkit.

#include "AmbienteDeTexto.h"
#include "Andamento.h"
#include "Auditoria.h"
#include "Avisos.h"
#include "Formulario.h"
#include "Progresso.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace drelvano {

// The application title: the executable's file name without its folder
// ("/" and, on Windows, "\"), cut before its first "."; the first character
// as it is, the rest through `minusculas`, the system's own lower case.
// "AbcDef.Old.exe" -> "Abcdef".
std::u16string TituloDoAplicativo(std::u16string_view caminhoDoExecutavel,
                                  const std::function<std::u16string(std::u16string_view)>& minusculas);

class Trabalho;

// What the window's thread does while a command works on its own thread.
struct LacoDeEspera {
  // True once the loop may return: checked after each message the loop
  // handles and at each tick.
  std::function<bool()> terminou;
  // Every kIntervaloDoProgresso while the loop runs (a timer).
  std::function<void()> instante;
  // On the window's thread after each JanelaDeComandos::Acordar, also from
  // inside a box's own loop.
  std::function<void()> acordada;
  // Escape (fechar false) or a request to close the window (the title bar's
  // button, Alt+F4, the taskbar, the system menu: fechar true), in place of
  // what they would do when idle.
  std::function<void(bool fechar)> interromper;
};

// What a window offers its commands.
class JanelaDeComandos {
 public:
  virtual ~JanelaDeComandos() = default;

  // The whole texts of edOriginal and edDescript, as they stand.
  virtual std::u16string TextoDoOriginal() const = 0;
  virtual std::u16string TextoDoResultado() const = 0;
  virtual void MudarOriginal(const std::u16string& texto) = 0;
  virtual void MudarResultado(const std::u16string& texto) = 0;

  // odAbrir, modal over the window: the full path of the confirmed choice,
  // nothing when cancelled.
  virtual std::optional<std::u16string> EscolherArquivo() = 0;

  // Closes the window, which ends the program.
  virtual void Fechar() = 0;

  // The user notices and the focus request.
  virtual Avisos& AvisosDaJanela() = 0;

  // The general error report's box, given its finished text.
  virtual void MostrarRelatorioDeErro(const std::u16string& texto) = 0;

  // The wait cursor over the whole window, on or off; asking for the state
  // it is already in changes nothing.
  virtual void MostrarEspera(bool ativa) = 0;

  // The code page of the text files and the regional separators.
  virtual const AmbienteDeTexto& AmbienteDaJanela() const = 0;
  virtual Separadores SeparadoresDaJanela() const = 0;

  // While a command works: runs the window's own message loop until
  // `laco.terminou()`. The window repaints and answers the desktop, can be
  // moved, minimised and restored; its controls take no input (no click,
  // key, wheel or drop reaches them), the wait cursor stays.
  virtual void RodarEnquanto(const LacoDeEspera& laco) = 0;
  // From any thread: has the window's thread call the running loop's
  // `acordada` soon (a posted message or a queued call).
  virtual void Acordar() = 0;
  // The progress as it stands (Progresso.h); not visible: none is shown, the
  // title is the idle one and the window is exactly as when idle.
  virtual void MostrarProgresso(const Progresso& progresso) = 0;
  // kPerguntaDeInterrupcao, modal over the window, with "Sim" and "Não":
  // true for Sim. False also when FecharPergunta took it away.
  virtual bool PerguntarSeInterrompe() = 0;
  // Takes the open question away, answered Não; nothing when none is open.
  virtual void FecharPergunta() = 0;
};

// The general error report around a command: runs `comando`; a failure that
// leaves it is shown by `relatar` as its message with the full-stop rule.
// Nothing escapes, not even a failure of the report itself.
void ExecutarComando(const std::function<void()>& comando,
                     const std::function<void(const std::u16string&)>& relatar);

// The click handlers' work. Each runs inside the error boundary.
class ComandosDaJanela {
 public:
  explicit ComandosDaJanela(JanelaDeComandos& janela) : janela_(janela) {}

  void Descriptografar();     // Button1
  void Sair();                // Button2
  void EscolherOriginal();    // SpeedButton1
  void EscolherResultado();   // SpeedButton2
  void Descompactar();        // Button3 "Zupreta!"
  void Criptografar();        // Button4
  void ValorAuditoria();      // Button5

  // The error boundary over this window's report.
  void Executar(const std::function<void()>& comando);

  // A command is running on its own thread.
  bool Ocupado() const { return trabalho_ != nullptr; }

  // A command that works on files, on a thread of its own while the window
  // goes on taking its messages (RodarEnquanto). Everything it reads of the
  // window (fields, settings) is read before, by the caller. The wait cursor
  // shows while it runs, goes away before each notice it gives and comes
  // back after, and is gone before the error report and at its end, however
  // it ends. Progress shows after half a second. Escape and a close ask
  // whether to stop; a stop gives its warning, and a close then closes.
  void ExecutarEmEspera(const std::function<void(Avisos&, Andamento&)>& comando);

  // One pass of "Zupreta!" over the program's folder, for kind `ls_Comp`.
  static bool DescompactarArquivo(std::u16string_view ls_Comp);

 private:
  // The loop's answers to a wake and to Escape or a close.
  void Atender();
  void Interromper(bool fechar);

  // Both ciphers: the two fields and the file key.
  using ComandoDeArquivo = void (*)(const std::u16string& original, const std::u16string& resultado,
                                    const std::u16string& chave, const AmbienteDeTexto& ambiente, Avisos& avisos,
                                    Andamento* andamento);
  void Cifrar(ComandoDeArquivo comando);

  JanelaDeComandos& janela_;
  Trabalho* trabalho_ = nullptr;  // the running command
  Avisos* avisosDoTrabalho_ = nullptr;
  bool perguntando_ = false;      // the question is up
  bool fecharDepois_ = false;     // a close answered Sim
};

// Which command each button of the layout runs: both windows bind their
// buttons (the push buttons and the browse buttons) by walking this table.
struct BotaoDeComando {
  std::string_view nome;  // the control's name in formulario::kControles
  void (ComandosDaJanela::*comando)();
};

inline constexpr auto kBotoesDeComando = std::to_array<BotaoDeComando>({
    {"SpeedButton1", &ComandosDaJanela::EscolherOriginal},
    {"SpeedButton2", &ComandosDaJanela::EscolherResultado},
    {"Button1", &ComandosDaJanela::Descriptografar},
    {"Button2", &ComandosDaJanela::Sair},
    {"Button3", &ComandosDaJanela::Descompactar},
    {"Button4", &ComandosDaJanela::Criptografar},
    {"Button5", &ComandosDaJanela::ValorAuditoria},
});

// The command of the button named `nome`; nullptr for a control that runs none.
constexpr void (ComandosDaJanela::*ComandoDoBotao(std::string_view nome))() {
  for (const BotaoDeComando& b : kBotoesDeComando)
    if (b.nome == nome) return b.comando;
  return nullptr;
}

// Every button of the layout has its one command, and nothing else has one.
constexpr bool CadaBotaoComSeuComando() {
  for (const formulario::Controle& c : formulario::kControles) {
    const bool botao = c.tipo == formulario::Tipo::Botao || c.tipo == formulario::Tipo::BotaoDePasta;
    std::size_t linhas = 0;
    for (const BotaoDeComando& b : kBotoesDeComando) linhas += b.nome == c.nome ? 1u : 0u;
    if (linhas != (botao ? 1u : 0u)) return false;
  }
  for (const BotaoDeComando& b : kBotoesDeComando) {
    bool noFormulario = false;
    for (const formulario::Controle& c : formulario::kControles) noFormulario = noFormulario || c.nome == b.nome;
    if (!noFormulario) return false;
  }
  return true;
}
static_assert(CadaBotaoComSeuComando(), "each button of the layout has one row of kBotoesDeComando, and each row a button");

}  // namespace drelvano
