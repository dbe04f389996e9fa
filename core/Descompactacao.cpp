#include "Descompactacao.h"

#include "AberturaDeArquivo.h"
#include "BuscaNaPasta.h"
#include "EInOutError.h"
#include "TextosDeCaminho.h"

#include <zlib.h>

#include <cstddef>
#include <stdexcept>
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
  using std::runtime_error::runtime_error;
};

std::string MensagemZlib(const z_stream& z, int codigo) { return z.msg ? z.msg : "zlib " + std::to_string(codigo); }

[[noreturn]] void LancarErroZlib(const z_stream& z, int codigo) { throw ErroDeDescompactacao(MensagemZlib(z, codigo)); }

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

// Inflates the one zlib stream of `entrada`, from its first byte, into
// `saida`, in the shape of zlib's own example (zpipe): each read of the file
// is inflated until it is used up, and each full buffer is written. The
// buffer is a whole number of 1024-byte pieces, and on bad data the whole
// pieces it holds before the fault go out too: a failed entry keeps exactly
// the whole pieces inflated before the fault, wherever the reads end.
void Inflar(ArquivoAberto& entrada, ArquivoAberto& saida) {
  z_stream z{};
  if (const int r = inflateInit2(&z, MAX_WBITS); r != Z_OK) LancarErroZlib(z, r);
  struct Fim {
    z_stream& z;
    ~Fim() { inflateEnd(&z); }
  } fim{z};
  std::vector<char> lidos(kTamanhoEntrada), inflados(kPedido);
  z.next_out = reinterpret_cast<Bytef*>(inflados.data());
  z.avail_out = static_cast<uInt>(kPedido);
  auto escrever = [&](std::size_t n) {
    saida.EscreverTudo(inflados.data(), n);
    z.next_out = reinterpret_cast<Bytef*>(inflados.data());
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
      throw ErroDeDescompactacao(motivo);
    }
    if (z.avail_out == 0) escrever(kPedido);
    return false;
  };

  bool lidoAlgo = false;
  for (std::size_t n; (n = entrada.Ler(lidos.data(), lidos.size())) > 0;) {
    lidoAlgo = true;
    z.next_in = reinterpret_cast<Bytef*>(lidos.data());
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
  throw ErroDeDescompactacao("fluxo zlib incompleto");
}

// Restores one compacted file; false when any step fails. The restored file
// is left as it stands then.
bool Restaurar(const NomeNativo& compactado, const NomeNativo& restaurado) {
  try {
    ArquivoAberto entrada = AbrirParaLeitura(compactado);
    ArquivoAberto saida = CriarParaEscrita(restaurado);
    Inflar(entrada, saida);
    saida.Fechar();
    entrada.Fechar();
    return true;
  } catch (const EInOutError&) {
    return false;
  } catch (const ErroDeDescompactacao&) {
    return false;
  }
}

// The next compacted file of the kind, or false at the end of the search.
bool ProximoCompactado(BuscaNaPasta& busca, std::string_view ls_Comp, NomeNativo& nome) {
  while (busca.Proxima(nome))
    if (EhCompactado(nome, ls_Comp)) return true;
  return false;
}

}  // namespace

bool EhCompactado(std::string_view nome, std::string_view ls_Comp) { return EhCompactadoDe(nome, ls_Comp); }
bool EhCompactado(std::wstring_view nome, std::string_view ls_Comp) { return EhCompactadoDe(nome, ls_Comp); }

std::string NomeRestaurado(std::string_view nome, std::string_view ls_Comp) { return NomeRestauradoDe(nome, ls_Comp); }
std::wstring NomeRestaurado(std::wstring_view nome, std::string_view ls_Comp) {
  return NomeRestauradoDe(nome, ls_Comp);
}

bool DescompactarArquivo(std::string_view ls_Comp, const fs::path& pasta,
                         const ObservadorDeEntrada& observador) {
  BuscaNaPasta busca(pasta);
  if (busca.Erro() != 0) return false;
  NomeNativo nome, seguinte;
  bool tem = ProximoCompactado(busca, ls_Comp, nome);

  bool achou = false;
  bool todos = true;
  while (tem) {
    NomeNativo restaurado = NomeRestaurado(nome, ls_Comp);
    // The search moves on before this entry is restored.
    tem = ProximoCompactado(busca, ls_Comp, seguinte);
    bool ok = Restaurar((pasta / nome).native(), (pasta / restaurado).native());
    achou = true;
    todos = todos && ok;
    if (observador) observador(nome, restaurado, ok);
    nome.swap(seguinte);
  }
  return achou && todos;
}

void DescompactarTudo(const std::function<bool(std::string_view ls_Comp)>& passo, Avisos& avisos) {
  if (passo("1")) avisos.MostrarInformacao(kTextoDescompactado);
  if (passo("2")) avisos.MostrarInformacao(kTextoDescompactado);
}

void DescompactarTudo(const fs::path& pasta, Avisos& avisos, const ObservadorDeEntrada& observador) {
  DescompactarTudo([&](std::string_view ls_Comp) { return DescompactarArquivo(ls_Comp, pasta, observador); },
                   avisos);
}

}  // namespace drelvano
