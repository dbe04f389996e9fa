#include "Descompactacao.h"

#include "Arquivo.h"
#include "Sistema.h"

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

// Reads the one zlib stream of an open compacted file, from its first byte,
// handing out the inflated bytes in requests of any size.
class Inflador {
 public:
  explicit Inflador(ArquivoAberto& origem) : origem_(origem), entrada_(kTamanhoEntrada) {
    int r = inflateInit2(&z_, MAX_WBITS);
    if (r != Z_OK) LancarErroZlib(z_, r);
    iniciado_ = true;
  }
  ~Inflador() { Liberar(); }
  Inflador(const Inflador&) = delete;
  Inflador& operator=(const Inflador&) = delete;

  // Inflates until `tamanho` bytes are in `destino`, the stream has ended or
  // the file has and inflate gives nothing more; returns the count, 0 once
  // the stream has ended. Throws ErroDeDescompactacao on bad data, and on a
  // file that ends inside its stream once what it held has been handed out.
  // A request filled before the fault was found is handed out whole, and the
  // fault ends the next one: what is kept then depends on the data alone, not
  // on where the reads of the file happen to end.
  std::size_t Ler(char* destino, std::size_t tamanho) {
    produzidosNaFalha_ = 0;
    if (!falha_.empty()) throw ErroDeDescompactacao(falha_);
    if (fim_) return 0;
    z_.next_out = reinterpret_cast<Bytef*>(destino);
    z_.avail_out = static_cast<uInt>(tamanho);
    while (z_.avail_out > 0) {
      if (z_.avail_in == 0 && !esgotado_) {
        std::size_t lidos = origem_.Ler(entrada_.data(), entrada_.size());
        if (lidos == 0) {
          esgotado_ = true;
        } else {
          lidoAlgo_ = true;
          z_.next_in = reinterpret_cast<Bytef*>(entrada_.data());
          z_.avail_in = static_cast<uInt>(lidos);
        }
      }
      const uInt livreAntes = z_.avail_out;
      int r = inflate(&z_, Z_NO_FLUSH);
      if (r == Z_STREAM_END) {
        fim_ = true;  // whatever follows the stream is never looked at
        break;
      }
      // A fault, or a dictionary, which cannot be given: without one inflate
      // makes no progress.
      if (r == Z_NEED_DICT || (r < 0 && r != Z_BUF_ERROR)) {
        std::string motivo = r == Z_NEED_DICT ? "fluxo zlib pede um dicionário" : MensagemZlib(z_, r);
        if (z_.avail_out > 0) {
          produzidosNaFalha_ = tamanho - z_.avail_out;
          throw ErroDeDescompactacao(motivo);
        }
        falha_ = std::move(motivo);
        break;
      }
      // With the file used up, inflate may still hold output (bits already
      // taken in, the rest of a match); it is asked until it gives nothing.
      if (esgotado_ && z_.avail_out == livreAntes) {
        std::size_t produzidos = tamanho - z_.avail_out;
        // An empty file restores to an empty file; any other file must
        // hold its whole stream.
        if (produzidos == 0 && lidoAlgo_) throw ErroDeDescompactacao("fluxo zlib incompleto");
        return produzidos;
      }
    }
    return tamanho - z_.avail_out;
  }

  // How many bytes the request that failed on bad data had put in its
  // destination before the fault; 0 for any other failure.
  std::size_t ProduzidosNaFalha() const { return produzidosNaFalha_; }

  void Liberar() {
    if (iniciado_) inflateEnd(&z_);
    iniciado_ = false;
  }

 private:
  ArquivoAberto& origem_;
  std::vector<char> entrada_;
  z_stream z_{};
  bool iniciado_ = false;
  bool lidoAlgo_ = false;
  bool esgotado_ = false;  // the file has no byte left
  std::string falha_;      // a fault found once its request was full, for the next one
  std::size_t produzidosNaFalha_ = 0;
  bool fim_ = false;
};

// Restores one compacted file; false when any step fails. The restored file
// is left as it stands then, holding every byte inflated before the request
// that failed.
bool Restaurar(const NomeNativo& compactado, const NomeNativo& restaurado) {
  try {
    ArquivoAberto entrada = AbrirParaLeitura(compactado);
    ArquivoAberto saida = CriarParaEscrita(restaurado);
    Inflador inflador(entrada);
    std::vector<char> buffer(kPedido);
    for (;;) {
      std::size_t n = 0;
      try {
        n = inflador.Ler(buffer.data(), buffer.size());
      } catch (const ErroDeDescompactacao&) {
        // Every request before this one was full, a whole number of pieces:
        // the whole pieces this one made before the fault are kept too.
        saida.EscreverTudo(buffer.data(), inflador.ProduzidosNaFalha() / kPeca * kPeca);
        throw;
      }
      if (n == 0) break;
      saida.EscreverTudo(buffer.data(), n);
    }
    inflador.Liberar();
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
