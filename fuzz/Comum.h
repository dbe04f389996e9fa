#pragma once
// What every fuzz target shares: one scratch folder for the whole run, whole
// files, and the way a broken oracle is reported.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace drelvano::fuzz {

// Prints what the oracle expected and stops the run: libFuzzer keeps the
// input as a crash artifact.
[[noreturn]] inline void Falhar(const std::string& o_que) {
  std::fprintf(stderr, "\n*** ORÁCULO: %s\n", o_que.c_str());
  std::fflush(stderr);
  std::abort();
}

inline void Exigir(bool condicao, const std::string& o_que) {
  if (!condicao) Falhar(o_que);
}

// A short printable form of bytes, for the oracle's messages.
inline std::string Mostrar(std::string_view bytes, std::size_t maximo = 64) {
  std::string r;
  char hex[8];
  for (std::size_t i = 0; i < bytes.size() && i < maximo; ++i) {
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(bytes[i]));
    r += hex;
  }
  if (bytes.size() > maximo) r += "...";
  return r + " (" + std::to_string(bytes.size()) + " bytes)";
}

// One folder for every input of the run, so no input pays for creating one.
// Made under the temporary folder (TMPDIR), removed when the process ends
// normally.
class PastaDeTrabalho {
 public:
  static const std::filesystem::path& Caminho() {
    static PastaDeTrabalho pasta;
    return pasta.caminho_;
  }

  // Empties the folder between inputs.
  static void Limpar() {
    std::error_code erro;
    for (const auto& e : std::filesystem::directory_iterator(Caminho(), erro))
      std::filesystem::remove_all(e.path(), erro);
  }

 private:
  PastaDeTrabalho() {
    std::string modelo = (std::filesystem::temp_directory_path() / "drelvano-fuzz-XXXXXX").string();
    if (!::mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp");
    caminho_ = modelo;
  }
  ~PastaDeTrabalho() {
    std::error_code erro;
    std::filesystem::remove_all(caminho_, erro);
  }

  std::filesystem::path caminho_;
};

inline void Gravar(const std::filesystem::path& caminho, std::string_view bytes) {
  std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) Falhar("não foi possível gravar " + caminho.string());
}

// The whole file, or nothing when it does not exist.
inline std::optional<std::string> LerTudo(const std::filesystem::path& caminho) {
  std::error_code erro;
  if (!std::filesystem::exists(std::filesystem::symlink_status(caminho, erro))) return std::nullopt;
  std::ifstream f(caminho, std::ios::binary);
  std::string bytes(std::filesystem::file_size(caminho, erro), '\0');
  f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (erro || !f || f.peek() != std::char_traits<char>::eof()) Falhar("não foi possível ler " + caminho.string());
  return bytes;
}

}  // namespace drelvano::fuzz
