#include "Programa.h"

#include <system_error>

namespace drelvano {

std::filesystem::path PastaDoPrograma() {
  std::error_code erro;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", erro);
  if (erro) throw std::filesystem::filesystem_error("Pasta do programa desconhecida", erro);
  return exe.parent_path();
}

}  // namespace drelvano
