#pragma once
// What the command line's progress line needs to know of standard error and
// output, and how a stop is asked for: signals on POSIX, the console's
// control events on Windows. One side per system: posix/Terminal.cpp,
// win32/Terminal.cpp.

#include "Andamento.h"

namespace drelvano {

// How a progress line is drawn where standard error goes.
enum class EstiloDoProgresso {
  Nenhum,
  // A terminal that takes "\r" and erase-to-end-of-line (POSIX).
  Terminal,
  // A console that may be the legacy one: the line is rewritten after "\r"
  // and padded with blanks over what the last one left.
  Console,
  // Anything else, when the line is asked for: each state after a "\r".
  Cano,
};

// The style standard error's own kind takes: Terminal or Console when it is
// one, Nenhum otherwise.
EstiloDoProgresso EstiloDoErro();

// Whether standard output is a terminal or console (the data written there
// would mix with a progress line on the same screen).
bool SaidaEhTerminal();

// The columns of standard error's terminal, 0 when unknown. A line as wide
// as this would wrap and "\r" would no longer reach its start.
int LarguraDoErro();

// From now on a stop request (SIGINT, SIGTERM; Ctrl-C, Ctrl-Break, closing
// the console) asks `andamento` to stop, and nothing else; a second one ends
// the process at once, as if nothing had caught the first. Called once, at
// start.
void PrepararParada(Andamento& andamento);

// The exit code of the stop that was asked for (128 + the signal's number:
// 130 SIGINT, 143 SIGTERM; on Windows 130 Ctrl-C, 149 Ctrl-Break, 129 the
// console closed); 0 when none was.
int CodigoDaParada();

}  // namespace drelvano
