#pragma once
// drelvano-cli: the window's commands for scripts and batch jobs. The entry
// point is each system's own (posix/, win32/): it prepares the standard
// streams and hands over the arguments as path texts.

#include "Andamento.h"
#include "FluxosETravas.h"

#include <string>
#include <vector>

// The exit code of the command line `argumentos` (without the program's
// name): each argument's path text, on POSIX its bytes (escaped where they
// are not UTF-8), on Windows its UTF-16 units as they came.
int ExecutarLinhaDeComando(const std::vector<std::u16string>& argumentos, drelvano::FluxosPadrao fluxos);

// What the running command counts and whether it is asked to stop: the entry
// point hands it to the stop handlers (Terminal.h) once, at start.
drelvano::Andamento& AndamentoDaLinhaDeComando();
