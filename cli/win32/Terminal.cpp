// Standard error's console and the console's control events on Windows.

#include "Terminal.h"

#include <windows.h>

#include <atomic>

namespace drelvano {

namespace {

bool EhConsole(DWORD qual) {
  DWORD modo = 0;
  HANDLE h = ::GetStdHandle(qual);
  return h != nullptr && h != INVALID_HANDLE_VALUE && ::GetConsoleMode(h, &modo);
}

}  // namespace

// Padding rather than escape sequences: the legacy console prints them.
EstiloDoProgresso EstiloDoErro() {
  return EhConsole(STD_ERROR_HANDLE) ? EstiloDoProgresso::Console : EstiloDoProgresso::Nenhum;
}

bool SaidaEhTerminal() { return EhConsole(STD_OUTPUT_HANDLE); }

int LarguraDoErro() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

namespace {

Andamento* gAlvo = nullptr;
std::atomic<int> gCodigo{0};

// Ctrl-Break is the event a parent can send to a child's own process group
// (Ctrl-C cannot be sent to one), so it plays SIGTERM's part; 149 is 128 +
// the C runtime's SIGBREAK, the numbering that gives Ctrl-C its 130, so a
// script tells the two apart. Closing the console is a hang-up: 129.
int CodigoDoEvento(DWORD evento) {
  switch (evento) {
    case CTRL_C_EVENT: return 130;
    case CTRL_BREAK_EVENT: return 149;
    default: return 129;
  }
}

// The system runs this on a thread of its own: it only asks for the stop,
// which the command's thread sees at its next whole line.
BOOL WINAPI AoEvento(DWORD evento) {
  int nenhum = 0;
  // A second event: the next handler, the system's default, ends the
  // process at once.
  if (!gCodigo.compare_exchange_strong(nenhum, CodigoDoEvento(evento))) return FALSE;
  gAlvo->PedirParada();
  if (evento == CTRL_C_EVENT || evento == CTRL_BREAK_EVENT) return TRUE;
  // Closing the console, logging off, shutting down: the process ends when
  // this returns, or when the system's limit runs out (5 s for a close, by
  // default). Until then the command closes its result at a whole line and
  // the program ends on its own, which ends this thread too.
  ::Sleep(4000);
  return TRUE;
}

}  // namespace

void PrepararParada(Andamento& andamento) {
  gAlvo = &andamento;
  // A process started with Ctrl-C turned off (a new process group) keeps it
  // off: the system then calls no handler for it.
  ::SetConsoleCtrlHandler(AoEvento, TRUE);
}

int CodigoDaParada() { return gCodigo.load(); }

}  // namespace drelvano
