#pragma once
// What the text files of a command take from the front end that runs it,
// apart from the text-file engine (ArquivoTexto), so that what only passes
// it on (the commands, the settings, the windows) needs nothing more.

#include "AberturaDeArquivo.h"
#include "FluxosETravas.h"

#include <memory>
#include <optional>
#include <string>

namespace drelvano {

class ConversorDePagina;

// What the text files of a command take from the front end that runs it,
// fixed when the program starts: the code page, and which standard streams
// the process has (a desktop program has none: an empty path then fails
// with 6 when read and 105 when written, instead of waiting on a terminal).
class AmbienteDeTexto {
 public:
  AmbienteDeTexto(std::shared_ptr<ConversorDePagina> pagina, FluxosPadrao fluxos);
  // The page of the setting `numero`; nothing is the page of the user's
  // locale. A number that is not supported fails every text file opened.
  static AmbienteDeTexto DaPagina(std::optional<int> numero, FluxosPadrao fluxos);
  // A code-page setting that cannot be used: every text file opened throws
  // ErroDePaginaDeCodigo with `erro`, which names the setting.
  static AmbienteDeTexto ComPaginaInvalida(std::string erro, FluxosPadrao fluxos);

  // The converter; throws ErroDePaginaDeCodigo when the setting is unusable.
  const std::shared_ptr<ConversorDePagina>& Pagina() const;
  FluxosPadrao Fluxos() const { return fluxos_; }

  // Whether a file opened by path waits for the other end of a FIFO: only
  // for a command line, whose paths a person named (AberturaDeArquivo.h).
  Espera EsperaAoAbrir() const { return espera_; }
  AmbienteDeTexto ComEspera(Espera espera) const {
    AmbienteDeTexto outro = *this;
    outro.espera_ = espera;
    return outro;
  }

 private:
  AmbienteDeTexto(std::shared_ptr<ConversorDePagina> pagina, std::string erro, FluxosPadrao fluxos);

  std::shared_ptr<ConversorDePagina> pagina_;
  std::string erro_;
  FluxosPadrao fluxos_;
  Espera espera_ = Espera::Nunca;
};

}  // namespace drelvano
