#pragma once
// Where the settings files are, and reading one.
// Part of the platform seam: implemented once for POSIX and once for Windows
// (posix/ and win32/, a unit of this name in each); the build picks one.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace drelvano {

// The folder under which the user's own settings live (then
// Drelvano/drelvano.ini): POSIX $XDG_CONFIG_HOME when it is absolute, else
// ~/.config; Windows the roaming application data (%APPDATA%). Empty when
// there is none.
std::filesystem::path PastaDeConfiguracaoDoUsuario();

// A small file read whole, for the settings: `existe` false for a missing
// file (or folder on its path); otherwise its bytes, or `motivo`, in
// Portuguese, when it cannot be read (no permission, a folder, not a regular
// file, a read error, over `maximo` bytes). Never waits on a FIFO.
struct ArquivoPequeno {
  bool existe = false;
  std::string bytes;
  std::optional<std::string> motivo;
};
ArquivoPequeno LerArquivoPequeno(const std::filesystem::path& caminho, std::size_t maximo);

}  // namespace drelvano
