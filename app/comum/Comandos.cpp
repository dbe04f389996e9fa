#include "Comandos.h"

#include "ArquivoCifrado.h"
#include "Configuracao.h"
#include "Descompactacao.h"
#include "Processo.h"
#include "RelatorioDeErro.h"
#include "SeparadoresDePasta.h"
#include "Texto.h"
#include "Trabalho.h"

#include <exception>

namespace drelvano {

std::u16string TituloDoAplicativo(std::u16string_view caminhoDoExecutavel,
                                  const std::function<std::u16string(std::u16string_view)>& minusculas) {
  std::u16string_view nome = caminhoDoExecutavel;
  if (const auto barra = nome.find_last_of(SeparadoresDePasta()); barra != std::u16string_view::npos)
    nome.remove_prefix(barra + 1);
  nome = nome.substr(0, nome.find(u'.'));
  if (nome.empty()) return {};
  std::u16string titulo = minusculas(nome.substr(1));
  titulo.insert(titulo.begin(), nome.front());
  return titulo;
}

void ExecutarComando(const std::function<void()>& comando,
                     const std::function<void(const std::u16string&)>& relatar) {
  std::string falha;
  try {
    comando();
    return;
  } catch (...) {
    falha = MensagemDaFalha(std::current_exception());
  }
  // The box runs a message loop of its own: out of the catch first, so the
  // exception is released before it.
  try {
    std::u16string texto;
    if (auto utf16 = Utf16DeUtf8(falha)) {
      texto = std::move(*utf16);
    } else {
      // Never the case for the program's own messages; shown all the same.
      for (const char c : falha)
        texto.push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'\uFFFD');
    }
    relatar(TextoDoRelatorioDeErro(texto));
  } catch (...) {
    // Not even the report could be shown (memory is gone); an exception must
    // still never reach the message loop.
  }
}

namespace {

// The window's notices with the wait cursor taken away while a box is up:
// a box waits for the person, not the other way round.
class AvisosEmEspera final : public Avisos {
 public:
  explicit AvisosEmEspera(JanelaDeComandos& janela) : janela_(janela), avisos_(janela.AvisosDaJanela()) {
    janela_.MostrarEspera(true);
  }
  ~AvisosEmEspera() override { janela_.MostrarEspera(false); }
  AvisosEmEspera(const AvisosEmEspera&) = delete;
  AvisosEmEspera& operator=(const AvisosEmEspera&) = delete;

  void MostrarMensagem(const std::u16string& texto) override { Caixa(&Avisos::MostrarMensagem, texto); }
  void MostrarAviso(const std::u16string& texto) override { Caixa(&Avisos::MostrarAviso, texto); }
  void MostrarInformacao(const std::u16string& texto) override { Caixa(&Avisos::MostrarInformacao, texto); }
  void FocarArquivoOriginal() override { avisos_.FocarArquivoOriginal(); }

 private:
  void Caixa(void (Avisos::*mostrar)(const std::u16string&), const std::u16string& texto) {
    // No progress under a box: the command waits for the person. The next
    // tick brings it back.
    janela_.MostrarProgresso(ProgressoDe({}, {}, formulario::kTitulo));
    janela_.MostrarEspera(false);
    (avisos_.*mostrar)(texto);
    janela_.MostrarEspera(true);
  }

  JanelaDeComandos& janela_;
  Avisos& avisos_;
};

}  // namespace

void ComandosDaJanela::ExecutarEmEspera(const std::function<void(Avisos&, Andamento&)>& comando) {
  // The guard lives inside the boundary, so the cursor is gone before the
  // error report is shown.
  Executar([this, &comando] {
    if (trabalho_) return;  // one command at a time
    AvisosEmEspera avisos(janela_);
    fecharDepois_ = false;
    {
      Trabalho trabalho(comando, [this] { janela_.Acordar(); });
      trabalho_ = &trabalho;
      avisosDoTrabalho_ = &avisos;
      struct Fim {
        ComandosDaJanela& c;
        ~Fim() {
          c.trabalho_ = nullptr;
          c.avisosDoTrabalho_ = nullptr;
          c.janela_.MostrarProgresso(ProgressoDe({}, {}, formulario::kTitulo));
        }
      } fim{*this};
      janela_.RodarEnquanto({
          .terminou = [&trabalho] { return trabalho.Terminou() && !trabalho.EsperaAviso(); },
          .instante =
              [this, &trabalho] {
                janela_.MostrarProgresso(
                    ProgressoDe(trabalho.AndamentoDoTrabalho().Agora(), trabalho.Decorrido(), formulario::kTitulo));
              },
          .acordada = [this] { Atender(); },
          .interromper = [this](bool fechar) { Interromper(fechar); },
      });
      try {
        trabalho.Concluir();
        return;
      } catch (const Interrompido& e) {
        // Out of the catch before the box, as for the error report.
        avisos.MostrarAviso(Utf16DeUtf8(e.what()).value_or(u"Interrompido."));
      }
    }
    if (fecharDepois_) janela_.Fechar();
  });
}

void ComandosDaJanela::Atender() {
  if (!trabalho_) return;
  if (perguntando_) {
    // A command that ends, or shows a notice, while the question is up goes
    // on as it would have: the question goes away, and the notice shows
    // once it has (Interromper).
    if (trabalho_->Terminou() || trabalho_->EsperaAviso()) janela_.FecharPergunta();
    return;
  }
  trabalho_->Atender(*avisosDoTrabalho_);
}

void ComandosDaJanela::Interromper(bool fechar) {
  if (!trabalho_ || perguntando_ || trabalho_->Terminou() || trabalho_->EsperaAviso()) return;
  perguntando_ = true;
  janela_.MostrarEspera(false);
  bool sim = false;
  try {
    sim = janela_.PerguntarSeInterrompe();
  } catch (...) {
    // No question could be shown: the command goes on.
  }
  janela_.MostrarEspera(true);
  perguntando_ = false;
  if (sim && !trabalho_->Terminou()) {
    trabalho_->AndamentoDoTrabalho().PedirParada();
    fecharDepois_ = fecharDepois_ || fechar;
  }
  Atender();
}

void ComandosDaJanela::Executar(const std::function<void()>& comando) {
  ExecutarComando(comando, [this](const std::u16string& texto) { janela_.MostrarRelatorioDeErro(texto); });
}

void ComandosDaJanela::Cifrar(ComandoDeArquivo comando) {
  Executar([this, comando] {
    // Read on the window's thread, before the command starts.
    const std::u16string original = janela_.TextoDoOriginal();
    const std::u16string resultado = janela_.TextoDoResultado();
    const std::u16string chave = Configuracao().Chave(kChaveArquivo);
    const AmbienteDeTexto& ambiente = janela_.AmbienteDaJanela();
    ExecutarEmEspera([&](Avisos& avisos, Andamento& andamento) {
      comando(original, resultado, chave, ambiente, avisos, &andamento);
    });
  });
}

void ComandosDaJanela::Descriptografar() { Cifrar(DescriptografarArquivo); }

void ComandosDaJanela::Sair() { janela_.Fechar(); }

void ComandosDaJanela::EscolherOriginal() {
  Executar([this] {
    if (auto nome = janela_.EscolherArquivo()) janela_.MudarOriginal(*nome);
  });
}

void ComandosDaJanela::EscolherResultado() {
  Executar([this] {
    if (auto nome = janela_.EscolherArquivo()) janela_.MudarResultado(*nome);
  });
}

void ComandosDaJanela::Descompactar() {
  // From the executable's folder, whatever the fields hold.
  ExecutarEmEspera([](Avisos& avisos, Andamento& andamento) {
    DescompactarTudo(PastaDoPrograma(), avisos, {}, &andamento);
  });
}

bool ComandosDaJanela::DescompactarArquivo(std::u16string_view ls_Comp) {
  return drelvano::DescompactarArquivo(Utf8DeUtf16(ls_Comp), PastaDoPrograma());
}

void ComandosDaJanela::Criptografar() { Cifrar(CriptografarArquivo); }

void ComandosDaJanela::ValorAuditoria() {
  Executar([this] {
    const std::u16string original = janela_.TextoDoOriginal();
    const std::u16string chave = Configuracao().Chave(kChaveAuditoria);
    const AmbienteDeTexto& ambiente = janela_.AmbienteDaJanela();
    const Separadores separadores = janela_.SeparadoresDaJanela();
    ExecutarEmEspera([&](Avisos& avisos, Andamento&) {
      MostrarValorAuditoria(original, chave, ambiente, avisos, separadores);
    });
  });
}

}  // namespace drelvano
