#include "ArquivoTexto.h"

#include "EscritaAdiante.h"
#include "PaginaDeCodigo.h"
#include "RegrasDeLinha.h"
#include "vetores/Nucleos.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace drelvano {
namespace {

// Large pieces: one read per 64 KiB and one write per 256 KiB, whatever the
// lines (writing, the larger pieces cost the kernel less per byte).
constexpr std::size_t kTamanhoDaLeitura = 64 * 1024;
constexpr std::size_t kTamanhoDaEscrita = 256 * 1024;

// A line read whole, without a limit.
constexpr std::size_t kSemLimite = static_cast<std::size_t>(-1);

// A line goes through in pieces of at most this many bytes, so memory does
// not grow with it.
constexpr std::size_t kBytesPorPedaco = 16 * 1024;
constexpr std::size_t kUnidadesPorPedaco = kBytesPorPedaco;
// A piece is decoded in several calls when a CR is dropped or the buffer
// runs out inside it: no more units than its bytes, with the start of a
// character carried from the piece before (two units at most), and room
// for each call to write its bound.
constexpr std::size_t kCapacidadeDoTexto = kBytesPorPedaco + 4;
static_assert(kCapacidadeDoTexto <= ArquivoTexto::kMaximoDeUnidadesPorPedaco);
// Whole lines are read at most this many bytes at a time, and written at
// most twice as many units (every line may gain a CR).
constexpr std::size_t kBytesPorBloco = 16 * 1024;
static_assert(LeitorDePagina::MaximoDeUnidades(kBytesPorBloco) <= ArquivoTexto::kMaximoDeUnidadesPorBloco);
// The written bytes go out at 256 KiB; room for one more encoded piece and a
// line end, or for a block of lines, beyond that.
constexpr std::size_t kCapacidadeDaSaida =
    kTamanhoDaEscrita + std::max(EscritorDePagina::MaximoDeBytes(kUnidadesPorPedaco) + 2,
                                EscritorDePagina::MaximoDeBytes(2 * ArquivoTexto::kMaximoDeUnidadesPorBloco));

// The most bytes one code unit takes in any page: 3 in UTF-8 (a 4-byte
// sequence gives two units; an invalid byte, one).
constexpr std::size_t kBytesPorUnidade = 3;

// The first LF, CR or Ctrl-Z (the bytes that end, or may end, a line) in
// [p, fim), or fim; as many bytes at a time as the level of vectors takes.
const char* ProximaMarca(const char* p, const char* fim) { return vetores::NucleosEmUso().proximaMarca(p, fim); }

enum class Modo { Fechado, Leitura, Escrita };

}  // namespace

struct ArquivoTexto::Estado {
  explicit Estado(const AmbienteDeTexto& a) : ambiente(a) {}

  AmbienteDeTexto ambiente;
  Modo modo = Modo::Fechado;
  ArquivoAberto arquivo;  // the file opened by path; empty for a standard stream
  Identificador fd = kSemIdentificador;  // the file read or written; none: no standard input
  bool fluxoTravado = false;  // a standard stream under its share-mode lock
  std::shared_ptr<ConversorDePagina> pagina;

  // Reading: the bytes of the file, and the text of one piece of a line.
  std::unique_ptr<LeitorDePagina> leitor;
  std::unique_ptr<char[]> entrada;
  std::size_t posicao = 0;
  std::size_t quantidade = 0;
  bool fimDoArquivo = false;
  std::unique_ptr<char16_t[]> texto;
  bool noInicioDaLinha = true;
  std::unique_ptr<char16_t[]> bloco;  // the text of whole lines read at once
  std::size_t bytesDoBloco = 0;       // their bytes, until confirmed

  // Writing: the encoded bytes, written out once 256 KiB are here. Past
  // the first 256 KiB they go out on a thread of their own, from a second
  // buffer, while the next ones are made.
  std::unique_ptr<EscritorDePagina> escritor;
  std::unique_ptr<char[]> saida;
  std::unique_ptr<char[]> reserva;
  std::unique_ptr<EscritaAdiante> adiante;
  std::size_t usados = 0;
  // Where the line being written began: in the buffer, or, once part of it
  // has gone out, in the file (at `inicioNoArquivo`).
  std::size_t inicioDaLinha = 0;
  bool linhaNoArquivo = false;
  std::int64_t inicioNoArquivo = 0;
  std::int64_t escritos = 0;    // bytes gone to the file since it was opened
  std::int64_t origem = -1;     // the file's offset when opened; -1: cannot be cut back

  // Reads the next piece; false at the end of the file.
  bool Encher() {
    posicao = quantidade = 0;
    if (fimDoArquivo) return false;
    if (fd == kSemIdentificador) LancarErroES(kErroIdentificadorInvalido);
    quantidade = LerDoDescritor(fd, entrada.get(), kTamanhoDaLeitura);
    fimDoArquivo = quantidade == 0;
    return !fimDoArquivo;
  }

  // `ultimo`: nothing more is written; the bytes go out before it returns.
  void Despejar(bool ultimo = false) {
    if (usados == 0) {
      if (ultimo) Aguardar();
      return;
    }
    if (!linhaNoArquivo && inicioDaLinha < usados) {
      // The line being written starts in what goes out now.
      linhaNoArquivo = true;
      inicioNoArquivo = escritos + static_cast<std::int64_t>(inicioDaLinha);
    }
    const std::size_t n = usados;
    usados = 0;  // a failed write is not tried again
    inicioDaLinha = 0;
    if (ultimo && !adiante) {
      EscreverNoDescritor(fd, saida.get(), n);  // a small result needs no thread
    } else {
      if (!adiante) {
        if (!reserva) reserva = std::make_unique_for_overwrite<char[]>(kCapacidadeDaSaida);
        adiante = std::make_unique<EscritaAdiante>(fd);
      }
      adiante->Entregar(saida.get(), n);  // the buffer before is written by now
      std::swap(saida, reserva);
      if (ultimo) Aguardar();
    }
    escritos += static_cast<std::int64_t>(n);
  }

  // Everything handed over is in the file, and what writing it met thrown.
  void Aguardar() {
    if (adiante) adiante->Esperar();
  }

  // The writing thread is given up, after what it was handed.
  void PararAdiante() { adiante.reset(); }

  // Room for `bytes` more in the buffer, writing out what is there first.
  void Reservar(std::size_t bytes) {
    if (usados + bytes > kCapacidadeDaSaida) Despejar();
  }

  void Exigir(Modo esperado) const {
    if (modo == esperado) return;
    if (modo == Modo::Fechado) LancarErroES(kErroArquivoFechado);
    LancarErroES(esperado == Modo::Leitura ? kErroNaoEhParaLeitura : kErroNaoEhParaEscrita);
  }

  // The descriptor is given up: a standard stream stays open, without its lock.
  void Soltar() {
    if (fluxoTravado) LiberarFluxo(fd);
    fluxoTravado = false;
    fd = kSemIdentificador;
  }

  // The text of the next piece of a line, at most `maximoDeBytes` of its
  // bytes; `fimDaLinha` when the piece ends the line (its end consumed).
  std::span<char16_t> LerPedaco(std::size_t maximoDeBytes, bool& fimDaLinha);

  // Encodes a piece (at most kUnidadesPorPedaco units); true when it reads
  // back exactly and holds no byte that ends a line.
  bool Codificar(std::u16string_view pedaco, bool fim) {
    Reservar(EscritorDePagina::MaximoDeBytes(pedaco.size()) + 2);
    char* inicio = saida.get() + usados;
    char* fimDosBytes = escritor->Codificar(pedaco, inicio, fim);
    usados = static_cast<std::size_t>(fimDosBytes - saida.get());
    return escritor->Exato() && ProximaMarca(inicio, fimDosBytes) == fimDosBytes;
  }

  bool CodificarTudo(std::u16string_view resto, bool fim) {
    bool volta = true;
    do {
      const std::size_t n = std::min(resto.size(), kUnidadesPorPedaco);
      volta = Codificar(resto.substr(0, n), fim && n == resto.size()) && volta;
      resto.remove_prefix(n);
    } while (!resto.empty());
    return volta;
  }

  // CR LF ends the line; the next begins here.
  void Terminar() {
    Reservar(2);
    saida[usados++] = '\r';
    saida[usados++] = '\n';
    ComecarLinha();
  }

  // The next line begins at the end of what is buffered; a full buffer goes
  // out between lines.
  void ComecarLinha() {
    inicioDaLinha = usados;
    linhaNoArquivo = false;
    if (usados >= kTamanhoDaEscrita) Despejar();
  }

  void Desfazer() {
    // A write that failed before the line is reported first, as it would
    // have been without the thread.
    Aguardar();
    if (!linhaNoArquivo) {
      usados = inicioDaLinha;
      return;
    }
    // Part of the line is in the file: cut it back where it can be.
    usados = 0;
    inicioDaLinha = 0;
    linhaNoArquivo = false;
    if (origem < 0) return;
    CortarEm(fd, origem + inicioNoArquivo);
    escritos = inicioNoArquivo;
  }
};

std::span<char16_t> ArquivoTexto::Estado::LerPedaco(std::size_t maximoDeBytes, bool& fimDaLinha) {
  char16_t* const inicioDoTexto = texto.get();
  char16_t* d = inicioDoTexto;
  std::size_t lidos = 0;
  fimDaLinha = false;
  auto terminar = [&] {
    fimDaLinha = true;
    d = leitor->Decodificar({}, d, true);
  };
  for (;;) {
    if (posicao == quantidade && !Encher()) {  // the end of the file ends the line
      terminar();
      break;
    }
    const char* buffer = entrada.get();
    const char* inicio = buffer + posicao;
    const std::size_t limite = std::min(quantidade - posicao, maximoDeBytes - lidos);
    const char* p = ProximaMarca(inicio, inicio + limite);
    const std::size_t n = static_cast<std::size_t>(p - inicio);
    if (p == inicio + limite) {
      if (n > 0) d = leitor->Decodificar({inicio, n}, d, false);
      posicao += n;
      lidos += n;
      if (lidos == maximoDeBytes) break;  // a piece is full; the line goes on
      continue;                           // the buffer is used up
    }
    linhas::Marca marca = linhas::DecidirMarca(
        static_cast<unsigned char>(*p),
        p + 1 != buffer + quantidade ? static_cast<unsigned char>(p[1]) : linhas::kAindaNaoLido);
    // The usual case: the line ends here, inside this buffer, and is decoded
    // in one call.
    if (marca.efeito == linhas::Efeito::Termina) {
      d = leitor->Decodificar({inicio, n}, d, true);
      posicao += n + marca.unidades;
      fimDaLinha = true;
      break;
    }
    // A CR dropped: the bytes around it may still make one character.
    if (n > 0) d = leitor->Decodificar({inicio, n}, d, false);
    posicao += n + marca.unidades;
    lidos += n;
    if (marca.efeito == linhas::Efeito::Espera) {
      // The CR ends the buffer: the first byte of the next one decides.
      const bool mais = Encher();
      marca = linhas::DecidirMarca(linhas::kCr,
                                   mais ? static_cast<unsigned char>(entrada[0]) : linhas::kFimDaEntrada);
      if (marca.efeito == linhas::Efeito::Termina) {
        posicao += marca.unidades - 1u;  // the CR is taken already
        terminar();
        break;
      }
    }
    if (lidos == maximoDeBytes) break;
  }
  return {inicioDoTexto, static_cast<std::size_t>(d - inicioDoTexto)};
}

ArquivoTexto::ArquivoTexto(const AmbienteDeTexto& ambiente) : estado_(std::make_unique<Estado>(ambiente)) {}

ArquivoTexto::~ArquivoTexto() {
  if (estado_->modo == Modo::Escrita) {
    try {
      estado_->Despejar(true);
    } catch (...) {
      // Closing after a failure: what could not be written is lost.
    }
  }
  estado_->PararAdiante();
  // The owned file closes with the state; a standard stream stays open.
  estado_->Soltar();
}

void ArquivoTexto::AbrirLeitura(std::u16string_view caminho) {
  Fechar();
  Estado& e = *estado_;
  auto pagina = e.ambiente.Pagina();
  NomeNativo nativo = CaminhoNativo(caminho);
  if (nativo.empty()) {
    // The standard input, never closed. Without it the first read fails
    // with 6, as reading a missing handle does.
    e.fd = kSemIdentificador;
    if (e.ambiente.Fluxos().entrada) {
      TravarFluxo(EntradaPadrao(), false);
      e.fd = EntradaPadrao();
      e.fluxoTravado = true;
    }
  } else {
    e.arquivo = AbrirParaLeitura(nativo, e.ambiente.EsperaAoAbrir());
    e.fd = e.arquivo.Descritor();
  }
  if (!e.entrada) e.entrada = std::make_unique_for_overwrite<char[]>(kTamanhoDaLeitura);
  if (!e.texto) e.texto = std::make_unique_for_overwrite<char16_t[]>(kCapacidadeDoTexto);
  if (!e.bloco)
    e.bloco = std::make_unique<char16_t[]>(ArquivoTexto::kMaximoDeUnidadesPorBloco + ArquivoTexto::kFolgaDoBloco);
  e.noInicioDaLinha = true;
  e.bytesDoBloco = 0;
  e.posicao = e.quantidade = 0;
  e.fimDoArquivo = false;
  e.leitor = pagina->NovoLeitor();
  e.pagina = std::move(pagina);
  e.modo = Modo::Leitura;
}

void ArquivoTexto::AbrirEscrita(std::u16string_view caminho) {
  Fechar();
  Estado& e = *estado_;
  auto pagina = e.ambiente.Pagina();
  NomeNativo nativo = CaminhoNativo(caminho);
  e.origem = -1;
  if (nativo.empty()) {
    // The standard output, never closed.
    if (!e.ambiente.Fluxos().saida) LancarErroES(kErroNaoEhParaEscrita);
    TravarFluxo(SaidaPadrao(), true);
    e.fd = SaidaPadrao();
    e.fluxoTravado = true;
    e.origem = PosicaoParaCortar(SaidaPadrao());
  } else {
    e.arquivo = CriarParaEscrita(nativo, e.ambiente.EsperaAoAbrir());
    e.fd = e.arquivo.Descritor();
    e.origem = PosicaoParaCortar(e.fd);
  }
  if (!e.saida) e.saida = std::make_unique_for_overwrite<char[]>(kCapacidadeDaSaida);
  e.usados = 0;
  e.inicioDaLinha = 0;
  e.linhaNoArquivo = false;
  e.escritos = 0;
  e.escritor = pagina->NovoEscritor();
  e.pagina = std::move(pagina);
  e.modo = Modo::Escrita;
}

bool ArquivoTexto::Fim() {
  Estado& e = *estado_;
  e.Exigir(Modo::Leitura);
  if (e.posicao == e.quantidade && !e.Encher()) return true;
  return linhas::AcabaAEntrada(static_cast<unsigned char>(e.entrada[e.posicao]));
}

std::span<char16_t> ArquivoTexto::LerPedaco(bool& fimDaLinha) {
  Estado& e = *estado_;
  e.Exigir(Modo::Leitura);
  e.bytesDoBloco = 0;
  std::span<char16_t> pedaco = e.LerPedaco(kBytesPorPedaco, fimDaLinha);
  e.noInicioDaLinha = fimDaLinha;
  return pedaco;
}

std::span<const char16_t> ArquivoTexto::LerLinhasInteiras(bool& exato) {
  Estado& e = *estado_;
  e.Exigir(Modo::Leitura);
  e.bytesDoBloco = 0;
  exato = true;
  if (!e.noInicioDaLinha) return {};
  std::string_view resto(e.entrada.get() + e.posicao, std::min(e.quantidade - e.posicao, kBytesPorBloco));
  resto = resto.substr(0, linhas::BytesDeLinhasInteiras(resto));
  if (resto.empty()) return {};
  // Line ends are ASCII, which every page here reads as itself and which no
  // sequence spans: one conversion gives what one per line would, the line
  // ends between them.
  char16_t* fim = e.leitor->Decodificar(resto, e.bloco.get(), true);
  exato = e.leitor->Exato();
  if (!exato) {
    // A lone CR belongs to no line: a line is decoded without it, so bytes
    // that it cuts apart may make one character again. Where something was
    // replaced, the block ends before the line of the first lone CR, and
    // that line goes by LerPedaco.
    const std::size_t cr = linhas::PrimeiroCrQueSome(resto);
    if (cr != std::string_view::npos) {
      resto = resto.substr(0, linhas::BytesDeLinhasInteiras(resto.substr(0, cr)));
      if (resto.empty()) {
        exato = true;
        return {};
      }
      fim = e.leitor->Decodificar(resto, e.bloco.get(), true);
      exato = e.leitor->Exato();
    }
  }
  e.bytesDoBloco = resto.size();
  return {e.bloco.get(), static_cast<std::size_t>(fim - e.bloco.get())};
}

void ArquivoTexto::ConfirmarLinhas() {
  Estado& e = *estado_;
  e.Exigir(Modo::Leitura);
  e.posicao += e.bytesDoBloco;
  e.bytesDoBloco = 0;
}

std::u16string ArquivoTexto::LerLinha() {
  std::u16string linha;
  LerLinha(linha);
  return linha;
}

void ArquivoTexto::LerLinha(std::u16string& destino) {
  destino.clear();
  bool fim = false;
  do {
    std::span<char16_t> pedaco = LerPedaco(fim);
    destino.append(pedaco.data(), pedaco.size());
  } while (!fim);
}

void ArquivoTexto::LerInicioDaLinha(std::u16string& destino, std::size_t maximo) {
  Estado& e = *estado_;
  e.Exigir(Modo::Leitura);
  // More bytes than `maximo` units can take always give more than `maximo`
  // units, however they decode.
  const std::size_t limite =
      maximo < kSemLimite / kBytesPorUnidade - 1 ? (maximo + 1) * kBytesPorUnidade : kSemLimite;
  destino.clear();
  bool fim = false;
  for (std::size_t resta = limite; !fim && destino.size() <= maximo && resta > 0;) {
    const std::size_t bytes = std::min(resta, kBytesPorPedaco);
    std::span<char16_t> pedaco = e.LerPedaco(bytes, fim);
    destino.append(pedaco.data(), pedaco.size());
    resta -= bytes;
  }
  if (!fim) e.leitor->Decodificar({}, e.texto.get(), true);  // the rest of the line stays unread
  e.noInicioDaLinha = fim;
  e.bytesDoBloco = 0;
}

bool ArquivoTexto::UltimaLinhaExata() const { return estado_->leitor && estado_->leitor->Exato(); }

void ArquivoTexto::EscreverPedaco(std::u16string_view texto, bool fimDaLinha) {
  Estado& e = *estado_;
  e.Exigir(Modo::Escrita);
  e.CodificarTudo(texto, fimDaLinha);
  if (fimDaLinha) e.Terminar();
}

bool ArquivoTexto::EscreverPedacoSeVolta(std::u16string_view texto, bool fimDaLinha) {
  Estado& e = *estado_;
  e.Exigir(Modo::Escrita);
  if (!e.CodificarTudo(texto, fimDaLinha)) return false;
  if (fimDaLinha) e.Terminar();
  return true;
}

bool ArquivoTexto::EscreverLinhasInteiras(std::u16string_view texto, bool exigirVolta) {
  Estado& e = *estado_;
  e.Exigir(Modo::Escrita);
  // Room for all of it: nothing goes out before it is known to read back.
  e.Reservar(EscritorDePagina::MaximoDeBytes(texto.size()));
  char* fim = e.escritor->Codificar(texto, e.saida.get() + e.usados, true);
  if (exigirVolta && !e.escritor->Exato()) return false;
  e.usados = static_cast<std::size_t>(fim - e.saida.get());
  e.ComecarLinha();
  return true;
}

void ArquivoTexto::DesfazerLinha() {
  Estado& e = *estado_;
  e.Exigir(Modo::Escrita);
  e.Codificar({}, true);  // forget a surrogate held back
  e.Desfazer();
}

void ArquivoTexto::EscreverLinha(std::u16string_view linha) { EscreverPedaco(linha, true); }

bool ArquivoTexto::EscreverLinhaSeVolta(std::u16string_view linha) {
  Estado& e = *estado_;
  e.Exigir(Modo::Escrita);
  if (!e.CodificarTudo(linha, true)) {
    e.Desfazer();
    return false;
  }
  e.Terminar();
  return true;
}

void ArquivoTexto::Fechar() {
  Estado& e = *estado_;
  if (e.modo == Modo::Fechado) return;
  const Modo modo = e.modo;
  e.modo = Modo::Fechado;
  e.pagina.reset();
  e.leitor.reset();
  e.escritor.reset();
  try {
    if (modo == Modo::Escrita) e.Despejar(true);
    e.PararAdiante();
  } catch (...) {
    e.PararAdiante();
    e.usados = 0;
    e.arquivo = ArquivoAberto();  // closed quietly, so the file can be used again
    e.Soltar();
    throw;
  }
  e.usados = 0;
  e.Soltar();
  if (e.arquivo.Aberto()) e.arquivo.Fechar();
}

int ArquivoTexto::PaginaDeCodigo() const {
  return estado_->modo != Modo::Fechado && estado_->pagina ? estado_->pagina->Numero() : 0;
}

}  // namespace drelvano
