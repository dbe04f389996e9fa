#pragma once
// From a window to its commands, once for both windows: each window
// implements ControlesDaJanela over its toolkit, and Ligacao turns that into
// what the commands ask of a window (JanelaDeComandos) and its notices into
// boxes.

#include "AmbienteDeTexto.h"
#include "Avisos.h"
#include "Caixa.h"
#include "Comandos.h"

#include <optional>
#include <string>
#include <string_view>

namespace drelvano {

// What a window does with its toolkit; controls by their names in
// formulario::kControles.
class ControlesDaJanela {
 public:
  virtual ~ControlesDaJanela() = default;

  // The whole text of a path field, and a new one for it.
  virtual std::u16string TextoDoCampo(std::string_view nome) const = 0;
  virtual void MudarCampo(std::string_view nome, const std::u16string& texto) = 0;
  // The keyboard focus to the control named `nome`.
  virtual void Focar(std::string_view nome) = 0;

  // odAbrir, modal over the window: the full path of the confirmed choice,
  // nothing when cancelled.
  virtual std::optional<std::u16string> EscolherArquivo() = 0;
  // `caixa` shown modally over the window; returns once it is closed.
  virtual void MostrarCaixa(const Caixa& caixa) = 0;
  // The application title, with the toolkit's lower case.
  virtual std::u16string TituloDoAplicativo() const = 0;

  // Closes the window, which ends the program.
  virtual void Fechar() = 0;
  // The wait cursor over the whole window, on or off.
  virtual void MostrarEspera(bool ativa) = 0;

  virtual const AmbienteDeTexto& AmbienteDaJanela() const = 0;
  virtual Separadores SeparadoresDaJanela() const = 0;

  // While a command runs on its own thread (JanelaDeComandos has the rules).
  virtual void RodarEnquanto(const LacoDeEspera& laco) = 0;
  virtual void Acordar() = 0;
  virtual void MostrarProgresso(const Progresso& progresso) = 0;
  virtual bool PerguntarSeInterrompe() = 0;
  virtual void FecharPergunta() = 0;
};

// The user notices as the window's boxes; the focus request puts the caret
// in edOriginal.
class Notificacoes final : public Avisos {
 public:
  explicit Notificacoes(ControlesDaJanela& janela) : janela_(janela) {}

  void MostrarMensagem(const std::u16string& texto) override { Mostrar(TipoDeCaixa::Mensagem, texto); }
  void MostrarAviso(const std::u16string& texto) override { Mostrar(TipoDeCaixa::Aviso, texto); }
  void MostrarInformacao(const std::u16string& texto) override { Mostrar(TipoDeCaixa::Informacao, texto); }
  void FocarArquivoOriginal() override;

  // The general error report's box, given its finished text.
  void MostrarRelatorioDeErro(const std::u16string& texto) { Mostrar(TipoDeCaixa::Erro, texto); }

 private:
  void Mostrar(TipoDeCaixa tipo, const std::u16string& texto) {
    janela_.MostrarCaixa(CaixaDo(tipo, janela_.TituloDoAplicativo(), texto));
  }

  ControlesDaJanela& janela_;
};

// The window's controls, as the shared commands see them: the original file
// is edOriginal, the result edDescript.
class Ligacao final : public JanelaDeComandos {
 public:
  explicit Ligacao(ControlesDaJanela& janela) : janela_(janela), avisos_(janela) {}

  std::u16string TextoDoOriginal() const override;
  std::u16string TextoDoResultado() const override;
  void MudarOriginal(const std::u16string& texto) override;
  void MudarResultado(const std::u16string& texto) override;
  std::optional<std::u16string> EscolherArquivo() override { return janela_.EscolherArquivo(); }
  void Fechar() override { janela_.Fechar(); }
  Avisos& AvisosDaJanela() override { return avisos_; }
  void MostrarRelatorioDeErro(const std::u16string& texto) override { avisos_.MostrarRelatorioDeErro(texto); }
  void MostrarEspera(bool ativa) override { janela_.MostrarEspera(ativa); }
  const AmbienteDeTexto& AmbienteDaJanela() const override { return janela_.AmbienteDaJanela(); }
  Separadores SeparadoresDaJanela() const override { return janela_.SeparadoresDaJanela(); }
  void RodarEnquanto(const LacoDeEspera& laco) override { janela_.RodarEnquanto(laco); }
  void Acordar() override { janela_.Acordar(); }
  void MostrarProgresso(const Progresso& progresso) override { janela_.MostrarProgresso(progresso); }
  bool PerguntarSeInterrompe() override { return janela_.PerguntarSeInterrompe(); }
  void FecharPergunta() override { janela_.FecharPergunta(); }

 private:
  ControlesDaJanela& janela_;
  Notificacoes avisos_;
};

}  // namespace drelvano
