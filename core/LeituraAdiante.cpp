#include "LeituraAdiante.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace drelvano {
namespace {

std::atomic<bool> gPermitida{true};

}  // namespace

void PermitirLeituraAdiante(bool permitir) { gPermitida.store(permitir, std::memory_order_relaxed); }
bool LeituraAdiantePermitida() { return gPermitida.load(std::memory_order_relaxed); }

struct LeituraAdiante::Estado {
  struct Vaga {
    std::unique_ptr<char[]> buffer;
    std::size_t bytes = 0;
  };

  Identificador fd;
  std::size_t tamanho;
  std::mutex mutex;
  std::condition_variable mudou;
  // A ring: from `primeira` on, `prontas` buffers read and waiting in the
  // file's order; the others are the thread's to fill, the next one right
  // after them. Once every one is read the thread waits until all are
  // taken, then reads them all again: one wake for the ring, not one for
  // each buffer, which costs more than the read it saves.
  std::vector<Vaga> vagas;
  std::size_t primeira = 0;
  std::size_t prontas = 0;
  bool acabou = false;  // the end or a failure met: nothing more is read
  bool parar = false;
  std::exception_ptr erro;  // what was met after the buffers waiting
  std::thread leitor;

  void Ler() {
    std::unique_lock trava(mutex);
    while (!acabou) {
      if (prontas == vagas.size()) mudou.wait(trava, [&] { return parar || prontas == 0; });
      if (parar) return;
      Vaga& vaga = vagas[(primeira + prontas) % vagas.size()];
      char* const destino = vaga.buffer.get();
      trava.unlock();
      std::size_t n = 0;
      std::exception_ptr falha;
      try {
        n = LerDoDescritor(fd, destino, tamanho);
      } catch (...) {
        falha = std::current_exception();
      }
      trava.lock();
      if (falha) {
        erro = falha;
        acabou = true;
      } else {
        vaga.bytes = n;
        ++prontas;
        acabou = n == 0;
      }
      // The caller waits only when nothing was waiting: tell it then.
      if (prontas == 1 || acabou) mudou.notify_all();
    }
  }
};

LeituraAdiante::LeituraAdiante(Identificador fd, std::size_t tamanho, std::size_t adiante)
    : estado_(std::make_unique<Estado>()) {
  Estado& e = *estado_;
  e.fd = fd;
  e.tamanho = tamanho;
  e.vagas.resize(adiante > 0 ? adiante : 1);
  for (Estado::Vaga& vaga : e.vagas) vaga.buffer = std::make_unique_for_overwrite<char[]>(tamanho);
  e.leitor = std::thread([&e] { e.Ler(); });
}

LeituraAdiante::~LeituraAdiante() {
  {
    std::lock_guard trava(estado_->mutex);
    estado_->parar = true;
  }
  estado_->mudou.notify_all();
  estado_->leitor.join();
}

std::size_t LeituraAdiante::Trocar(std::unique_ptr<char[]>& buffer) {
  Estado& e = *estado_;
  std::unique_lock trava(e.mutex);
  e.mudou.wait(trava, [&] { return e.prontas > 0 || e.acabou; });
  if (e.prontas == 0) {
    if (e.erro) std::rethrow_exception(e.erro);
    return 0;  // the end, given already
  }
  Estado::Vaga& vaga = e.vagas[e.primeira];
  std::swap(buffer, vaga.buffer);
  const std::size_t bytes = vaga.bytes;
  e.primeira = (e.primeira + 1) % e.vagas.size();
  // The thread may wait for the last one taken: tell it then.
  const bool vazio = --e.prontas == 0;
  trava.unlock();
  if (vazio) e.mudou.notify_all();
  return bytes;
}

}  // namespace drelvano
