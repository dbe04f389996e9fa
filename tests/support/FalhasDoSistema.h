#pragma once
// Faults of the system put into the file layer's calls on purpose, the same
// for every system; each system's side (posix/, win32/ beside it)
// makes them with its own calls, through the layer's table of calls.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace drelvano::teste {

enum class Falha {
  Nenhuma,
  EscritaCurta,   // a write that covers byte N of a result stops there, with success
  Interrupcao,    // a read or write that covers byte N fails once with EINTR (POSIX only)
  DiscoCheio,     // a result cannot grow past byte N: the write that would is cut there, then fails (112)
  ErroAoLer,      // a read that covers byte N of an input stops there; the next read fails (1117)
  ErroAoCortar,   // cutting a result back fails (1117)
  ErroAoFechar,   // closing a result fails, after the file is closed (1117)
};

// The faults this system can give.
std::vector<Falha> FalhasDoSistema();

inline std::string NomeDaFalha(Falha falha) {
  switch (falha) {
    case Falha::Nenhuma: return "Nenhuma";
    case Falha::EscritaCurta: return "EscritaCurta";
    case Falha::Interrupcao: return "Interrupcao";
    case Falha::DiscoCheio: return "DiscoCheio";
    case Falha::ErroAoLer: return "ErroAoLer";
    case Falha::ErroAoCortar: return "ErroAoCortar";
    case Falha::ErroAoFechar: return "ErroAoFechar";
  }
  return "?";
}

// While alive, the file layer's calls meet `falha` at byte `posicao` (of the
// result for writes, of the input for reads; cuts and closes ignore it), and
// record every byte the layer writes to its results, in the order written.
// Reads of the file `poupado`, when one is named, never meet it: a command
// line's settings file, which the file layer reads on Windows.
class FalhaNoSistema {
 public:
  FalhaNoSistema(Falha falha, std::int64_t posicao, const std::filesystem::path& poupado = {});
  ~FalhaNoSistema();
  FalhaNoSistema(const FalhaNoSistema&) = delete;
  FalhaNoSistema& operator=(const FalhaNoSistema&) = delete;

  // Counts a file the layer did not open, such as a standard output that is
  // a regular file, among the results (a descriptor, or a HANDLE).
  void TambemResultado(std::intptr_t identificador);

  // Whether the fault was met.
  bool Disparou() const;
  // The bytes handed to the results' writes that the system took.
  std::string Escritos() const;
};

}  // namespace drelvano::teste
