#include "Trabalho.h"

#include <utility>

namespace drelvano {

class Trabalho::AvisosDoTrabalho final : public Avisos {
 public:
  explicit AvisosDoTrabalho(Trabalho& trabalho) : trabalho_(trabalho) {}
  void MostrarMensagem(const std::u16string& texto) override { trabalho_.Pedir({Pedido::Tipo::Mensagem, texto}); }
  void MostrarAviso(const std::u16string& texto) override { trabalho_.Pedir({Pedido::Tipo::Aviso, texto}); }
  void MostrarInformacao(const std::u16string& texto) override {
    trabalho_.Pedir({Pedido::Tipo::Informacao, texto});
  }
  void FocarArquivoOriginal() override { trabalho_.Pedir({Pedido::Tipo::Focar, {}}); }

 private:
  Trabalho& trabalho_;
};

Trabalho::Trabalho(Comando comando, std::function<void()> acordar) : acordar_(std::move(acordar)) {
  linha_ = std::thread([this, comando = std::move(comando)] {
    std::exception_ptr falha;
    try {
      AvisosDoTrabalho avisos(*this);
      comando(avisos, andamento_);
    } catch (...) {
      falha = std::current_exception();
    }
    {
      std::lock_guard trava(mutex_);
      falha_ = std::move(falha);
      terminou_ = true;
    }
    acordar_();
  });
}

Trabalho::~Trabalho() {
  if (!linha_.joinable()) return;
  andamento_.PedirParada();
  {
    std::lock_guard trava(mutex_);
    abandonado_ = true;
    pedido_.reset();
  }
  feito_.notify_all();
  linha_.join();
}

void Trabalho::Pedir(Pedido pedido) {
  std::unique_lock trava(mutex_);
  if (abandonado_) return;
  pedido_ = std::move(pedido);
  trava.unlock();
  acordar_();
  trava.lock();
  feito_.wait(trava, [this] { return abandonado_ || (!pedido_ && !atendendo_); });
  if (falhaDoAviso_) std::rethrow_exception(std::exchange(falhaDoAviso_, nullptr));
}

bool Trabalho::Atender(Avisos& avisos) {
  std::unique_lock trava(mutex_);
  // A wake that comes while a box is up (its own loop takes messages) waits
  // for that box.
  if (!pedido_ || atendendo_) return false;
  const Pedido pedido = *pedido_;
  atendendo_ = true;
  trava.unlock();
  std::exception_ptr falha;
  try {
    switch (pedido.tipo) {
      case Pedido::Tipo::Mensagem: avisos.MostrarMensagem(pedido.texto); break;
      case Pedido::Tipo::Aviso: avisos.MostrarAviso(pedido.texto); break;
      case Pedido::Tipo::Informacao: avisos.MostrarInformacao(pedido.texto); break;
      case Pedido::Tipo::Focar: avisos.FocarArquivoOriginal(); break;
    }
  } catch (...) {
    falha = std::current_exception();
  }
  trava.lock();
  falhaDoAviso_ = std::move(falha);
  pedido_.reset();
  atendendo_ = false;
  trava.unlock();
  feito_.notify_all();
  return true;
}

bool Trabalho::EsperaAviso() const {
  std::lock_guard trava(mutex_);
  return pedido_.has_value();
}

bool Trabalho::Terminou() const {
  std::lock_guard trava(mutex_);
  return terminou_;
}

void Trabalho::Concluir() {
  linha_.join();
  if (falha_) std::rethrow_exception(std::exchange(falha_, nullptr));
}

}  // namespace drelvano
