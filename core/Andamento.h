#pragma once
// How far a long command has come, and whether it has been asked to stop.
// The command's thread writes it; whoever shows the progress (a window's
// timer, the command line's progress line) reads it from another thread, and
// whoever stops the command (a window's question, a signal) asks for it.
// Everything here is lock-free and safe to call from a signal handler.

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace drelvano {

class Andamento {
 public:
  // What a command counts: the input's bytes (the ciphers) or the entries of
  // a restore pass.
  enum class Unidade : std::uint8_t { Bytes, Entradas };

  struct Foto {
    Unidade unidade = Unidade::Bytes;
    std::uint64_t feitos = 0;
    // The whole, when known: the input's size, the entries found. -1 for a
    // pipe or a terminal, whose end nobody knows before it comes.
    std::int64_t total = -1;
    // Percent done, 0..100, or -1 without a whole.
    int Percentual() const {
      if (total <= 0) return total == 0 ? 100 : -1;
      const std::uint64_t t = static_cast<std::uint64_t>(total);
      return feitos >= t ? 100 : static_cast<int>(feitos * 100 / t);
    }
  };

  // Starts a count over (a new input, a new pass).
  void Comecar(Unidade unidade, std::int64_t total) {
    unidade_.store(unidade, std::memory_order_relaxed);
    feitos_.store(0, std::memory_order_relaxed);
    total_.store(total, std::memory_order_relaxed);
  }
  void Avancar(std::uint64_t feitos) { feitos_.store(feitos, std::memory_order_relaxed); }

  Foto Agora() const {
    return {unidade_.load(std::memory_order_relaxed), feitos_.load(std::memory_order_relaxed),
            total_.load(std::memory_order_relaxed)};
  }

  // The command stops at its next whole line (or entry) once this is set.
  void PedirParada() { parar_.store(true, std::memory_order_relaxed); }
  bool ParadaPedida() const { return parar_.load(std::memory_order_relaxed); }

 private:
  std::atomic<Unidade> unidade_{Unidade::Bytes};
  std::atomic<std::uint64_t> feitos_{0};
  std::atomic<std::int64_t> total_{-1};
  std::atomic<bool> parar_{false};
  static_assert(std::atomic<std::uint64_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
};

// A command that stopped because it was asked to: what it wrote before stays
// (only whole lines, or whole restored files), and the message says how much.
class Interrompido : public std::runtime_error {
 public:
  explicit Interrompido(const std::string& mensagem) : std::runtime_error(mensagem) {}
};

}  // namespace drelvano
