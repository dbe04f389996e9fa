// The process on POSIX: its executable through /proc/self/exe, its
// environment through getenv, its signals through sigaction.

#include "Processo.h"

#include <csignal>
#include <cstdlib>
#include <system_error>

namespace drelvano {

std::filesystem::path CaminhoDoPrograma() {
  std::error_code erro;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", erro);
  if (erro) throw std::filesystem::filesystem_error("Pasta do programa desconhecida", erro);
  return exe;
}

std::filesystem::path PastaDoPrograma() { return CaminhoDoPrograma().parent_path(); }

std::optional<std::string> VariavelDeAmbiente(const char* nome) {
  if (const char* valor = std::getenv(nome)) return std::string(valor);
  return std::nullopt;
}

namespace {

// The write that raised the signal reports the failure itself (EPIPE, EFBIG).
void NadaAFazer(int) {}

}  // namespace

void PrepararSinais() {
  struct sigaction acao {};
  acao.sa_handler = NadaAFazer;
  sigemptyset(&acao.sa_mask);
  acao.sa_flags = SA_RESTART;
  for (const int sinal : {SIGPIPE, SIGXFSZ}) ::sigaction(sinal, &acao, nullptr);
}

}  // namespace drelvano
