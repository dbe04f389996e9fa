// Standard error's terminal and the stop signals on POSIX.

#include "Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace drelvano {

EstiloDoProgresso EstiloDoErro() { return ::isatty(STDERR_FILENO) ? EstiloDoProgresso::Terminal : EstiloDoProgresso::Nenhum; }

bool SaidaEhTerminal() { return ::isatty(STDOUT_FILENO) != 0; }

int LarguraDoErro() {
  struct winsize tamanho {};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &tamanho) != 0) return 0;
  return tamanho.ws_col;
}

namespace {

// Written once before the handlers go in; read by them.
Andamento* gAlvo = nullptr;
// The first signal that came, 0 before one.
std::atomic<int> gSinal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Only async-signal-safe calls: the command sees the request at its next
// whole line. A second request means "now": the default action, raised
// again; it is delivered as the handler returns (the signal is blocked
// until then), and ends the process as if the first had never been caught.
void AoSinal(int sinal) {
  int nenhum = 0;
  if (gSinal.compare_exchange_strong(nenhum, sinal)) {
    gAlvo->PedirParada();
    return;
  }
  struct sigaction padrao {};
  padrao.sa_handler = SIG_DFL;
  sigemptyset(&padrao.sa_mask);
  ::sigaction(sinal, &padrao, nullptr);
  ::raise(sinal);
}

}  // namespace

void PrepararParada(Andamento& andamento) {
  gAlvo = &andamento;
  struct sigaction acao {};
  acao.sa_handler = AoSinal;
  sigemptyset(&acao.sa_mask);
  // One handler at a time, whichever of the two came.
  sigaddset(&acao.sa_mask, SIGINT);
  sigaddset(&acao.sa_mask, SIGTERM);
  // Calls interrupted by the first signal go on: the file layer would only
  // retry them anyway, and the C library's streams would take the
  // interruption for an error. A read blocked on a slow pipe therefore
  // still waits for its bytes; the stop comes at the next whole line after
  // them, and a second signal ends a read that never returns.
  acao.sa_flags = SA_RESTART;
  for (const int sinal : {SIGINT, SIGTERM}) {
    // A signal the parent ignores (a job started with `&` by a shell
    // without job control, nohup) stays ignored, for this program and the
    // ones it starts. A caught one reverts to its default in a child.
    struct sigaction antes {};
    if (::sigaction(sinal, nullptr, &antes) == 0 && antes.sa_handler == SIG_IGN) continue;
    ::sigaction(sinal, &acao, nullptr);
  }
}

int CodigoDaParada() {
  const int sinal = gSinal.load();
  return sinal == 0 ? 0 : 128 + sinal;
}

}  // namespace drelvano
