#include "Progresso.h"

#include <cstdlib>

namespace drelvano {

namespace {

using Relogio = std::chrono::steady_clock;

// The door: every write to standard error or output of the command line
// while a line may be shown, and the line itself.
std::mutex gPorta;
Acompanhamento* gAtivo = nullptr;

// Binary units with one decimal and a comma, as the messages are written.
std::string Quantidade(double bytes) {
  if (bytes < 1024) return std::to_string(static_cast<std::uint64_t>(bytes)) + " B";
  static constexpr const char* kUnidades[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  std::size_t u = 0;
  double valor = bytes / 1024;
  auto decimos = [&] { return static_cast<std::uint64_t>(valor * 10 + 0.5); };
  while (decimos() >= 10240 && u + 1 < std::size(kUnidades)) {
    valor /= 1024;
    ++u;
  }
  const std::uint64_t d = decimos();
  return std::to_string(d / 10) + "," + std::to_string(d % 10) + " " + kUnidades[u];
}

std::string Duracao(double segundos) {
  // m:ss, or h:mm:ss from an hour on.
  const auto s = static_cast<std::uint64_t>(segundos + 0.5);
  auto doisDigitos = [](std::uint64_t n) {
    std::string texto = std::to_string(n);
    if (n < 10) texto.insert(texto.begin(), '0');
    return texto;
  };
  if (s >= 3600) return std::to_string(s / 3600) + ":" + doisDigitos(s / 60 % 60) + ":" + doisDigitos(s % 60);
  return std::to_string(s / 60) + ":" + doisDigitos(s % 60);
}

}  // namespace

std::string TextoDoProgresso(const Andamento::Foto& foto, double porSegundo) {
  const bool bytes = foto.unidade == Andamento::Unidade::Bytes;
  auto contagem = [&](std::uint64_t n) { return bytes ? Quantidade(static_cast<double>(n)) : std::to_string(n); };
  std::string texto = contagem(foto.feitos);
  if (foto.total >= 0) {
    texto += " de " + contagem(static_cast<std::uint64_t>(foto.total)) + (bytes ? "" : " arquivos") + " (" +
             std::to_string(foto.Percentual()) + "%)";
  } else if (!bytes) {
    texto += " arquivos";
  }
  if (bytes && porSegundo >= 0) texto += ", " + Quantidade(porSegundo) + "/s";
  const auto total = static_cast<std::uint64_t>(foto.total);
  // Not shown past ten days: a rate that low says nothing of when.
  if (foto.total > 0 && porSegundo > 0 && foto.feitos < total) {
    const double segundos = static_cast<double>(total - foto.feitos) / porSegundo;
    if (segundos < 864000) texto += ", faltam " + Duracao(segundos);
  }
  return texto;
}

Acompanhamento::Acompanhamento(Andamento& andamento, EstiloDoProgresso estilo, int largura,
                               std::string mensagemAntesDoComeco, int (*codigo)())
    : andamento_(andamento),
      estilo_(estilo),
      largura_(largura > 1 ? static_cast<std::size_t>(largura) : 0),
      mensagemAntesDoComeco_(std::move(mensagemAntesDoComeco)),
      codigo_(codigo) {
  {
    const std::lock_guard<std::mutex> trava(gPorta);
    gAtivo = this;
  }
  linha_ = std::thread([this] { Acompanhar(); });
}

Acompanhamento::~Acompanhamento() {
  {
    const std::lock_guard<std::mutex> trava(mutexDoFim_);
    acabou_ = true;
  }
  fim_.notify_all();
  linha_.join();
  const std::lock_guard<std::mutex> trava(gPorta);
  Apagar();
  gAtivo = nullptr;
}

std::optional<int> Acompanhamento::ParadoAntesDoComeco() {
  const std::lock_guard<std::mutex> trava(gPorta);
  return EncerrarAntesDoComeco();
}

std::optional<int> Acompanhamento::EncerrarAntesDoComeco() {
  if (encerrado_ || !andamento_.ParadaPedida() || andamento_.Agora().total != kAindaNaoComecou) return std::nullopt;
  encerrado_ = true;
  Apagar();
  EscreverAviso(FluxoDeAvisos::Erro, mensagemAntesDoComeco_ + "\n");
  return codigo_();
}

void Acompanhamento::Acompanhar() {
  const Relogio::time_point inicio = Relogio::now();
  Relogio::time_point desenhada{};
  std::string ultimoTexto;
  std::unique_lock<std::mutex> espera(mutexDoFim_);
  while (!fim_.wait_for(espera, std::chrono::milliseconds(100), [this] { return acabou_; })) {
    const Relogio::time_point agora = Relogio::now();
    if (andamento_.ParadaPedida()) {
      // The command may be blocked where it cannot see the request (opening
      // a FIFO); until it has started counting it has nothing to keep whole.
      // The door stays locked: no message of the command comes after this.
      gPorta.lock();
      if (const std::optional<int> codigo = EncerrarAntesDoComeco()) std::_Exit(*codigo);
      gPorta.unlock();
    }
    const Andamento::Foto foto = andamento_.Agora();
    if (foto.total == kAindaNaoComecou) continue;
    const double taxa = Taxa(foto, agora);
    if (estilo_ == EstiloDoProgresso::Nenhum || agora - inicio < kAtrasoDaLinha || agora - desenhada < kIntervaloDaLinha)
      continue;
    std::string texto = TextoDoProgresso(foto, taxa);
    if (texto == ultimoTexto) continue;
    ultimoTexto = texto;
    Desenhar(std::move(texto));
    desenhada = agora;
  }
}

double Acompanhamento::Taxa(const Andamento::Foto& foto, Relogio::time_point agora) {
  // A new count (a new pass, a new input) starts the rate over.
  if (foto.unidade != ultima_.unidade || foto.total != ultima_.total || foto.feitos < ultima_.feitos)
    amostras_.clear();
  ultima_ = foto;
  amostras_.emplace_back(agora, foto.feitos);
  while (amostras_.size() > 2 && agora - amostras_.front().first > std::chrono::seconds(5)) amostras_.pop_front();
  const std::chrono::duration<double> tempo = agora - amostras_.front().first;
  if (tempo < std::chrono::milliseconds(400)) return -1;
  return static_cast<double>(foto.feitos - amostras_.front().second) / tempo.count();
}

void Acompanhamento::Desenhar(std::string texto) {
  // Within the screen's width, or "\r" would no longer reach its start. The
  // text is ASCII: one character, one column.
  if (largura_ > 0 && estilo_ != EstiloDoProgresso::Cano && texto.size() >= largura_) texto.resize(largura_ - 1);
  const std::lock_guard<std::mutex> trava(gPorta);
  if (encerrado_) return;
  std::string saida = "\r" + texto;
  if (estilo_ == EstiloDoProgresso::Terminal) saida += "\x1b[K";
  if (estilo_ == EstiloDoProgresso::Console && comprimento_ > texto.size()) {
    const std::size_t sobra = comprimento_ - texto.size();
    saida.append(sobra, ' ').append(sobra, '\b');
  }
  EscreverAviso(FluxoDeAvisos::Erro, saida);
  visivel_ = true;
  comprimento_ = texto.size();
}

void Acompanhamento::Apagar() {
  if (!visivel_) return;
  switch (estilo_) {
    case EstiloDoProgresso::Terminal: EscreverAviso(FluxoDeAvisos::Erro, "\r\x1b[K"); break;
    case EstiloDoProgresso::Console:
    {
      std::string brancos(comprimento_ + 2, ' ');
      brancos.front() = brancos.back() = '\r';
      EscreverAviso(FluxoDeAvisos::Erro, brancos);
      break;
    }
    // A file or pipe keeps every state: the message goes on a line of its own.
    case EstiloDoProgresso::Cano: EscreverAviso(FluxoDeAvisos::Erro, "\n"); break;
    case EstiloDoProgresso::Nenhum: break;
  }
  visivel_ = false;
  comprimento_ = 0;
}

int EscreverMensagem(FluxoDeAvisos fluxo, std::string_view utf8) {
  const std::lock_guard<std::mutex> trava(gPorta);
  if (gAtivo) gAtivo->Apagar();
  return EscreverAviso(fluxo, utf8);
}

}  // namespace drelvano
