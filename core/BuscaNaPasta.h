#pragma once
// The entries of a folder.
// Part of the platform seam: implemented once for POSIX and once for Windows
// (posix/ and win32/, a unit of this name in each); the build picks one.

#include <filesystem>
#include <memory>

namespace drelvano {

// The entries of a folder, each once, in the order the system lists them,
// "." and ".." left out (POSIX: opendir and readdir;
// Windows: FindFirstFileExW and FindNextFileW). A listing that fails part
// way ends there.
class BuscaNaPasta {
 public:
  explicit BuscaNaPasta(const std::filesystem::path& pasta);
  ~BuscaNaPasta();
  BuscaNaPasta(const BuscaNaPasta&) = delete;
  BuscaNaPasta& operator=(const BuscaNaPasta&) = delete;

  // The system's code (errno, GetLastError) when the folder cannot be
  // listed at all; 0 otherwise.
  int Erro() const { return erro_; }

  // The name, without folder, of the next entry; false at the end.
  bool Proxima(std::filesystem::path::string_type& nome);

 private:
  struct Estado;
  std::unique_ptr<Estado> estado_;
  int erro_ = 0;
};

}  // namespace drelvano
