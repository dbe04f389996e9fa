// The process on POSIX: its executable through /proc/self/exe, its
// environment through getenv.

#include "Processo.h"

#include <cstdlib>
#include <system_error>

namespace drelvano {

std::filesystem::path PastaDoPrograma() {
  std::error_code erro;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", erro);
  if (erro) throw std::filesystem::filesystem_error("Pasta do programa desconhecida", erro);
  return exe.parent_path();
}

std::optional<std::string> VariavelDeAmbiente(const char* nome) {
  if (const char* valor = std::getenv(nome)) return std::string(valor);
  return std::nullopt;
}

}  // namespace drelvano
