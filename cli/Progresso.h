#pragma once
// The command line's progress line on standard error, drawn by a thread of
// its own from the running command's Andamento, and the one door the
// command line's messages go through meanwhile, so that a message never
// lands inside the line. Knows no system: Terminal.h says what standard
// error is.

#include "Andamento.h"
#include "AvisosDoConsole.h"
#include "Terminal.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace drelvano {

// The total of an Andamento whose command has not started counting: it has
// opened no result and written nothing yet, so a stop ends it at once.
inline constexpr std::int64_t kAindaNaoComecou = -2;

// A command quicker than this shows no line at all; the line changes at
// most this often.
inline constexpr std::chrono::milliseconds kAtrasoDaLinha{500};
inline constexpr std::chrono::milliseconds kIntervaloDaLinha{250};

// What the line says of `foto`, `porSegundo` being the recent rate of its
// unit (negative when not known yet): "1,5 MiB de 10,0 MiB (15%), 2,0 MiB/s,
// faltam 0:04"; "1,5 MiB, 2,0 MiB/s" without a size; "3 de 8 arquivos
// (37%), faltam 0:12" for a restore pass.
std::string TextoDoProgresso(const Andamento::Foto& foto, double porSegundo);

// Watches one run of a command: draws the line (unless `estilo` is Nenhum)
// and, when a stop is asked before the command has started counting, ends
// the process at once with `mensagemAntesDoComeco` and `codigo()`: a wait
// for a FIFO's other end, or the settings, hold nothing to keep whole.
class Acompanhamento {
 public:
  Acompanhamento(Andamento& andamento, EstiloDoProgresso estilo, int largura, std::string mensagemAntesDoComeco,
                 int (*codigo)());
  ~Acompanhamento();
  Acompanhamento(const Acompanhamento&) = delete;
  Acompanhamento& operator=(const Acompanhamento&) = delete;

  // The command's own thread, before it starts the command: the exit code
  // when a stop was asked already (the message has been written), nothing
  // otherwise.
  std::optional<int> ParadoAntesDoComeco();

 private:
  friend int EscreverMensagem(FluxoDeAvisos fluxo, std::string_view utf8);

  void Acompanhar();
  std::optional<int> EncerrarAntesDoComeco();
  double Taxa(const Andamento::Foto& foto, std::chrono::steady_clock::time_point agora);
  void Desenhar(std::string texto);
  // With the door's lock held.
  void Apagar();

  Andamento& andamento_;
  const EstiloDoProgresso estilo_;
  const std::size_t largura_;
  const std::string mensagemAntesDoComeco_;
  int (*const codigo_)();

  // The line on the screen: whether one is, and how many characters it has.
  bool visivel_ = false;
  std::size_t comprimento_ = 0;
  bool encerrado_ = false;

  // The counts of the last few seconds, for the rate.
  std::deque<std::pair<std::chrono::steady_clock::time_point, std::uint64_t>> amostras_;
  Andamento::Foto ultima_{};

  std::mutex mutexDoFim_;
  std::condition_variable fim_;
  bool acabou_ = false;
  std::thread linha_;
};

// Writes one of the command line's messages (AvisosDoConsole.h), the
// progress line cleared first when one is shown; the line comes back at its
// next turn. The same result as EscreverAviso.
int EscreverMensagem(FluxoDeAvisos fluxo, std::string_view utf8);

}  // namespace drelvano
