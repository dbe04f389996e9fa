#include "ArquivoTexto.h"

#include "CodigosDeES.h"
#include "EscritaAdiante.h"
#include "LeituraAdiante.h"
#include "PaginaDeCodigo.h"
#include "RegrasDeLinha.h"
#include "vetores/Nucleos.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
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
constexpr std::size_t kBytesPorPedaco = ArquivoTexto::kBytesPorPedaco;
constexpr std::size_t kUnidadesPorPedaco = kBytesPorPedaco;
// A piece is decoded in several calls when a CR is dropped or the buffer
// runs out inside it.
constexpr std::size_t kCapacidadeDoTexto = ArquivoTexto::kMaximoDeUnidadesPorPedaco;
static_assert(kCapacidadeDoTexto >= LeitorDePagina::MaximoDeUnidades(kBytesPorPedaco) + 3);
// Whole lines are read at most this many bytes at a time, and written at
// most twice as many units (every line may gain a CR).
constexpr std::size_t kBytesPorBloco = BlocoDeLinhas::kBytes;
static_assert(LeitorDePagina::MaximoDeUnidades(kBytesPorBloco) <= BlocoDeLinhas::kMaximoDeUnidades);
// The written bytes go out at 256 KiB; room for one more encoded piece and a
// line end, or for a block of lines, beyond that.
constexpr std::size_t kCapacidadeDaSaida =
    kTamanhoDaEscrita + std::max(EscritorDePagina::MaximoDeBytes(kUnidadesPorPedaco) + 2,
                                EscritorDePagina::MaximoDeBytes(2 * BlocoDeLinhas::kMaximoDeUnidades));

// The most bytes one code unit takes in any page: 3 in UTF-8 (a 4-byte
// sequence gives two units; an invalid byte, one).
constexpr std::size_t kBytesPorUnidade = 3;

// The first LF, CR or Ctrl-Z (the bytes that end, or may end, a line) in
// [p, fim), or fim; as many bytes at a time as the level of vectors takes.
const char* ProximaMarca(const char* p, const char* fim) { return vetores::NucleosEmUso().proximaMarca(p, fim); }

// The file a half reads or writes: one opened by path, or a standard stream,
// which stays open for the rest of the process and has only its share-mode
// lock given up.
struct Canal {
  Canal() = default;
  Canal(const Canal&) = delete;
  Canal& operator=(const Canal&) = delete;
  ~Canal() { Soltar(); }  // the file opened by path closes after, quietly

  ArquivoAberto arquivo;  // empty for a standard stream
  Identificador fd = kSemIdentificador;  // none: no standard input
  bool fluxoTravado = false;  // a standard stream under its share-mode lock

  void Soltar() {
    if (fluxoTravado) LiberarFluxo(fd);
    fluxoTravado = false;
    fd = kSemIdentificador;
  }

  // Closing reports the system's failure to close.
  void Fechar() {
    Soltar();
    if (arquivo.Aberto()) arquivo.Fechar();
  }

  // After a failure: closed quietly, so that the file can be used again.
  void FecharEmSilencio() {
    arquivo = ArquivoAberto();
    Soltar();
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// The reading half: the bytes of the file and the text of a piece of a line,
// or of whole lines read at once.

class ArquivoTexto::Leitura {
 public:
  Leitura() = default;
  Leitura(const Leitura&) = delete;
  Leitura& operator=(const Leitura&) = delete;
  ~Leitura() { adiante.reset(); }  // before the file closes

  void Abrir(const AmbienteDeTexto& ambiente, std::u16string_view caminho);
  void Fechar();

  bool Fim();
  std::span<char16_t> LerPedaco(bool& fimDaLinha);
  BlocoDeLinhas LerLinhasInteiras();
  void ConfirmarLinhas();
  void LerInicioDaLinha(std::u16string& destino, std::size_t maximo);
  bool UltimaLinhaExata() const { return leitor && leitor->Exato(); }
  int Pagina() const { return pagina ? pagina->Numero() : 0; }
  std::uint64_t BytesLidos() const { return bytesLidos; }
  std::int64_t Tamanho() const { return tamanho; }

 private:
  // Reads the next buffer; false at the end of the file.
  bool Encher();
  // The next buffer's bytes, from the file or from the reading thread.
  std::size_t LerBuffer();
  // The text of the next piece of a line, at most `maximoDeBytes` of its
  // bytes; `fimDaLinha` when the piece ends the line (its end consumed).
  std::span<char16_t> LerPedaco(std::size_t maximoDeBytes, bool& fimDaLinha);

  Canal canal;
  std::shared_ptr<ConversorDePagina> pagina;
  std::unique_ptr<LeitorDePagina> leitor;
  std::unique_ptr<char[]> entrada;
  std::size_t posicao = 0;
  std::size_t quantidade = 0;
  bool fimDoArquivo = false;
  std::unique_ptr<char16_t[]> texto;
  bool noInicioDaLinha = true;
  std::unique_ptr<char16_t[]> bloco;  // the text of whole lines read at once
  std::size_t bytesDoBloco = 0;       // their bytes, until confirmed
  std::uint64_t bytesLidos = 0;       // taken from the file so far
  std::int64_t tamanho = -1;          // the file's size at the open, -1 for none
  // A file on disk past its first buffer is read on a thread of its own.
  std::unique_ptr<LeituraAdiante> adiante;
};

void ArquivoTexto::Leitura::Abrir(const AmbienteDeTexto& ambiente, std::u16string_view caminho) {
  adiante.reset();
  auto conversor = ambiente.Pagina();
  NomeNativo nativo = CaminhoNativo(caminho);
  if (nativo.empty()) {
    // The standard input, never closed. Without it the first read fails
    // with 6, as reading a missing handle does.
    canal.fd = kSemIdentificador;
    if (ambiente.Fluxos().entrada) {
      TravarFluxo(EntradaPadrao(), false);
      canal.fd = EntradaPadrao();
      canal.fluxoTravado = true;
    }
  } else {
    canal.arquivo = AbrirParaLeitura(nativo, ambiente.EsperaAoAbrir());
    canal.fd = canal.arquivo.Descritor();
  }
  if (!entrada) entrada = std::make_unique_for_overwrite<char[]>(kTamanhoDaLeitura);
  if (!texto) texto = std::make_unique_for_overwrite<char16_t[]>(kCapacidadeDoTexto);
  if (!bloco) bloco = std::make_unique<char16_t[]>(BlocoDeLinhas::kMaximoDeUnidades + BlocoDeLinhas::kFolga);
  noInicioDaLinha = true;
  bytesDoBloco = 0;
  posicao = quantidade = 0;
  fimDoArquivo = false;
  bytesLidos = 0;
  tamanho = canal.fd == kSemIdentificador ? -1 : TamanhoAgora(canal.fd);
  leitor = conversor->NovoLeitor();
  pagina = std::move(conversor);
}

void ArquivoTexto::Leitura::Fechar() {
  adiante.reset();
  pagina.reset();
  leitor.reset();
  canal.Fechar();
}

bool ArquivoTexto::Leitura::Encher() {
  posicao = quantidade = 0;
  if (fimDoArquivo) return false;
  if (canal.fd == kSemIdentificador) LancarErroES(kErroIdentificadorInvalido);
  quantidade = LerBuffer();
  bytesLidos += quantidade;
  fimDoArquivo = quantidade == 0;
  return !fimDoArquivo;
}

std::size_t ArquivoTexto::Leitura::LerBuffer() {
  // Only a file on disk (one with a size) is read ahead: its reads always
  // end. The first buffer is read here, so that a command that reads no
  // further (the audit's one line) starts no thread, and a file that ends
  // there needs none.
  if (!adiante && tamanho >= 0 && bytesLidos > 0 && bytesLidos < static_cast<std::uint64_t>(tamanho) &&
      LeituraAdiantePermitida()) {
    try {
      adiante = std::make_unique<LeituraAdiante>(canal.fd, kTamanhoDaLeitura);
    } catch (const std::exception&) {
      // No thread to be had: the file is read here, as it would have been.
    }
  }
  if (!adiante) return LerDoDescritor(canal.fd, entrada.get(), kTamanhoDaLeitura);
  try {
    return adiante->Trocar(entrada);
  } catch (...) {
    // The thread stopped at the failure; a read after it is made here, as
    // it would have been without the thread.
    adiante.reset();
    throw;
  }
}

bool ArquivoTexto::Leitura::Fim() {
  if (posicao == quantidade && !Encher()) return true;
  return linhas::AcabaAEntrada(static_cast<unsigned char>(entrada[posicao]));
}

std::span<char16_t> ArquivoTexto::Leitura::LerPedaco(std::size_t maximoDeBytes, bool& fimDaLinha) {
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

std::span<char16_t> ArquivoTexto::Leitura::LerPedaco(bool& fimDaLinha) {
  bytesDoBloco = 0;
  std::span<char16_t> pedaco = LerPedaco(kBytesPorPedaco, fimDaLinha);
  noInicioDaLinha = fimDaLinha;
  return pedaco;
}

BlocoDeLinhas ArquivoTexto::Leitura::LerLinhasInteiras() {
  bytesDoBloco = 0;
  if (!noInicioDaLinha) return {};
  std::string_view resto(entrada.get() + posicao, std::min(quantidade - posicao, kBytesPorBloco));
  resto = resto.substr(0, linhas::BytesDeLinhasInteiras(resto));
  if (resto.empty()) return {};
  // Line ends are ASCII, which every page here reads as itself and which no
  // sequence spans: one conversion gives what one per line would, the line
  // ends between them.
  char16_t* fim = leitor->Decodificar(resto, bloco.get(), true);
  bool exato = leitor->Exato();
  if (!exato) {
    // A lone CR belongs to no line: a line is decoded without it, so bytes
    // that it cuts apart may make one character again. Where something was
    // replaced, the block ends before the line of the first lone CR, and
    // that line goes by LerPedaco.
    const std::size_t cr = linhas::PrimeiroCrQueSome(resto);
    if (cr != std::string_view::npos) {
      resto = resto.substr(0, linhas::BytesDeLinhasInteiras(resto.substr(0, cr)));
      if (resto.empty()) return {};
      fim = leitor->Decodificar(resto, bloco.get(), true);
      exato = leitor->Exato();
    }
  }
  bytesDoBloco = resto.size();
  return {{bloco.get(), static_cast<std::size_t>(fim - bloco.get())}, exato};
}

void ArquivoTexto::Leitura::ConfirmarLinhas() {
  posicao += bytesDoBloco;
  bytesDoBloco = 0;
}

void ArquivoTexto::Leitura::LerInicioDaLinha(std::u16string& destino, std::size_t maximo) {
  // More bytes than `maximo` units can take always give more than `maximo`
  // units, however they decode.
  const std::size_t limite =
      maximo < kSemLimite / kBytesPorUnidade - 1 ? (maximo + 1) * kBytesPorUnidade : kSemLimite;
  destino.clear();
  bool fim = false;
  for (std::size_t resta = limite; !fim && destino.size() <= maximo && resta > 0;) {
    const std::size_t bytes = std::min(resta, kBytesPorPedaco);
    std::span<char16_t> pedaco = LerPedaco(bytes, fim);
    destino.append(pedaco.data(), pedaco.size());
    resta -= bytes;
  }
  if (!fim) leitor->Decodificar({}, texto.get(), true);  // the rest of the line stays unread
  noInicioDaLinha = fim;
  bytesDoBloco = 0;
}

// ---------------------------------------------------------------------------
// The writing half: the encoded bytes, written out once 256 KiB are here.
// Past the first 256 KiB they go out on a thread of their own, from a second
// buffer, while the next ones are made.

class ArquivoTexto::Escrita {
 public:
  Escrita() = default;
  Escrita(const Escrita&) = delete;
  Escrita& operator=(const Escrita&) = delete;
  ~Escrita() { PararAdiante(); }  // before the file closes

  void Abrir(const AmbienteDeTexto& ambiente, std::u16string_view caminho);
  void Fechar();
  // `ultimo`: nothing more is written; the bytes go out before it returns.
  void Despejar(bool ultimo = false);

  void EscreverPedaco(std::u16string_view texto, bool fimDaLinha);
  bool EscreverPedacoSeVolta(std::u16string_view texto, bool fimDaLinha);
  bool EscreverLinhasInteiras(std::u16string_view texto, bool exigirVolta);
  void DesfazerLinha();
  int Pagina() const { return pagina ? pagina->Numero() : 0; }

 private:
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

  // The written end ends the line; the next begins here.
  void Terminar() {
    Reservar(sizeof linhas::kFimEscrito);
    std::memcpy(saida.get() + usados, linhas::kFimEscrito, sizeof linhas::kFimEscrito);
    usados += sizeof linhas::kFimEscrito;
    ComecarLinha();
  }

  // The next line begins at the end of what is buffered; a full buffer goes
  // out between lines.
  void ComecarLinha() {
    inicioDaLinha = usados;
    linhaNoArquivo = false;
    if (usados >= kTamanhoDaEscrita) Despejar();
  }

  void Desfazer();

  Canal canal;
  std::shared_ptr<ConversorDePagina> pagina;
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
  std::int64_t escritos = 0;  // bytes gone to the file since it was opened
  std::int64_t origem = -1;   // the file's offset when opened; -1: cannot be cut back
};

void ArquivoTexto::Escrita::Abrir(const AmbienteDeTexto& ambiente, std::u16string_view caminho) {
  auto conversor = ambiente.Pagina();
  NomeNativo nativo = CaminhoNativo(caminho);
  origem = -1;
  if (nativo.empty()) {
    // The standard output, never closed.
    if (!ambiente.Fluxos().saida) LancarErroES(kErroNaoEhParaEscrita);
    TravarFluxo(SaidaPadrao(), true);
    canal.fd = SaidaPadrao();
    canal.fluxoTravado = true;
    origem = PosicaoParaCortar(SaidaPadrao());
  } else {
    canal.arquivo = CriarParaEscrita(nativo, ambiente.EsperaAoAbrir());
    canal.fd = canal.arquivo.Descritor();
    origem = PosicaoParaCortar(canal.fd);
  }
  if (!saida) saida = std::make_unique_for_overwrite<char[]>(kCapacidadeDaSaida);
  usados = 0;
  inicioDaLinha = 0;
  linhaNoArquivo = false;
  escritos = 0;
  escritor = conversor->NovoEscritor();
  pagina = std::move(conversor);
}

void ArquivoTexto::Escrita::Fechar() {
  pagina.reset();
  escritor.reset();
  try {
    Despejar(true);
    PararAdiante();
  } catch (...) {
    PararAdiante();
    usados = 0;
    canal.FecharEmSilencio();
    throw;
  }
  usados = 0;
  canal.Fechar();
}

void ArquivoTexto::Escrita::Despejar(bool ultimo) {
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
    EscreverNoDescritor(canal.fd, saida.get(), n);  // a small result needs no thread
  } else {
    if (!adiante) {
      if (!reserva) reserva = std::make_unique_for_overwrite<char[]>(kCapacidadeDaSaida);
      adiante = std::make_unique<EscritaAdiante>(canal.fd);
    }
    adiante->Entregar(saida.get(), n);  // the buffer before is written by now
    std::swap(saida, reserva);
    if (ultimo) Aguardar();
  }
  escritos += static_cast<std::int64_t>(n);
}

void ArquivoTexto::Escrita::Desfazer() {
  // A write that failed before the line is reported first, as it would
  // have been without the thread.
  Aguardar();
  if (!linhaNoArquivo) {
    usados = inicioDaLinha;
    return;
  }
  // Part of the line is in the file: cut it back where it can be. Only the
  // command's own bytes go: a file holding more past them (a standard
  // output opened without emptying it) keeps the pieces, as a pipe does.
  usados = 0;
  inicioDaLinha = 0;
  linhaNoArquivo = false;
  if (origem < 0 || TamanhoAgora(canal.fd) > origem + escritos) return;
  CortarEm(canal.fd, origem + inicioNoArquivo);
  escritos = inicioNoArquivo;
}

void ArquivoTexto::Escrita::EscreverPedaco(std::u16string_view texto, bool fimDaLinha) {
  CodificarTudo(texto, fimDaLinha);
  if (fimDaLinha) Terminar();
}

bool ArquivoTexto::Escrita::EscreverPedacoSeVolta(std::u16string_view texto, bool fimDaLinha) {
  if (!CodificarTudo(texto, fimDaLinha)) return false;
  if (fimDaLinha) Terminar();
  return true;
}

bool ArquivoTexto::Escrita::EscreverLinhasInteiras(std::u16string_view texto, bool exigirVolta) {
  // Room for all of it: nothing goes out before it is known to read back.
  Reservar(EscritorDePagina::MaximoDeBytes(texto.size()));
  char* fim = escritor->Codificar(texto, saida.get() + usados, true);
  if (exigirVolta && !escritor->Exato()) return false;
  usados = static_cast<std::size_t>(fim - saida.get());
  ComecarLinha();
  return true;
}

void ArquivoTexto::Escrita::DesfazerLinha() {
  Codificar({}, true);  // forget a surrogate held back
  Desfazer();
}

// ---------------------------------------------------------------------------
// The front: which half is open, and the codes for the wrong one.

ArquivoTexto::ArquivoTexto(const AmbienteDeTexto& ambiente) : ambiente_(ambiente) {}

ArquivoTexto::~ArquivoTexto() {
  if (modo_ == Modo::Escrevendo) {
    try {
      escrita_->Despejar(true);
    } catch (...) {
      // Closing after a failure: what could not be written is lost.
    }
  }
  // The halves go after: the writing thread stops, the owned file closes, a
  // standard stream stays open.
}

ArquivoTexto::Leitura& ArquivoTexto::ParaLer() {
  if (modo_ == Modo::Lendo) return *leitura_;
  LancarErroES(modo_ == Modo::Fechado ? kErroArquivoFechado : kErroNaoEhParaLeitura);
}

ArquivoTexto::Escrita& ArquivoTexto::ParaEscrever() {
  if (modo_ == Modo::Escrevendo) return *escrita_;
  LancarErroES(modo_ == Modo::Fechado ? kErroArquivoFechado : kErroNaoEhParaEscrita);
}

void ArquivoTexto::AbrirLeitura(std::u16string_view caminho) {
  Fechar();
  if (!leitura_) leitura_ = std::make_unique<Leitura>();
  leitura_->Abrir(ambiente_, caminho);
  modo_ = Modo::Lendo;
}

void ArquivoTexto::AbrirEscrita(std::u16string_view caminho) {
  Fechar();
  if (!escrita_) escrita_ = std::make_unique<Escrita>();
  escrita_->Abrir(ambiente_, caminho);
  modo_ = Modo::Escrevendo;
}

bool ArquivoTexto::Fim() { return ParaLer().Fim(); }

std::uint64_t ArquivoTexto::BytesLidos() { return ParaLer().BytesLidos(); }
std::int64_t ArquivoTexto::TamanhoDaEntrada() { return ParaLer().Tamanho(); }

std::span<char16_t> ArquivoTexto::LerPedaco(bool& fimDaLinha) { return ParaLer().LerPedaco(fimDaLinha); }

BlocoDeLinhas ArquivoTexto::LerLinhasInteiras() { return ParaLer().LerLinhasInteiras(); }

void ArquivoTexto::ConfirmarLinhas() { ParaLer().ConfirmarLinhas(); }

void ArquivoTexto::LerInicioDaLinha(std::u16string& destino, std::size_t maximo) {
  ParaLer().LerInicioDaLinha(destino, maximo);
}

bool ArquivoTexto::UltimaLinhaExata() const { return modo_ == Modo::Lendo && leitura_->UltimaLinhaExata(); }

void ArquivoTexto::EscreverPedaco(std::u16string_view texto, bool fimDaLinha) {
  ParaEscrever().EscreverPedaco(texto, fimDaLinha);
}

bool ArquivoTexto::EscreverPedacoSeVolta(std::u16string_view texto, bool fimDaLinha) {
  return ParaEscrever().EscreverPedacoSeVolta(texto, fimDaLinha);
}

bool ArquivoTexto::EscreverLinhasInteiras(std::u16string_view texto, bool exigirVolta) {
  return ParaEscrever().EscreverLinhasInteiras(texto, exigirVolta);
}

void ArquivoTexto::DesfazerLinha() { ParaEscrever().DesfazerLinha(); }

void ArquivoTexto::Fechar() {
  const Modo modo = modo_;
  modo_ = Modo::Fechado;
  if (modo == Modo::Lendo) leitura_->Fechar();
  if (modo == Modo::Escrevendo) escrita_->Fechar();
}

int ArquivoTexto::PaginaDeCodigo() const {
  if (modo_ == Modo::Lendo) return leitura_->Pagina();
  if (modo_ == Modo::Escrevendo) return escrita_->Pagina();
  return 0;
}

}  // namespace drelvano
