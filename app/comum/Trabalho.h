#pragma once
// A command run off the window's thread, so that the window keeps taking its
// messages (repaints, the desktop's pings, a move) while the command works.
// What the command asks of the person goes back to the window's thread: each
// notice is shown there, modal as ever, while the command waits for it.

#include "Andamento.h"
#include "Avisos.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace drelvano {

class Trabalho {
 public:
  using Comando = std::function<void(Avisos& avisos, Andamento& andamento)>;

  // Starts `comando` on a thread of its own. `acordar` is called from that
  // thread whenever the window's thread has something to do (a notice to
  // show, the end): it has the window's thread call Atender soon, also from
  // inside a box's own loop (a posted message, a queued call).
  Trabalho(Comando comando, std::function<void()> acordar);
  // Waits for the thread. Reached early (the window's loop failed), the
  // command is asked to stop and its notices go unshown.
  ~Trabalho();
  Trabalho(const Trabalho&) = delete;
  Trabalho& operator=(const Trabalho&) = delete;

  // On the window's thread: the notice the command waits for, if any, shown
  // with `avisos` (returns once the box is closed); then the command goes on.
  // True when there was one.
  bool Atender(Avisos& avisos);
  // A notice waits to be shown.
  bool EsperaAviso() const;
  // The command has returned or failed (its last notice shown).
  bool Terminou() const;
  // On the window's thread once Terminou: what left the command, thrown
  // again here (Interrompido for a stop).
  void Concluir();

  Andamento& AndamentoDoTrabalho() { return andamento_; }
  std::chrono::steady_clock::duration Decorrido() const { return std::chrono::steady_clock::now() - inicio_; }

 private:
  // One request of the command's thread to the window's.
  struct Pedido {
    enum class Tipo { Mensagem, Aviso, Informacao, Focar } tipo;
    std::u16string texto;
  };
  class AvisosDoTrabalho;

  // On the command's thread: hands `pedido` over and waits until it is done.
  void Pedir(Pedido pedido);

  Andamento andamento_;
  std::function<void()> acordar_;
  const std::chrono::steady_clock::time_point inicio_ = std::chrono::steady_clock::now();

  mutable std::mutex mutex_;
  std::condition_variable feito_;
  std::optional<Pedido> pedido_;    // waiting for the window's thread
  bool atendendo_ = false;          // its box is up
  std::exception_ptr falhaDoAviso_; // the box failed: thrown on the command's thread
  bool abandonado_ = false;         // no more notices are shown
  bool terminou_ = false;
  std::exception_ptr falha_;        // what left the command

  std::thread linha_;  // last: started once everything above is ready
};

}  // namespace drelvano
