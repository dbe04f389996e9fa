#pragma once
// What the process knows of itself: where its executable lies, its
// environment, the signals it relies on.
// Part of the platform seam: implemented once for POSIX and once for Windows
// (posix/ and win32/, a unit of this name in each); the build picks one.

#include <filesystem>
#include <optional>
#include <string>

namespace drelvano {

// The full path of the running executable (POSIX: /proc/self/exe, links
// resolved; Windows: its module's path). Throws filesystem_error when the
// system cannot say.
std::filesystem::path CaminhoDoPrograma();

// The folder of the running executable, not the current directory.
std::filesystem::path PastaDoPrograma();

// The value of an environment variable of the process, as UTF-8; nothing
// when it is not set. Windows reads the process's environment block itself:
// a program that starts at wmain has no copy of it for getenv.
std::optional<std::string> VariavelDeAmbiente(const char* nome);

// Called once at start, before anything is written. A write to a pipe
// whose reader is gone, or past the file-size limit, then fails with its
// I/O error (109, 223) instead of ending the process by a signal (POSIX's
// SIGPIPE and SIGXFSZ, whatever the parent left them at). The signals are
// caught, not ignored, so a program started from this one still gets them
// at their defaults. Windows has no such signals: nothing to do.
void PrepararSinais();

}  // namespace drelvano
