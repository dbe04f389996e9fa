#include "EscritaAdiante.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace drelvano {

struct EscritaAdiante::Estado {
  Identificador fd;
  std::mutex mutex;
  std::condition_variable mudou;
  const char* dados = nullptr;  // the buffer being written; none: idle
  std::size_t tamanho = 0;
  bool parar = false;
  std::exception_ptr erro;
  std::thread escritor;

  void Escrever() {
    std::unique_lock trava(mutex);
    for (;;) {
      mudou.wait(trava, [&] { return dados != nullptr || parar; });
      if (dados == nullptr) return;
      const char* const d = dados;
      const std::size_t n = tamanho;
      trava.unlock();
      std::exception_ptr falha;
      try {
        EscreverNoDescritor(fd, d, n);
      } catch (...) {
        falha = std::current_exception();
      }
      trava.lock();
      erro = falha;
      dados = nullptr;
      mudou.notify_all();
    }
  }

  // Waits until idle; the error met, taken.
  std::exception_ptr AguardarLivre(std::unique_lock<std::mutex>& trava) {
    mudou.wait(trava, [&] { return dados == nullptr; });
    return std::exchange(erro, nullptr);
  }
};

EscritaAdiante::EscritaAdiante(Identificador fd) : estado_(std::make_unique<Estado>()) {
  estado_->fd = fd;
  estado_->escritor = std::thread([e = estado_.get()] { e->Escrever(); });
}

EscritaAdiante::~EscritaAdiante() {
  {
    std::lock_guard trava(estado_->mutex);
    estado_->parar = true;
  }
  estado_->mudou.notify_all();
  estado_->escritor.join();
}

void EscritaAdiante::Entregar(const char* dados, std::size_t tamanho) {
  Estado& e = *estado_;
  {
    std::unique_lock trava(e.mutex);
    if (std::exception_ptr erro = e.AguardarLivre(trava)) std::rethrow_exception(erro);
    if (tamanho == 0) return;
    e.dados = dados;
    e.tamanho = tamanho;
  }
  e.mudou.notify_all();
}

void EscritaAdiante::Esperar() {
  std::unique_lock trava(estado_->mutex);
  if (std::exception_ptr erro = estado_->AguardarLivre(trava)) std::rethrow_exception(erro);
}

}  // namespace drelvano
