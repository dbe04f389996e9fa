// The folder search on POSIX: the standard library's directory iterator.

#include "BuscaNaPasta.h"

#include <cerrno>
#include <system_error>

namespace drelvano {

struct BuscaNaPasta::Estado {
  std::filesystem::directory_iterator iterador;
};

BuscaNaPasta::BuscaNaPasta(const std::filesystem::path& pasta) : estado_(std::make_unique<Estado>()) {
  std::error_code erro;
  estado_->iterador = std::filesystem::directory_iterator(pasta, erro);
  if (erro) erro_ = erro.value() != 0 ? erro.value() : EIO;
}

BuscaNaPasta::~BuscaNaPasta() = default;

bool BuscaNaPasta::Proxima(std::filesystem::path::string_type& nome) {
  std::filesystem::directory_iterator& busca = estado_->iterador;
  if (busca == std::filesystem::directory_iterator()) return false;
  nome = busca->path().filename().native();
  std::error_code erro;
  busca.increment(erro);
  if (erro) busca = std::filesystem::directory_iterator();
  return true;
}

}  // namespace drelvano
