#include "ArquivoTexto.h"

#include "PaginaDeCodigo.h"

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace drelvano {
namespace {

// Large pieces: one read or write per 64 KiB, whatever the lines.
constexpr std::size_t kTamanhoDoBuffer = 64 * 1024;

constexpr char kCtrlZ = 0x1A;

// A line read whole, without a limit.
constexpr std::size_t kSemLimite = static_cast<std::size_t>(-1);

// The most bytes one code unit takes in any page: 3 in UTF-8 (a 4-byte
// sequence gives two units; an invalid byte, one).
constexpr std::size_t kBytesPorUnidade = 3;

// LF, CR and Ctrl-Z: the bytes that end, or may end, a line.
bool MarcaDeLinha(unsigned char c) {
  constexpr std::uint32_t kMarcas = (1u << 0x0A) | (1u << 0x0D) | (1u << 0x1A);
  return c <= 0x1A && ((kMarcas >> c) & 1u) != 0;
}

// The first LF, CR or Ctrl-Z in [p, fim), or fim; sixteen bytes at a time
// where the processor has SSE2, eight otherwise.
const char* ProximaMarca(const char* p, const char* fim) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8(0x0A), cr = _mm_set1_epi8(0x0D), ctrlZ = _mm_set1_epi8(0x1A);
  while (fim - p >= 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i marcas = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_cmpeq_epi8(x, cr)), _mm_cmpeq_epi8(x, ctrlZ));
    if (int bits = _mm_movemask_epi8(marcas)) return p + __builtin_ctz(static_cast<unsigned>(bits));
    p += 16;
  }
#else
  constexpr std::uint64_t kUns = 0x0101010101010101ULL;
  constexpr std::uint64_t kAltos = 0x8080808080808080ULL;
  auto temZero = [](std::uint64_t v) { return (v - kUns) & ~v & kAltos; };
  while (fim - p >= 8) {
    std::uint64_t x;
    std::memcpy(&x, p, sizeof x);
    if (temZero(x ^ (kUns * 0x0A)) | temZero(x ^ (kUns * 0x0D)) | temZero(x ^ (kUns * 0x1A))) break;
    p += 8;
  }
#endif
  while (p != fim && !MarcaDeLinha(static_cast<unsigned char>(*p))) ++p;
  return p;
}

enum class Modo { Fechado, Leitura, Escrita };

}  // namespace

AmbienteDeTexto::AmbienteDeTexto(std::shared_ptr<ConversorDePagina> pagina, std::string erro, FluxosPadrao fluxos)
    : pagina_(std::move(pagina)), erro_(std::move(erro)), fluxos_(fluxos) {}

AmbienteDeTexto::AmbienteDeTexto(std::shared_ptr<ConversorDePagina> pagina, FluxosPadrao fluxos)
    : AmbienteDeTexto(std::move(pagina), {}, fluxos) {}

AmbienteDeTexto AmbienteDeTexto::DaPagina(std::optional<int> numero, FluxosPadrao fluxos) {
  try {
    return AmbienteDeTexto(CriarConversor(numero ? *numero : PaginaDeCodigoDoLocal()), fluxos);
  } catch (const ErroDePaginaDeCodigo& erro) {
    return ComPaginaInvalida(erro.what(), fluxos);
  }
}

AmbienteDeTexto AmbienteDeTexto::ComPaginaInvalida(std::string erro, FluxosPadrao fluxos) {
  if (erro.empty()) erro = "A configuração PaginaDeCodigo é inválida.";
  return AmbienteDeTexto(nullptr, std::move(erro), fluxos);
}

const std::shared_ptr<ConversorDePagina>& AmbienteDeTexto::Pagina() const {
  if (!pagina_) throw ErroDePaginaDeCodigo(erro_);
  return pagina_;
}

struct ArquivoTexto::Estado {
  explicit Estado(const AmbienteDeTexto& a) : ambiente(a) {}

  AmbienteDeTexto ambiente;
  Modo modo = Modo::Fechado;
  ArquivoAberto arquivo;  // the file opened by path; empty for a standard stream
  int fd = -1;            // the descriptor read or written; -1: no standard input
  bool fluxoTravado = false;  // a standard stream under its share-mode lock
  std::shared_ptr<ConversorDePagina> pagina;

  // Reading.
  std::unique_ptr<char[]> entrada;
  std::size_t posicao = 0;
  std::size_t quantidade = 0;
  bool fimDoArquivo = false;
  std::string linha;  // the bytes of a line that does not lie in one piece
  bool exata = true;

  // Writing: the encoded lines, written out once 64 KiB are here.
  std::string saida;

  // Reads the next piece; false at the end of the file.
  bool Encher() {
    posicao = quantidade = 0;
    if (fimDoArquivo) return false;
    if (fd < 0) LancarErroES(kErroIdentificadorInvalido);
    quantidade = LerDoDescritor(fd, entrada.get(), kTamanhoDoBuffer);
    fimDoArquivo = quantidade == 0;
    return !fimDoArquivo;
  }

  void Despejar() {
    if (saida.empty()) return;
    std::string bytes;
    bytes.swap(saida);  // a failed write is not tried again
    EscreverNoDescritor(fd, bytes.data(), bytes.size());
    bytes.clear();
    saida.swap(bytes);  // keep the capacity
  }

  void Exigir(Modo esperado) const {
    if (modo == esperado) return;
    if (modo == Modo::Fechado) LancarErroES(kErroArquivoFechado);
    LancarErroES(esperado == Modo::Leitura ? kErroNaoEhParaLeitura : kErroNaoEhParaEscrita);
  }

  // CR LF after every line; a full buffer goes out.
  void Terminar() {
    saida += "\r\n";
    if (saida.size() >= kTamanhoDoBuffer) Despejar();
  }

  // The descriptor is given up: a standard stream stays open, without its lock.
  void Soltar() {
    if (fluxoTravado) LiberarFluxo(fd);
    fluxoTravado = false;
    fd = -1;
  }

  // The bytes of the next line, its line end consumed; or, once `limite`
  // bytes of it are read, those bytes and the rest left unread. Valid until
  // the next read.
  std::string_view LerBytesDaLinha(std::size_t limite);
};

ArquivoTexto::ArquivoTexto(const AmbienteDeTexto& ambiente) : estado_(std::make_unique<Estado>(ambiente)) {}

ArquivoTexto::~ArquivoTexto() {
  if (estado_->modo == Modo::Escrita) {
    try {
      estado_->Despejar();
    } catch (...) {
      // Closing after a failure: what could not be written is lost.
    }
  }
  // The owned file closes with the state; a standard stream stays open.
  estado_->Soltar();
}

void ArquivoTexto::AbrirLeitura(std::u16string_view caminho) {
  Fechar();
  Estado& e = *estado_;
  auto pagina = e.ambiente.Pagina();
  std::string nativo = CaminhoNativo(caminho);
  if (nativo.empty()) {
    // The standard input, never closed. Without it the first read fails
    // with 6, as reading a missing handle does.
    e.fd = -1;
    if (e.ambiente.Fluxos().entrada) {
      TravarFluxo(STDIN_FILENO, false);
      e.fd = STDIN_FILENO;
      e.fluxoTravado = true;
    }
  } else {
    e.arquivo = AbrirParaLeitura(nativo);
    e.fd = e.arquivo.Descritor();
  }
  if (!e.entrada) e.entrada = std::make_unique_for_overwrite<char[]>(kTamanhoDoBuffer);
  e.posicao = e.quantidade = 0;
  e.fimDoArquivo = false;
  e.exata = true;
  e.pagina = std::move(pagina);
  e.modo = Modo::Leitura;
}

void ArquivoTexto::AbrirEscrita(std::u16string_view caminho) {
  Fechar();
  Estado& e = *estado_;
  auto pagina = e.ambiente.Pagina();
  std::string nativo = CaminhoNativo(caminho);
  if (nativo.empty()) {
    // The standard output, never closed.
    if (!e.ambiente.Fluxos().saida) LancarErroES(kErroNaoEhParaEscrita);
    TravarFluxo(STDOUT_FILENO, true);
    e.fd = STDOUT_FILENO;
    e.fluxoTravado = true;
  } else {
    e.arquivo = CriarParaEscrita(nativo);
    e.fd = e.arquivo.Descritor();
  }
  e.saida.clear();
  e.saida.reserve(kTamanhoDoBuffer);
  e.pagina = std::move(pagina);
  e.modo = Modo::Escrita;
}

bool ArquivoTexto::Fim() {
  Estado& e = *estado_;
  e.Exigir(Modo::Leitura);
  if (e.posicao == e.quantidade && !e.Encher()) return true;
  return e.entrada[e.posicao] == kCtrlZ;
}

std::u16string ArquivoTexto::LerLinha() {
  std::u16string linha;
  LerLinha(linha);
  return linha;
}

std::string_view ArquivoTexto::Estado::LerBytesDaLinha(std::size_t limite) {
  // A line that lies inside one piece is taken straight from the buffer;
  // only one that spans pieces, or loses a CR inside, is copied.
  std::string& juntos = linha;
  juntos.clear();
  const char* pendente = nullptr;
  std::size_t tamanhoPendente = 0;
  auto guardar = [&] {
    if (tamanhoPendente == 0) return;
    juntos.append(pendente, tamanhoPendente);
    tamanhoPendente = 0;
  };
  auto juntar = [&](const char* inicio, std::size_t n) {
    if (n == 0) return;
    if (juntos.empty() && tamanhoPendente == 0) {
      pendente = inicio;
      tamanhoPendente = n;
    } else {
      guardar();
      juntos.append(inicio, n);
    }
  };
  auto encher = [&] {
    guardar();  // the buffer is about to be overwritten
    return Encher();
  };

  for (;;) {
    if (posicao == quantidade && !encher()) break;  // the end of the file ends the line
    const char* buffer = entrada.get();
    const char* inicio = buffer + posicao;
    const char* fim = buffer + quantidade;
    const char* p = ProximaMarca(inicio, fim);
    const std::size_t lidos = juntos.size() + tamanhoPendente;
    if (static_cast<std::size_t>(p - inicio) >= limite - lidos) {
      // Enough is known; the rest of the line stays unread.
      juntar(inicio, limite - lidos);
      posicao += limite - lidos;
      break;
    }
    juntar(inicio, static_cast<std::size_t>(p - inicio));
    if (p == fim) {
      posicao = quantidade;
      continue;
    }
    posicao = static_cast<std::size_t>(p - buffer) + 1;  // LF, Ctrl-Z or CR: consumed
    if (*p != '\r') break;
    // A CR belongs to no line. CR LF ends the line; at the end of the file
    // the line ends there; otherwise the line goes on with the next byte (a
    // Ctrl-Z then ends it as anywhere else).
    if (posicao == quantidade && !encher()) break;
    if (entrada[posicao] == '\n') {
      ++posicao;
      break;
    }
  }

  if (juntos.empty()) return {pendente, tamanhoPendente};
  guardar();
  return juntos;
}

void ArquivoTexto::LerLinha(std::u16string& destino) {
  Estado& e = *estado_;
  e.Exigir(Modo::Leitura);
  e.exata = e.pagina->Decodificar(e.LerBytesDaLinha(kSemLimite), destino);
}

void ArquivoTexto::LerInicioDaLinha(std::u16string& destino, std::size_t maximo) {
  Estado& e = *estado_;
  e.Exigir(Modo::Leitura);
  // More bytes than `maximo` units can take always give more than `maximo`
  // units, however they decode.
  const std::size_t limite = maximo < kSemLimite / kBytesPorUnidade - 1 ? (maximo + 1) * kBytesPorUnidade : kSemLimite;
  e.exata = e.pagina->Decodificar(e.LerBytesDaLinha(limite), destino);
}

bool ArquivoTexto::UltimaLinhaExata() const { return estado_->exata; }

void ArquivoTexto::EscreverLinha(std::u16string_view linha) {
  Estado& e = *estado_;
  e.Exigir(Modo::Escrita);
  e.pagina->Codificar(linha, e.saida);
  e.Terminar();
}

bool ArquivoTexto::EscreverLinhaSeVolta(std::u16string_view linha) {
  Estado& e = *estado_;
  e.Exigir(Modo::Escrita);
  const std::size_t antes = e.saida.size();
  bool volta = e.pagina->Codificar(linha, e.saida);
  const char* fim = e.saida.data() + e.saida.size();
  if (!volta || ProximaMarca(e.saida.data() + antes, fim) != fim) {
    e.saida.resize(antes);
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
  try {
    if (modo == Modo::Escrita) e.Despejar();
  } catch (...) {
    e.saida.clear();
    e.arquivo = ArquivoAberto();  // closed quietly, so the file can be used again
    e.Soltar();
    throw;
  }
  e.saida.clear();
  e.Soltar();
  if (e.arquivo.Aberto()) e.arquivo.Fechar();
}

int ArquivoTexto::PaginaDeCodigo() const {
  return estado_->modo != Modo::Fechado && estado_->pagina ? estado_->pagina->Numero() : 0;
}

}  // namespace drelvano
