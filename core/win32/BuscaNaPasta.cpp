// The folder search on Windows: FindFirstFileExW and FindNextFileW.

#include "BuscaNaPasta.h"

#include <windows.h>

#include <string>

namespace drelvano {

struct BuscaNaPasta::Estado {
  HANDLE busca = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW dados{};
  bool tem = false;
};

BuscaNaPasta::BuscaNaPasta(const std::filesystem::path& pasta) : estado_(std::make_unique<Estado>()) {
  // Every entry, whatever its attributes; the long names only, so that a
  // pattern never matches a short 8.3 name.
  std::wstring padrao = pasta.native();
  if (!padrao.empty() && padrao.back() != L'\\' && padrao.back() != L'/') padrao += L'\\';
  padrao += L'*';
  estado_->busca =
      ::FindFirstFileExW(padrao.c_str(), FindExInfoBasic, &estado_->dados, FindExSearchNameMatch, nullptr, 0);
  if (estado_->busca == INVALID_HANDLE_VALUE) {
    const DWORD erro = ::GetLastError();
    if (erro != ERROR_FILE_NOT_FOUND) erro_ = erro != 0 ? static_cast<int>(erro) : 31;
    return;
  }
  estado_->tem = true;
}

BuscaNaPasta::~BuscaNaPasta() {
  if (estado_->busca != INVALID_HANDLE_VALUE) ::FindClose(estado_->busca);
}

bool BuscaNaPasta::Proxima(std::filesystem::path::string_type& nome) {
  Estado& e = *estado_;
  while (e.tem) {
    nome = e.dados.cFileName;
    // A listing that fails part way ends here, as at its end.
    e.tem = ::FindNextFileW(e.busca, &e.dados) != 0;
    if (nome != L"." && nome != L"..") return true;
  }
  return false;
}

}  // namespace drelvano
