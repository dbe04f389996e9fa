#pragma once
// The command line's own messages on its standard output and error (its
// text files go through the core's file layer). One side per system:
// posix/AvisosDoConsole.cpp, win32/AvisosDoConsole.cpp.

#include <string_view>

namespace drelvano {

enum class FluxoDeAvisos { Saida, Erro };

// Writes UTF-8 text as the platform shows it: POSIX the bytes through the C
// library's stream, flushed; Windows UTF-16 to a console, whatever its code
// page, and the bytes themselves to a pipe or a file (the C runtime would
// turn LF into CR LF). A stream the process was started without takes the
// text and drops it, as /dev/null does. 0, or the system's code (errno,
// GetLastError) of the failure.
int EscreverAviso(FluxoDeAvisos fluxo, std::string_view utf8);

// At the start of each run: what the standard streams were found to be is
// forgotten (Windows asks it once per handle; POSIX has nothing to forget).
void ComecarAvisos();

// At the end: what the standard output meets only when it is closed (the C
// library's buffer), as the system's code; 0 when nothing. Then whether
// standard error failed. Windows writes through the handles at once:
// nothing is left to meet.
int FecharSaidaDeAvisos();
bool ErroDeAvisosFalhou();

}  // namespace drelvano
