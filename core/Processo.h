#pragma once
// What the process knows of itself: where its executable lies, its environment.
// Part of the platform seam: implemented once for POSIX and once for Windows
// (posix/ and win32/, a unit of this name in each); the build picks one.

#include <filesystem>
#include <optional>
#include <string>

namespace drelvano {

// The folder of the running executable, not the current directory.
std::filesystem::path PastaDoPrograma();

// The value of an environment variable of the process, as UTF-8; nothing
// when it is not set. Windows reads the process's environment block itself:
// a program that starts at wmain has no copy of it for getenv.
std::optional<std::string> VariavelDeAmbiente(const char* nome);

}  // namespace drelvano
