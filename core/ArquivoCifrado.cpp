#include "ArquivoCifrado.h"

#include <algorithm>

#include "ArquivoTexto.h"
#include "Cifra.h"

#include <cstdint>
#include <memory>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace drelvano {
namespace {

enum class Sentido { Cifrar, Decifrar };

constexpr int kPaginaUtf8 = 65001;

// Under a single-byte page most text with lower-case letters cannot be
// enciphered: say how to get through.
constexpr const char* kDicaUtf8 =
    " Para criptografar esse texto, use a página de código UTF-8: PaginaDeCodigo=65001 na configuração "
    "(drelvano.ini).";

[[noreturn]] void Recusar(std::size_t linha, int pagina, const char* motivo) {
  throw ErroDeCriptografia(linha, pagina,
                           "A linha " + std::to_string(linha) + " do arquivo original não pode ser criptografada " +
                               "na página de código " + std::to_string(pagina) + ": " + motivo +
                               " Nada foi escrito a partir dela." + (pagina == kPaginaUtf8 ? "" : kDicaUtf8));
}

// What a run of whole lines became.
struct LinhasCifradas {
  std::size_t unidades = 0;  // written
  std::size_t linhas = 0;
  bool controle = false;     // a shifted unit below U+0020, which may end a line
};

// Shifts each line of `u` (read by LerLinhasInteiras: every line ends in LF
// or CR LF, a CR elsewhere belongs to no line) with the key from its start,
// and writes it at `v` followed by CR LF: one pass for the line scan and the
// shift. `v` has room for twice the units of `u` and sixteen more; `chave`
// is the key laid out for as many units as `u` has and sixteen more.
template <Sentido S>
LinhasCifradas CifrarLinhas(std::span<const char16_t> u, char16_t* v, const char16_t* chave) {
  LinhasCifradas r;
  const char16_t* p = u.data();
  const char16_t* const fim = p + u.size();
  char16_t* o = v;
  std::size_t k = 0;  // the key's position in the line
  auto terminar = [&] {
    o[0] = u'\r';
    o[1] = u'\n';
    o += 2;
    k = 0;
    ++r.linhas;
  };
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi16(0x0A), cr = _mm_set1_epi16(0x0D);
  const __m128i abaixoDeEspaco = _mm_set1_epi16(0x1F), zero = _mm_setzero_si128();
  auto marcas = [&](__m128i x) { return _mm_or_si128(_mm_cmpeq_epi16(x, lf), _mm_cmpeq_epi16(x, cr)); };
  auto baixos = [&](__m128i y) { return _mm_cmpeq_epi16(_mm_subs_epu16(y, abaixoDeEspaco), zero); };
  __m128i controles = zero;
  unsigned controlesAntesDoFim = 0;
  while (p < fim) {
    // Sixteen units at a time, read beyond a line end too (the text is
    // followed by sixteen readable units): what lies beyond is written over.
    const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
    const __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chave + k));
    const __m128i c1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chave + k + 8));
    const __m128i y0 = S == Sentido::Cifrar ? _mm_add_epi16(x0, c0) : _mm_sub_epi16(x0, c0);
    const __m128i y1 = S == Sentido::Cifrar ? _mm_add_epi16(x1, c1) : _mm_sub_epi16(x1, c1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), y0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), y1);
    // One bit a unit.
    const auto m = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(marcas(x0), marcas(x1))));
    if (m == 0) {
      if constexpr (S == Sentido::Cifrar) controles = _mm_or_si128(controles, _mm_or_si128(baixos(y0), baixos(y1)));
      p += 16;
      o += 16;
      k += 16;
      continue;
    }
    const auto antes = static_cast<unsigned>(__builtin_ctz(m));
    if constexpr (S == Sentido::Cifrar)
      controlesAntesDoFim |= static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(baixos(y0), baixos(y1)))) &
                             ((1u << antes) - 1);
    p += antes;
    o += antes;
    k += antes;
    if (*p == u'\n') {
      ++p;
      terminar();
    } else if (p[1] == u'\n') {  // a CR is never the text's last unit
      p += 2;
      terminar();
    } else {
      ++p;  // a CR inside the line is dropped, the key goes on
    }
  }
  r.controle = controlesAntesDoFim != 0 || _mm_movemask_epi8(controles) != 0;
#else
  while (p < fim) {
    const char16_t x = *p;
    if (x == u'\n' || (x == u'\r' && p[1] == u'\n')) {
      p += x == u'\n' ? 1 : 2;
      terminar();
      continue;
    }
    ++p;
    if (x == u'\r') continue;
    const auto y = static_cast<char16_t>(S == Sentido::Cifrar ? x + chave[k] : x - chave[k]);
    ++k;
    r.controle = r.controle || (S == Sentido::Cifrar && y < 0x20);
    *o++ = y;
  }
#endif
  r.unidades = static_cast<std::size_t>(o - v);
  return r;
}

template <Sentido S>
void Transformar(const std::u16string& original, const std::u16string& resultado, const std::u16string& chave,
                 const AmbienteDeTexto& ambiente, Avisos& avisos, const char16_t* mensagem) {
  // Refused before anything is touched; the key itself is never shown.
  if (chave.empty()) throw std::invalid_argument("A chave de criptografia está vazia.");

  constexpr std::size_t kFolga = 16;
  const ChaveRepetida chaveRepetida(
      chave, std::max(ArquivoTexto::kMaximoDeUnidadesPorPedaco, ArquivoTexto::kMaximoDeUnidadesPorBloco + kFolga));
  const auto cifrados = std::make_unique_for_overwrite<char16_t[]>(2 * ArquivoTexto::kMaximoDeUnidadesPorBloco + kFolga);
  ArquivoTexto entrada(ambiente);
  entrada.AbrirLeitura(original);
  ArquivoTexto saida(ambiente);
  saida.AbrirEscrita(resultado);

  // Each line goes through in pieces, the key going on from one to the
  // next, so memory does not grow with a line.
  std::size_t numero = 0;
  std::size_t devagar = 0;  // lines to go one piece at a time
  while (!entrada.Fim()) {
    // The usual lines, many at once. Those that might be refused go again
    // one by one, which finds the line and leaves out nothing before it.
    if (devagar == 0) {
      bool exato = true;
      const std::span<const char16_t> linhas = entrada.LerLinhasInteiras(exato);
      if (!linhas.empty()) {
        const LinhasCifradas r = CifrarLinhas<S>(linhas, cifrados.get(), chaveRepetida.Disposta());
        const bool seguras = S == Sentido::Decifrar || (exato && !r.controle);
        if (seguras && saida.EscreverLinhasInteiras({cifrados.get(), r.unidades}, S == Sentido::Cifrar)) {
          entrada.ConfirmarLinhas();
          numero += r.linhas;
          continue;
        }
        devagar = r.linhas - 1;  // this one among them
      }
    } else {
      --devagar;
    }
    ++numero;
    std::size_t posicao = 0;
    bool fimDaLinha = false;
    do {
      std::span<char16_t> pedaco = entrada.LerPedaco(fimDaLinha);
      if constexpr (S == Sentido::Cifrar) {
        // Deciphering must give the input back: refuse what would not,
        // leaving nothing of the line in the result.
        if (!entrada.UltimaLinhaExata()) {
          saida.DesfazerLinha();
          Recusar(numero, entrada.PaginaDeCodigo(),
                  "ela tem bytes que a página de código não lê como caracteres e que não voltariam iguais.");
        }
        posicao = chaveRepetida.Criptografar(pedaco.data(), pedaco.size(), posicao);
        if (!saida.EscreverPedacoSeVolta({pedaco.data(), pedaco.size()}, fimDaLinha)) {
          saida.DesfazerLinha();
          Recusar(numero, saida.PaginaDeCodigo(),
                  "o texto cifrado teria caracteres que a página de código não grava, ou quebras de linha, "
                  "e não voltaria igual ao ser descriptografado.");
        }
      } else {
        posicao = chaveRepetida.Descriptografar(pedaco.data(), pedaco.size(), posicao);
        saida.EscreverPedaco({pedaco.data(), pedaco.size()}, fimDaLinha);
      }
    } while (!fimDaLinha);
  }
  entrada.Fechar();
  saida.Fechar();
  avisos.MostrarMensagem(mensagem);
}

}  // namespace

void CriptografarArquivo(const std::u16string& original, const std::u16string& resultado,
                         const std::u16string& chave, const AmbienteDeTexto& ambiente, Avisos& avisos) {
  Transformar<Sentido::Cifrar>(original, resultado, chave, ambiente, avisos, u"Arquivo Criptografado.");
}

void DescriptografarArquivo(const std::u16string& original, const std::u16string& resultado,
                            const std::u16string& chave, const AmbienteDeTexto& ambiente, Avisos& avisos) {
  Transformar<Sentido::Decifrar>(original, resultado, chave, ambiente, avisos, u"Arquivo Descriptografado.");
}

}  // namespace drelvano
