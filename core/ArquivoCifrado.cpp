#include "ArquivoCifrado.h"

#include "ArquivoTexto.h"
#include "BlocoDeLinhas.h"
#include "Cifra.h"
#include "LinhasCifradas.h"
#include "Texto.h"

#include <memory>
#include <span>

namespace drelvano {
namespace {

constexpr int kPaginaUtf8 = 65001;

// Under a single-byte page most text with lower-case letters cannot be
// enciphered: say how to get through.
constexpr const char* kDicaUtf8 =
    " Para criptografar esse texto, use a página de código UTF-8: PaginaDeCodigo=65001 na configuração "
    "(drelvano.ini).";

// Nothing of the refused line stays; the lines before it go out first, so a
// write that keeps them out (a full disk, the file size limit) is what the
// command reports, not the refusal, and no destructor decides it.
[[noreturn]] void Recusar(ArquivoTexto& saida, std::size_t linha, int pagina, const char* motivo) {
  saida.DesfazerLinha();
  saida.Fechar();
  throw ErroDeCriptografia(linha, pagina,
                           "A linha " + std::to_string(linha) + " do arquivo original não pode ser criptografada " +
                               "na página de código " + std::to_string(pagina) + ": " + motivo +
                               " Nada foi escrito a partir dela." + (pagina == kPaginaUtf8 ? "" : kDicaUtf8));
}

}  // namespace

std::string MensagemDeInterrupcao(std::u16string_view resultado, std::uint64_t linhas) {
  std::string texto = "Interrompido. ";
  if (resultado.empty()) {
    texto += linhas == 0 ? "A saída padrão não recebeu nenhuma linha." : "A saída padrão recebeu ";
  } else {
    texto += "O arquivo resultado \"" + Utf8DeUtf16(resultado) + "\"" + (linhas == 0 ? " ficou sem nenhuma linha." : " tem ");
  }
  if (linhas == 0) return texto;
  texto += linhas == 1 ? std::string("1 linha inteira") : std::to_string(linhas) + " linhas inteiras";
  return texto + "; nenhuma linha ficou pela metade.";
}

namespace {

template <Sentido S>
void Transformar(const std::u16string& original, const std::u16string& resultado, const std::u16string& chave,
                 const AmbienteDeTexto& ambiente, Avisos& avisos, Andamento* andamento, const char16_t* mensagem) {
  // Refused before anything is touched; the key itself is never shown.
  if (chave.empty()) throw std::invalid_argument("A chave de criptografia está vazia.");

  // The key as long as the file's pieces and blocks need it (a piece takes
  // it from any of its positions), and the room for a block's lines as the
  // block says.
  const ChaveRepetida chaveRepetida(chave, ArquivoTexto::kUnidadesDaChave);
  const auto cifrados = std::make_unique_for_overwrite<char16_t[]>(BlocoDeLinhas::kUnidadesDaSaida);
  ArquivoTexto entrada(ambiente);
  entrada.AbrirLeitura(original);
  ArquivoTexto saida(ambiente);
  saida.AbrirEscrita(resultado);
  if (andamento) andamento->Comecar(Andamento::Unidade::Bytes, entrada.TamanhoDaEntrada());

  // Each line goes through in pieces, the key going on from one to the
  // next, so memory does not grow with a line.
  std::size_t numero = 0;
  std::size_t devagar = 0;  // lines to go one piece at a time
  while (!entrada.Fim()) {
    // Here, and only here, the result holds whole lines: a stop asked for
    // takes effect at the next one.
    if (andamento) {
      andamento->Avancar(entrada.BytesLidos());
      if (andamento->ParadaPedida()) {
        entrada.Fechar();
        saida.Fechar();
        throw Interrompido(MensagemDeInterrupcao(resultado, numero));
      }
    }
    // The usual lines, many at once. Those that might be refused go again
    // one by one, which finds the line and leaves out nothing before it.
    if (devagar == 0) {
      const BlocoDeLinhas bloco = entrada.LerLinhasInteiras();
      if (!bloco.texto.empty()) {
        const LinhasCifradas r = S == Sentido::Cifrar
                                     ? CriptografarLinhas(bloco, cifrados.get(), chaveRepetida.Disposta())
                                     : DescriptografarLinhas(bloco, cifrados.get(), chaveRepetida.Disposta());
        const bool seguras = S == Sentido::Decifrar || (bloco.exato && !r.controle);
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
          Recusar(saida, numero, entrada.PaginaDeCodigo(),
                  "ela tem bytes que a página de código não lê como caracteres e que não voltariam iguais.");
        }
        posicao = chaveRepetida.Criptografar(pedaco.data(), pedaco.size(), posicao);
        if (!saida.EscreverPedacoSeVolta({pedaco.data(), pedaco.size()}, fimDaLinha)) {
          Recusar(saida, numero, saida.PaginaDeCodigo(),
                  "o texto cifrado teria caracteres que a página de código não grava, ou quebras de linha, "
                  "e não voltaria igual ao ser descriptografado.");
        }
      } else {
        posicao = chaveRepetida.Descriptografar(pedaco.data(), pedaco.size(), posicao);
        saida.EscreverPedaco({pedaco.data(), pedaco.size()}, fimDaLinha);
      }
    } while (!fimDaLinha);
  }
  if (andamento) andamento->Avancar(entrada.BytesLidos());
  entrada.Fechar();
  saida.Fechar();
  avisos.MostrarMensagem(mensagem);
}

}  // namespace

void CriptografarArquivo(const std::u16string& original, const std::u16string& resultado,
                         const std::u16string& chave, const AmbienteDeTexto& ambiente, Avisos& avisos,
                         Andamento* andamento) {
  Transformar<Sentido::Cifrar>(original, resultado, chave, ambiente, avisos, andamento, u"Arquivo Criptografado.");
}

void DescriptografarArquivo(const std::u16string& original, const std::u16string& resultado,
                            const std::u16string& chave, const AmbienteDeTexto& ambiente, Avisos& avisos,
                            Andamento* andamento) {
  Transformar<Sentido::Decifrar>(original, resultado, chave, ambiente, avisos, andamento,
                                 u"Arquivo Descriptografado.");
}

}  // namespace drelvano
