// A cipher asked to stop mid-run: the result is the full result cut at a
// line end, every line before the stop whole, and the message counts them.

#include "Andamento.h"
#include "ArquivoCifrado.h"

#include "AmbienteDeTeste.h"
#include "Arquivos.h"
#include "AvisosGravados.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>

namespace drelvano {
namespace {

using teste::Conteudo;
using teste::Gravar;
using teste::Texto;

const std::u16string kChave = u"4062950731840627";

class Interrupcao : public teste::ComPasta {
 protected:
  void SetUp() override {
    ComPasta::SetUp();
    original_ = pasta_ / "original.txt";
    resultado_ = pasta_ / "resultado.txt";
    completo_ = pasta_ / "completo.txt";
    // Short and long lines (a long one goes through in pieces), multi-byte
    // text, all three line ends, a line cut by no end at the close.
    std::mt19937 gerador(7);
    std::string texto;
    const char* const fins[] = {"\r\n", "\n", "\r"};
    while (texto.size() < 6'000'000) {
      const std::size_t tamanho = gerador() % 50 == 0 ? 20'000 + gerador() % 70'000 : gerador() % 120;
      for (std::size_t i = 0; i < tamanho; ++i) texto += i % 7 == 3 ? "\xC3\xA7" : std::string(1, char('a' + i % 26));
      texto += fins[gerador() % 3];
    }
    texto += "sem fim";
    Gravar(original_, texto);
  }

  // Runs the command, asking for a stop once `limite` input bytes are read;
  // the message when it stopped, empty when it ended first.
  std::string Rodar(bool cifrar, std::uint64_t limite, const std::filesystem::path& resultado) {
    Andamento andamento;
    if (limite == 0) andamento.PedirParada();
    std::atomic<bool> fim = false;
    std::thread parador([&] {
      while (!fim && !andamento.ParadaPedida()) {
        if (andamento.Agora().feitos >= limite) andamento.PedirParada();
        std::this_thread::yield();
      }
    });
    std::string mensagem;
    teste::AvisosGravados avisos;
    try {
      (cifrar ? CriptografarArquivo : DescriptografarArquivo)(Texto(original_), Texto(resultado), kChave, ambiente_,
                                                               avisos, &andamento);
    } catch (const Interrompido& e) {
      mensagem = e.what();
      EXPECT_TRUE(avisos.registros.empty());
    }
    fim = true;
    parador.join();
    return mensagem;
  }

  std::filesystem::path original_, resultado_, completo_;
  AmbienteDeTexto ambiente_ = teste::AmbienteCom(65001);
};

std::size_t Linhas(const std::string& bytes) {
  std::size_t n = 0;
  for (std::size_t p = 0; (p = bytes.find("\r\n", p)) != std::string::npos; p += 2) ++n;
  return n;
}

TEST_F(Interrupcao, ParadaGuardaSoLinhasInteirasEContaAsCertas) {
  for (const bool cifrar : {true, false}) {
    SCOPED_TRACE(cifrar ? "criptografar" : "descriptografar");
    ASSERT_EQ(Rodar(cifrar, ~std::uint64_t{0}, completo_), "");
    const std::string completo = Conteudo(completo_);
    int paradas = 0;
    for (const std::uint64_t limite : {0ull, 1ull, 70'000ull, 1'000'000ull, 2'500'000ull, 4'000'000ull}) {
      SCOPED_TRACE(limite);
      const std::string mensagem = Rodar(cifrar, limite, resultado_);
      const std::string resultado = Conteudo(resultado_);
      if (mensagem.empty()) {
        EXPECT_EQ(resultado, completo);  // it ended before the stop was seen
        continue;
      }
      ++paradas;
      ASSERT_LE(resultado.size(), completo.size());
      EXPECT_EQ(completo.compare(0, resultado.size(), resultado), 0);
      if (!resultado.empty()) {
        EXPECT_EQ(resultado.substr(resultado.size() - 2), "\r\n");
      }
      const std::size_t linhas = Linhas(resultado);
      EXPECT_EQ(mensagem, MensagemDeInterrupcao(Texto(resultado_), linhas));
      if (limite == 0) {
        EXPECT_EQ(linhas, 0u);
      }
    }
    EXPECT_GE(paradas, 2);
  }
}

TEST(MensagemDeInterrupcao, ArquivoOuSaidaPadraoComAContagem) {
  EXPECT_EQ(MensagemDeInterrupcao(u"/d/r.txt", 0), "Interrompido. O arquivo resultado \"/d/r.txt\" ficou sem nenhuma linha.");
  EXPECT_EQ(MensagemDeInterrupcao(u"", 0), "Interrompido. A saída padrão não recebeu nenhuma linha.");
  EXPECT_EQ(MensagemDeInterrupcao(u"r.txt", 1),
            "Interrompido. O arquivo resultado \"r.txt\" tem 1 linha inteira; nenhuma linha ficou pela metade.");
  EXPECT_EQ(MensagemDeInterrupcao(u"", 12345),
            "Interrompido. A saída padrão recebeu 12345 linhas inteiras; nenhuma linha ficou pela metade.");
}

}  // namespace
}  // namespace drelvano
