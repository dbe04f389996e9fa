#pragma once
// A window with no toolkit, for the shared adapters' tests: its fields in a
// map, what it was asked in lists, and a message loop of its own while a
// command runs.

#include "AmbienteDeTexto.h"
#include "Caixa.h"
#include "Comandos.h"
#include "FluxosETravas.h"
#include "Ligacao.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace drelvano::teste {

class JanelaFalsa final : public ControlesDaJanela {
 public:
  std::u16string TextoDoCampo(std::string_view nome) const override {
    const auto campo = campos.find(std::string(nome));
    return campo == campos.end() ? std::u16string() : campo->second;
  }
  void MudarCampo(std::string_view nome, const std::u16string& texto) override { campos[std::string(nome)] = texto; }
  void Focar(std::string_view nome) override { focos.emplace_back(nome); }
  std::optional<std::u16string> EscolherArquivo() override {
    if (escolhas.empty()) return std::nullopt;
    auto escolha = escolhas.front();
    escolhas.pop_front();
    return escolha;
  }
  void MostrarCaixa(const Caixa& caixa) override {
    caixas.push_back(caixa);
    linhasDasCaixas.push_back(std::this_thread::get_id());
    progressosNasCaixas.push_back(!progressos.empty() && progressos.back().visivel);
    if (aoMostrarCaixa) aoMostrarCaixa(caixa);
  }
  std::u16string TituloDoAplicativo() const override { return u"Falsa"; }
  void Fechar() override { ++fechamentos; }
  void MostrarEspera(bool ativa) override { espera = ativa; }
  const AmbienteDeTexto& AmbienteDaJanela() const override { return ambiente_; }
  Separadores SeparadoresDaJanela() const override { return {u',', u'.'}; }

  // The loop: waits for a wake or a tick, whichever comes first, and calls
  // the test's hook once per tick.
  void RodarEnquanto(const LacoDeEspera& laco) override {
    laco_ = &laco;
    ++lacos;
    while (!laco.terminou()) Girar();
    laco_ = nullptr;
  }
  void Acordar() override {
    {
      std::lock_guard trava(mutex_);
      acordada_ = true;
    }
    acordar_.notify_all();
  }
  void MostrarProgresso(const Progresso& progresso) override {
    progressos.push_back(progresso);
    if (progresso.visivel) progressoJaVisivel = true;
  }
  // Answers from `respostas` in turn; without one, stays up (its own loop)
  // until FecharPergunta, and answers Não.
  bool PerguntarSeInterrompe() override {
    ++perguntas;
    if (!respostas.empty()) {
      const bool sim = respostas.front();
      respostas.pop_front();
      return sim;
    }
    perguntaAberta_ = true;
    while (perguntaAberta_) Girar();
    return false;
  }
  void FecharPergunta() override {
    if (perguntaAberta_) ++perguntasFechadas;
    perguntaAberta_ = false;
  }

  // What the person does at each tick of the loop, with the loop to act on.
  std::function<void(JanelaFalsa&, const LacoDeEspera&)> aCadaInstante;
  std::function<void(const Caixa&)> aoMostrarCaixa;

  std::map<std::string, std::u16string> campos;
  std::vector<std::string> focos;
  std::deque<std::optional<std::u16string>> escolhas;
  std::vector<Caixa> caixas;
  std::vector<std::thread::id> linhasDasCaixas;
  std::vector<Progresso> progressos;
  std::vector<bool> progressosNasCaixas;  // whether progress showed under each box
  std::atomic<bool> progressoJaVisivel = false;  // for the command's thread
  std::deque<bool> respostas;
  int fechamentos = 0;
  int lacos = 0;
  int perguntas = 0;
  int perguntasFechadas = 0;
  bool espera = false;

 private:
  void Girar() {
    {
      std::unique_lock trava(mutex_);
      acordar_.wait_for(trava, std::chrono::milliseconds(5), [this] { return acordada_; });
      acordada_ = false;
    }
    laco_->acordada();
    laco_->instante();
    if (aCadaInstante) aCadaInstante(*this, *laco_);
  }

  AmbienteDeTexto ambiente_ = AmbienteDeTexto::DaPagina(std::nullopt, FluxosPadrao{});
  const LacoDeEspera* laco_ = nullptr;
  std::mutex mutex_;
  std::condition_variable acordar_;
  bool acordada_ = false;
  bool perguntaAberta_ = false;
};

}  // namespace drelvano::teste
