#include "Descompactacao.h"

#include "AberturaDeArquivo.h"
#include "BuscaNaPasta.h"
#include "CodigosDeES.h"
#include "EInOutError.h"
#include "Texto.h"
#include "TextosDeCaminho.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <type_traits>
#include <vector>

namespace drelvano {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSufixo = ".COMPACTADO";
constexpr std::size_t kTamanhoEntrada = 65536;  // compacted bytes read at a time
// A failed entry keeps the whole pieces of this many inflated bytes that
// came before the fault.
constexpr std::size_t kPeca = 1024;
// Inflated bytes asked of zlib, and written, at a time: large, for speed; a
// whole number of pieces, so what a failed entry keeps stays the same.
constexpr std::size_t kPedido = 64 * kPeca;

// A restore that cannot go on because of what the compacted file holds.
class ErroDeDescompactacao : public std::runtime_error {
 public:
  ErroDeDescompactacao(MotivoDaFalha m, const std::string& mensagem) : std::runtime_error(mensagem), motivo(m) {}
  MotivoDaFalha motivo;
};

std::string MensagemZlib(const z_stream& z, int codigo) { return z.msg ? z.msg : "zlib " + std::to_string(codigo); }

[[noreturn]] void LancarErroZlib(const z_stream& z, int codigo) {
  throw ErroDeDescompactacao(codigo == Z_MEM_ERROR ? MotivoDaFalha::SemMemoria : MotivoDaFalha::Danificado,
                             MensagemZlib(z, codigo));
}

// Which file an I/O step was on when it failed.
enum class Lado { Compactado, Restaurado };

template <class C>
C MaiusculaAscii(C c) { return c >= 'a' && c <= 'z' ? static_cast<C>(c - 'a' + 'A') : c; }

// A name (of either width) against ASCII text, ASCII letters in any case.
template <class C>
bool IguaisSemCaixa(std::basic_string_view<C> a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (MaiusculaAscii(a[i]) != static_cast<C>(MaiusculaAscii(b[i]))) return false;
  return true;
}

template <class C>
bool EhCompactadoDe(std::basic_string_view<C> nome, std::string_view ls_Comp) {
  std::size_t tamanho = kSufixo.size() + ls_Comp.size();
  if (nome.size() < tamanho) return false;
  std::basic_string_view<C> fim = nome.substr(nome.size() - tamanho);
  return IguaisSemCaixa(fim.substr(0, kSufixo.size()), kSufixo) &&
         IguaisSemCaixa(fim.substr(kSufixo.size()), ls_Comp);
}

template <class C>
std::basic_string<C> NomeRestauradoDe(std::basic_string_view<C> nome, std::string_view ls_Comp) {
  std::basic_string<C> restaurado(nome.substr(0, nome.find(static_cast<C>('.'))));
  restaurado += static_cast<C>('_');
  for (char c : ls_Comp) restaurado += static_cast<C>(c);
  for (char c : std::string_view(".txt")) restaurado += static_cast<C>(c);
  return restaurado;
}

// What inflating needs, made at the first entry of a pass and kept for the
// rest of it: two buffers and a zlib state, reset for each entry. Made anew
// and zero-filled per entry, they cost more than the entry itself on a folder
// of small files (and each free gave the memory back to the system).
class Inflador {
 public:
  Inflador() = default;
  Inflador(const Inflador&) = delete;
  Inflador& operator=(const Inflador&) = delete;
  ~Inflador() {
    if (pronto_) inflateEnd(&z_);
  }

  // Inflates the one zlib stream of `entrada`, from its first byte, into
  // `saida`, in the shape of zlib's own example (zpipe): each read of the
  // file is inflated until it is used up, and each full buffer is written.
  // The buffer is a whole number of 1024-byte pieces, and on bad data the
  // whole pieces it holds before the fault go out too: a failed entry keeps
  // exactly the whole pieces inflated before the fault, wherever the reads
  // end. `lado` follows the step under way, `gravados` the bytes written.
  void Inflar(ArquivoAberto& entrada, ArquivoAberto& saida, Lado& lado, std::int64_t& gravados);

 private:
  // A fresh stream: the state made at the first entry, reset at the others
  // (whatever the previous one left, a fault or a stream cut short).
  void Comecar();

  z_stream z_{};
  bool pronto_ = false;
  std::unique_ptr<char[]> lidos_, inflados_;
};

void Inflador::Comecar() {
  if (pronto_) {
    if (const int r = inflateReset(&z_); r != Z_OK) LancarErroZlib(z_, r);
    return;
  }
  z_ = z_stream{};
  if (const int r = inflateInit2(&z_, MAX_WBITS); r != Z_OK) LancarErroZlib(z_, r);
  // Ready only once the buffers are there too: a failure to get them fails
  // this entry, and the next one begins again. Never read before they are
  // written: no filling.
  try {
    lidos_ = std::make_unique_for_overwrite<char[]>(kTamanhoEntrada);
    inflados_ = std::make_unique_for_overwrite<char[]>(kPedido);
  } catch (...) {
    inflateEnd(&z_);
    throw;
  }
  pronto_ = true;
}

void Inflador::Inflar(ArquivoAberto& entrada, ArquivoAberto& saida, Lado& lado, std::int64_t& gravados) {
  Comecar();
  z_stream& z = z_;
  char* const inflados = inflados_.get();
  char* const lidos = lidos_.get();
  z.next_out = reinterpret_cast<Bytef*>(inflados);
  z.avail_out = static_cast<uInt>(kPedido);
  auto escrever = [&](std::size_t n) {
    lado = Lado::Restaurado;
    saida.EscreverTudo(inflados, n);
    gravados += static_cast<std::int64_t>(n);
    lado = Lado::Compactado;
    z.next_out = reinterpret_cast<Bytef*>(inflados);
    z.avail_out = static_cast<uInt>(kPedido);
  };
  const auto cheios = [&] { return kPedido - z.avail_out; };
  // One call of inflate; true at the end of the stream (whatever follows it
  // is never looked at). A dictionary cannot be given: the stream fails.
  auto inflar = [&] {
    const int r = inflate(&z, Z_NO_FLUSH);
    if (r == Z_STREAM_END) {
      escrever(cheios());
      return true;
    }
    if (r == Z_NEED_DICT || (r < 0 && r != Z_BUF_ERROR)) {
      const std::string motivo = r == Z_NEED_DICT ? "fluxo zlib pede um dicionário" : MensagemZlib(z, r);
      escrever(cheios() / kPeca * kPeca);
      throw ErroDeDescompactacao(r == Z_MEM_ERROR ? MotivoDaFalha::SemMemoria : MotivoDaFalha::Danificado, motivo);
    }
    if (z.avail_out == 0) escrever(kPedido);
    return false;
  };

  bool lidoAlgo = false;
  for (std::size_t n; (n = entrada.Ler(lidos, kTamanhoEntrada)) > 0;) {
    lidoAlgo = true;
    z.next_in = reinterpret_cast<Bytef*>(lidos);
    z.avail_in = static_cast<uInt>(n);
    do {
      if (inflar()) return;
    } while (z.avail_in > 0);
  }
  // An empty file restores to an empty file.
  if (!lidoAlgo) return;
  // The file has ended: inflate may still hold output (bits already taken
  // in, the rest of a match), and is asked until it gives nothing more.
  for (;;) {
    const uLong antes = z.total_out;
    if (inflar()) return;
    if (z.total_out == antes) break;
  }
  // It ended inside its stream: what its bytes inflate to is kept.
  escrever(cheios());
  throw ErroDeDescompactacao(MotivoDaFalha::Incompleto, "fluxo zlib incompleto");
}

bool EhPasta(const NomeNativo& caminho) {
  std::error_code erro;
  return std::filesystem::is_directory(caminho, erro);
}

// The cause of an I/O failure in the person's terms.
MotivoDaFalha MotivoDoErro(Lado lado, int codigo, const NomeNativo& caminho) {
  if (lado == Lado::Compactado) {
    switch (codigo) {
      case kErroArquivoNaoEncontrado:
      case kErroCaminhoInvalido: return MotivoDaFalha::CompactadoNaoEncontrado;
      case kErroAcessoNegado:
        return EhPasta(caminho) ? MotivoDaFalha::CompactadoEhPasta : MotivoDaFalha::SemPermissaoParaLer;
      case kErroCompartilhamento: return MotivoDaFalha::CompactadoEmUso;
      default: return MotivoDaFalha::ErroAoLer;
    }
  }
  switch (codigo) {
    case kErroAcessoNegado:
      return EhPasta(caminho) ? MotivoDaFalha::RestauradoEhPasta : MotivoDaFalha::SemPermissaoParaGravar;
    case kErroCompartilhamento: return MotivoDaFalha::RestauradoEmUso;
    case kErroDiscoCheio: return MotivoDaFalha::DiscoCheio;
    default: return MotivoDaFalha::ErroAoGravar;
  }
}

// Restores one compacted file: nothing when it went to its end, else why
// not and what the restored file was left with (as it stands then).
std::optional<FalhaDeEntrada> Restaurar(Inflador& inflador, const NomeNativo& compactado,
                                        const NomeNativo& restaurado) {
  ArquivoAberto saida;
  Lado lado = Lado::Compactado;
  std::int64_t gravados = 0;
  bool criado = false;
  FalhaDeEntrada falha;
  try {
    ArquivoAberto entrada = AbrirParaLeitura(compactado);
    lado = Lado::Restaurado;
    saida = CriarParaEscrita(restaurado);
    criado = true;
    lado = Lado::Compactado;
    inflador.Inflar(entrada, saida, lado, gravados);
    lado = Lado::Restaurado;
    saida.Fechar();
    lado = Lado::Compactado;
    entrada.Fechar();
    return std::nullopt;
  } catch (const EInOutError& e) {
    falha.motivo = MotivoDoErro(lado, e.ErrorCode, lado == Lado::Compactado ? compactado : restaurado);
    falha.codigo = e.ErrorCode;
  } catch (const ErroDeDescompactacao& e) {
    falha.motivo = e.motivo;
  }
  if (criado) {
    // What the system holds, which a write cut short by a full disk counts
    // too; a device has no size, nor a file already closed: what went out.
    const std::int64_t tamanho = saida.Aberto() ? TamanhoAgora(saida.Descritor()) : -1;
    falha.bytes = tamanho >= 0 ? tamanho : gravados;
  }
  return falha;
}

// The entries of the kind, in the order the folder lists them: one listing
// gives both the progress' whole and the entries the pass takes.
std::vector<NomeNativo> ListarCompactados(const fs::path& pasta, std::string_view ls_Comp) {
  std::vector<NomeNativo> nomes;
  BuscaNaPasta busca(pasta);
  for (NomeNativo nome; busca.Proxima(nome);)
    if (EhCompactado(nome, ls_Comp)) nomes.push_back(std::move(nome));
  return nomes;
}

// A name for a message: a POSIX name's bytes as a path text, a Windows name
// as its UTF-16.
template <class Nome>
std::u16string TextoDoNome(const Nome& nome) {
  if constexpr (std::is_same_v<typename Nome::value_type, char>)
    return TextoDeCaminhoNativo(nome);
  else
    return std::u16string(nome.begin(), nome.end());
}

std::u16string Ascii(std::string_view s) { return std::u16string(s.begin(), s.end()); }
std::u16string Numero(std::uint64_t n) { return Ascii(std::to_string(n)); }

std::u16string Motivo(const FalhaDeEntrada& f) {
  switch (f.motivo) {
    case MotivoDaFalha::CompactadoNaoEncontrado: return u"arquivo não encontrado";
    case MotivoDaFalha::SemPermissaoParaLer: return u"sem permissão para ler";
    case MotivoDaFalha::CompactadoEhPasta: return u"é uma pasta";
    case MotivoDaFalha::CompactadoEmUso: return u"em uso por outro programa";
    case MotivoDaFalha::ErroAoLer: return u"não foi possível ler (erro de E/S " + Ascii(std::to_string(f.codigo)) + u")";
    case MotivoDaFalha::Danificado: return u"dados danificados";
    case MotivoDaFalha::Incompleto: return u"arquivo incompleto";
    case MotivoDaFalha::SemMemoria: return u"memória insuficiente";
    case MotivoDaFalha::SemPermissaoParaGravar: return u"sem permissão para gravar o arquivo restaurado";
    case MotivoDaFalha::RestauradoEhPasta: return u"há uma pasta com o nome do arquivo restaurado";
    case MotivoDaFalha::RestauradoEmUso: return u"o arquivo restaurado está em uso por outro programa";
    case MotivoDaFalha::DiscoCheio: return u"disco cheio";
    case MotivoDaFalha::ErroAoGravar:
      return u"não foi possível gravar o arquivo restaurado (erro de E/S " + Ascii(std::to_string(f.codigo)) + u")";
  }
  return u"falhou";
}

// "3 arquivos *.COMPACTADO1", "1 arquivo *.COMPACTADO2".
std::u16string Arquivos(std::uint64_t n, std::string_view ls_Comp) {
  return Numero(n) + (n == 1 ? u" arquivo *.COMPACTADO" : u" arquivos *.COMPACTADO") + Ascii(ls_Comp);
}

// A line for each of the first kFalhasNoAviso failures, then how many more.
std::u16string ListaDeFalhas(const std::vector<FalhaDeEntrada>& falhas) {
  std::u16string texto;
  const std::size_t mostradas = std::min(falhas.size(), kFalhasNoAviso);
  for (std::size_t i = 0; i < mostradas; ++i) {
    texto += u'\n';
    texto += TextoDaFalha(falhas[i]);
  }
  if (falhas.size() > mostradas) {
    texto += u"\ne mais ";
    texto += Numero(falhas.size() - mostradas);
    texto += u'.';
  }
  return texto;
}

}  // namespace

bool EhCompactado(std::string_view nome, std::string_view ls_Comp) { return EhCompactadoDe(nome, ls_Comp); }
bool EhCompactado(std::wstring_view nome, std::string_view ls_Comp) { return EhCompactadoDe(nome, ls_Comp); }

std::string NomeRestaurado(std::string_view nome, std::string_view ls_Comp) { return NomeRestauradoDe(nome, ls_Comp); }
std::wstring NomeRestaurado(std::wstring_view nome, std::string_view ls_Comp) {
  return NomeRestauradoDe(nome, ls_Comp);
}

ResultadoDaPassada RestaurarCompactados(std::string_view ls_Comp, const fs::path& pasta,
                                        const ObservadorDeEntrada& observador, Andamento* andamento) {
  ResultadoDaPassada resultado;
  // Listed once, before the first entry: the whole the progress counts to is
  // the entries the pass takes, and the restored files it makes are never
  // listed with them.
  std::vector<NomeNativo> nomes = ListarCompactados(pasta, ls_Comp);
  const std::uint64_t contadas = nomes.size();
  if (andamento) andamento->Comecar(Andamento::Unidade::Entradas, static_cast<std::int64_t>(contadas));
  Inflador inflador;
  // `pasta / nome` for every plain name: the folder and the separator the
  // path would put between them (none after a trailing separator, nor after
  // a drive alone), worked out once rather than per entry.
  NomeNativo prefixo = (pasta / NomeNativo(1, 'x')).native();
  prefixo.pop_back();
  NomeNativo caminho, caminhoRestaurado;

  for (NomeNativo& nome : nomes) {
    // Between entries only: every restored file so far is whole or told.
    if (andamento && andamento->ParadaPedida())
      throw Interrompido(MensagemDeInterrupcaoDaPassada(ls_Comp, resultado, contadas));
    NomeNativo restaurado = NomeRestaurado(nome, ls_Comp);
    caminho.assign(prefixo).append(nome);
    caminhoRestaurado.assign(prefixo).append(restaurado);
    std::optional<FalhaDeEntrada> falha = Restaurar(inflador, caminho, caminhoRestaurado);
    ++resultado.tentadas;
    if (andamento) andamento->Avancar(resultado.tentadas);
    if (observador) observador(nome, restaurado, !falha);
    if (falha) {
      falha->nome = std::move(nome);
      falha->restaurado = std::move(restaurado);
      resultado.falhas.push_back(std::move(*falha));
    }
  }
  return resultado;
}

bool DescompactarArquivo(std::string_view ls_Comp, const fs::path& pasta, const ObservadorDeEntrada& observador,
                         Andamento* andamento) {
  return RestaurarCompactados(ls_Comp, pasta, observador, andamento).Restaurou();
}

std::u16string TextoDaFalha(const FalhaDeEntrada& falha) {
  const std::u16string restaurado = TextoDoNome(falha.restaurado);
  std::u16string como = falha.bytes < 0    ? restaurado + u" não foi gravado"
                        : falha.bytes == 0 ? restaurado + u" ficou vazio"
                                           : restaurado + u" ficou só com parte dos dados (" +
                                                 Numero(static_cast<std::uint64_t>(falha.bytes)) + u" bytes)";
  return TextoDoNome(falha.nome) + u": " + Motivo(falha) + u"; " + como + u".";
}

std::u16string TextoDasFalhas(std::string_view ls_Comp, const ResultadoDaPassada& resultado) {
  return u"Não foi possível restaurar " + Numero(resultado.falhas.size()) + u" de " +
         Arquivos(resultado.tentadas, ls_Comp) + u":" + ListaDeFalhas(resultado.falhas);
}

std::string MensagemDeInterrupcaoDaPassada(std::string_view ls_Comp, const ResultadoDaPassada& resultado,
                                           std::uint64_t encontradas) {
  const std::uint64_t falhas = resultado.falhas.size();
  const std::uint64_t restaurados = resultado.tentadas - falhas;
  // The next entry was found too, counted or not.
  const std::uint64_t todos = std::max(encontradas, resultado.tentadas + 1);
  std::u16string texto = u"Interrompido. " + (restaurados == 0 ? std::u16string(u"Nenhum") : Numero(restaurados)) +
                         u" de " + Arquivos(todos, ls_Comp) +
                         (restaurados > 1 ? u" foram restaurados" : u" foi restaurado");
  if (falhas > 0) texto += u" e " + Numero(falhas) + (falhas == 1 ? u" falhou" : u" falharam");
  texto += todos - resultado.tentadas == 1 ? u"; o restante não foi tentado." : u"; os demais não foram tentados.";
  return Utf8DeUtf16(texto + ListaDeFalhas(resultado.falhas));
}

void AvisarDaPassada(std::string_view ls_Comp, const ResultadoDaPassada& resultado, Avisos& avisos) {
  if (resultado.Restaurou())
    avisos.MostrarInformacao(kTextoDescompactado);
  else if (!resultado.falhas.empty())
    avisos.MostrarAviso(TextoDasFalhas(ls_Comp, resultado));
}

void DescompactarTudo(const std::function<ResultadoDaPassada(std::string_view ls_Comp)>& passo, Avisos& avisos) {
  for (const std::string_view ls_Comp : {"1", "2"}) AvisarDaPassada(ls_Comp, passo(ls_Comp), avisos);
}

void DescompactarTudo(const std::function<bool(std::string_view ls_Comp)>& passo, Avisos& avisos) {
  if (passo("1")) avisos.MostrarInformacao(kTextoDescompactado);
  if (passo("2")) avisos.MostrarInformacao(kTextoDescompactado);
}

void DescompactarTudo(const fs::path& pasta, Avisos& avisos, const ObservadorDeEntrada& observador,
                      Andamento* andamento) {
  DescompactarTudo(
      [&](std::string_view ls_Comp) { return RestaurarCompactados(ls_Comp, pasta, observador, andamento); },
      avisos);
}

}  // namespace drelvano
