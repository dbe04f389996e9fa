// The folder search on POSIX: opendir(3) and readdir(3). The standard
// library's directory iterator builds a full path for every entry, which on
// a folder of thousands of small files cost more than restoring them.

#include "BuscaNaPasta.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>

namespace drelvano {

struct BuscaNaPasta::Estado {
  DIR* pasta = nullptr;
};

BuscaNaPasta::BuscaNaPasta(const std::filesystem::path& pasta) : estado_(std::make_unique<Estado>()) {
  estado_->pasta = ::opendir(pasta.c_str());
  if (!estado_->pasta) erro_ = errno != 0 ? errno : EIO;
}

BuscaNaPasta::~BuscaNaPasta() {
  if (estado_->pasta) ::closedir(estado_->pasta);
}

bool BuscaNaPasta::Proxima(std::filesystem::path::string_type& nome) {
  Estado& e = *estado_;
  while (e.pasta) {
    // A listing that fails part way ends here, as at its end.
    const dirent* entrada = ::readdir(e.pasta);
    if (!entrada) {
      ::closedir(e.pasta);
      e.pasta = nullptr;
      return false;
    }
    const char* n = entrada->d_name;
    if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
    nome.assign(n);
    return true;
  }
  return false;
}

}  // namespace drelvano
