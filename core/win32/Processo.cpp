// The process on Windows: its module's path, and its own environment
// block (a program that starts at wmain has no copy of it for getenv).

#include "Processo.h"

#include <windows.h>

#include <string>
#include <system_error>

namespace drelvano {

std::filesystem::path CaminhoDoPrograma() {
  std::wstring caminho(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, caminho.data(), static_cast<DWORD>(caminho.size()));
    if (n == 0)
      throw std::filesystem::filesystem_error(
          "Pasta do programa desconhecida",
          std::error_code(static_cast<int>(::GetLastError()), std::system_category()));
    if (n < caminho.size()) {
      caminho.resize(n);
      return std::filesystem::path(caminho);
    }
    caminho.resize(caminho.size() * 2);
  }
}

std::filesystem::path PastaDoPrograma() { return CaminhoDoPrograma().parent_path(); }

std::optional<std::string> VariavelDeAmbiente(const char* nome) {
  const std::wstring largo(nome, nome + std::char_traits<char>::length(nome));
  std::wstring valor(64, L'\0');
  for (;;) {
    const DWORD n = ::GetEnvironmentVariableW(largo.c_str(), valor.data(), static_cast<DWORD>(valor.size()));
    if (n == 0) {
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (n < valor.size()) {
      valor.resize(n);
      break;
    }
    valor.resize(n);
  }
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, valor.data(), static_cast<int>(valor.size()), nullptr, 0,
                                          nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, valor.data(), static_cast<int>(valor.size()), utf8.data(), bytes, nullptr,
                        nullptr);
  return utf8;
}

// A broken pipe and a full disk come back from WriteFile as errors.
void PrepararSinais() {}

}  // namespace drelvano
