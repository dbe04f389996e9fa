// Reading ahead: a file on disk read on a thread of its own gives, line for
// line and byte for byte, what reading it where its bytes are used gives,
// with the same progress; a failure met ahead comes where it would have come,
// after the lines before it; a stop, a close or an exception in the reader
// ends the thread.

#include "AberturaDeArquivo.h"
#include "Andamento.h"
#include "ArquivoCifrado.h"
#include "ArquivoTexto.h"
#include "CodigosDeES.h"
#include "LeituraAdiante.h"
#include "LinhasCifradas.h"
#include "PaginaDeCodigo.h"

#include "AmbienteDeTeste.h"
#include "Arquivos.h"
#include "AvisosGravados.h"
#include "Esperar.h"
#include "FalhasDoSistema.h"
#include "LinhasDoArquivo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace drelvano {
namespace {

using teste::Falha;
using teste::Gravar;
using teste::Texto;

// What the reading half asks of the file at a time.
constexpr std::size_t kBuffer = 64 * 1024;
constexpr int kErroDoDispositivo = 1117;
const std::u16string kChave = u"4062950731840627";

// Where the last read starts that the reading thread makes for certain
// while the reader works on the second buffer (the first is read without
// the thread): the thread fills every buffer of its own, the second one
// among them or not yet.
constexpr std::int64_t kUltimaLidaAdiante = static_cast<std::int64_t>(LeituraAdiante::kAdiante * kBuffer);

// Reading ahead off for one scope.
struct SemLeituraAdiante {
  SemLeituraAdiante() { PermitirLeituraAdiante(false); }
  ~SemLeituraAdiante() { PermitirLeituraAdiante(true); }
};

// What a reading gave: the lines, how far the progress said it was after
// each, and the failure that ended it (0: the end).
struct Lido {
  std::vector<std::u16string> linhas;
  std::vector<std::uint64_t> bytesLidos;
  int codigo = 0;
  std::string mensagem;
  bool operator==(const Lido&) const = default;
};

// Reads the file as the cipher commands do: whole lines many at once where
// the file gives them (through the line pass with a key that shifts
// nothing), the rest in pieces; or every line in pieces. `aCadaLinha` runs
// after each line.
Lido Ler(const AmbienteDeTexto& ambiente, const std::filesystem::path& caminho, bool soPedacos,
         const std::function<void(ArquivoTexto&)>& aCadaLinha = {}) {
  Lido lido;
  const std::vector<char16_t> chave(BlocoDeLinhas::kUnidadesDaChave, u'\0');
  std::vector<char16_t> saida(BlocoDeLinhas::kUnidadesDaSaida);
  ArquivoTexto arquivo(ambiente);
  try {
    arquivo.AbrirLeitura(Texto(caminho));
    while (!arquivo.Fim()) {
      const BlocoDeLinhas bloco = soPedacos ? BlocoDeLinhas{} : arquivo.LerLinhasInteiras();
      if (bloco.texto.empty()) {
        lido.linhas.push_back(teste::LerLinhaEmPedacos(arquivo));
      } else {
        const LinhasCifradas r = DescriptografarLinhas(bloco, saida.data(), chave.data());
        std::u16string_view resto(saida.data(), r.unidades);
        for (std::size_t fim; (fim = resto.find(u"\r\n")) != std::u16string_view::npos; resto.remove_prefix(fim + 2))
          lido.linhas.emplace_back(resto.substr(0, fim));
        arquivo.ConfirmarLinhas();
      }
      lido.bytesLidos.push_back(arquivo.BytesLidos());
      if (aCadaLinha) aCadaLinha(arquivo);
    }
    arquivo.Fechar();
  } catch (const EInOutError& e) {
    lido.codigo = e.ErrorCode;
    lido.mensagem = e.what();
  }
  return lido;
}

// Text of every kind: ASCII, two-, three- and four-byte characters, both
// line ends, and more seldom a lone CR, a NUL, bytes that are no UTF-8; no
// Ctrl-Z, which would end the file.
std::string Mistura(std::mt19937& gerador, std::size_t tamanho) {
  static const std::string_view kComuns[] = {"\r\n", "\n", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
  static const std::string_view kRaros[] = {"\r", {"\0", 1}, "\xFF", "\xC3("};
  std::string texto;
  while (texto.size() < tamanho) {
    const std::size_t i = gerador() % 64;
    if (i < std::size(kComuns))
      texto += kComuns[i];
    else if (i == std::size(kComuns) && gerador() % 8 == 0)
      texto += kRaros[gerador() % std::size(kRaros)];
    else
      texto.push_back(static_cast<char>('a' + i % 26));
  }
  texto.resize(tamanho);
  return texto;
}

// What may stand on a buffer's edge, cut there after `antes` of its bytes.
struct NaBorda {
  const char* nome;
  std::string bytes;
};

std::vector<NaBorda> Bordas() {
  using namespace std::string_literals;
  return {
      {"LF", "\n"},
      {"CR LF", "\r\n"},
      {"CR solto", "\rx"},
      {"CR CR LF", "\r\r\n"},
      {"NUL", "\0"s},
      {"2 bytes", "\xC3\xA9"},
      {"3 bytes", "\xE2\x82\xAC"},
      {"4 bytes", "\xF0\x9F\x98\x80"},
      {"CR dentro de um caractere", "\xC3\r\xA9"},
      {"LF dentro de um caractere", "\xE2\x82\n\xAC"},
      {"sequencia cortada", "\xF0\x9F("},
      {"Ctrl-Z", "\x1a"},
      {"CR Ctrl-Z", "\r\x1a"},
      {"fim de linha e Ctrl-Z", "\r\n\x1a"},
  };
}

class LeituraAdianteTeste : public teste::ComPasta {
 protected:
  // The file read both ways, in blocks and in pieces alone: the same lines,
  // the same progress, the same end.
  void ConferirIgual(const std::string& bytes, const std::string& onde) {
    const auto caminho = pasta_ / "entrada.txt";
    Gravar(caminho, bytes);
    for (const bool soPedacos : {false, true}) {
      Lido sem;
      {
        SemLeituraAdiante semAdiante;
        sem = Ler(ambiente_, caminho, soPedacos);
      }
      const Lido com = Ler(ambiente_, caminho, soPedacos);
      EXPECT_EQ(com.codigo, 0) << onde;
      EXPECT_TRUE(com == sem) << onde << (soPedacos ? ", em pedacos" : ", em blocos") << ": " << com.linhas.size()
                              << " linhas contra " << sem.linhas.size();
    }
  }

  AmbienteDeTexto ambiente_ = teste::AmbienteCom(65001);
};

TEST_F(LeituraAdianteTeste, TamanhosEmVoltaDosBuffers) {
  std::mt19937 gerador(11);
  std::vector<std::size_t> tamanhos{0, 1, 100};
  for (std::size_t k : {1u, 2u, 3u, 4u, 7u})
    for (int d : {-1, 0, 1}) tamanhos.push_back(k * kBuffer + static_cast<std::size_t>(d));
  for (std::size_t tamanho : tamanhos) ConferirIgual(Mistura(gerador, tamanho), "tamanho " + std::to_string(tamanho));
}

// Every kind of byte on each buffer's edge, cut there at every place.
TEST_F(LeituraAdianteTeste, CadaByteNaBordaDeCadaBuffer) {
  std::mt19937 gerador(12);
  for (const NaBorda& borda : Bordas()) {
    const bool acaba = borda.bytes.find('\x1a') != std::string::npos;
    for (std::size_t antes = 0; antes <= borda.bytes.size(); ++antes) {
      // A Ctrl-Z may end the file: one edge a file, so that every edge gets one.
      for (std::size_t so = 1; so <= (acaba ? 3u : 1u); ++so) {
        std::string bytes = Mistura(gerador, 3 * kBuffer + 777);
        for (std::size_t k = 1; k <= 3; ++k) {
          if (acaba && k != so) continue;
          bytes.replace(k * kBuffer - antes, borda.bytes.size(), borda.bytes);
        }
        ConferirIgual(bytes, std::string(borda.nome) + ", " + std::to_string(antes) + " antes da borda" +
                                 (acaba ? ", na borda " + std::to_string(so) : ""));
      }
    }
  }
}

// Both ciphers on such files: the same result, or the same refusal.
TEST_F(LeituraAdianteTeste, CifrasDaoOMesmoResultado) {
  std::mt19937 gerador(13);
  const auto original = pasta_ / "original.txt", resultado = pasta_ / "resultado.txt";
  auto rodar = [&](bool cifrar) {
    teste::AvisosGravados avisos;
    std::string desfecho;
    try {
      (cifrar ? CriptografarArquivo : DescriptografarArquivo)(Texto(original), Texto(resultado), kChave, ambiente_,
                                                               avisos, nullptr);
    } catch (const std::exception& e) {
      desfecho = e.what();
    }
    return desfecho + "|" + teste::Conteudo(resultado);
  };
  for (const std::size_t tamanho : {3 * kBuffer, 5 * kBuffer + 1}) {
    // Lines the encipher takes whole, and the mix of every kind, which it
    // refuses somewhere.
    std::string limpo;
    while (limpo.size() < tamanho) limpo += "linha " + std::to_string(limpo.size()) + " ação \xF0\x9F\x98\x80\r\n";
    for (const std::string& bytes : {limpo.substr(0, tamanho), Mistura(gerador, tamanho)}) {
      Gravar(original, bytes);
      for (const bool cifrar : {true, false}) {
        std::string sem;
        {
          SemLeituraAdiante semAdiante;
          sem = rodar(cifrar);
        }
        EXPECT_EQ(rodar(cifrar), sem) << (cifrar ? "criptografar" : "descriptografar") << ", " << tamanho;
      }
    }
  }
}

std::string Linhas(std::size_t tamanho) {
  std::string texto;
  for (int i = 0; texto.size() < tamanho; ++i)
    texto += "linha " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x') + "\r\n";
  texto.resize(tamanho);
  return texto;
}

// A read that fails: met by the thread while the reader is still on the
// second buffer, it comes after the lines before it, with the code and
// message of the read itself, as it does without the thread.
TEST_F(LeituraAdianteTeste, FalhaLidaAdianteVemDepoisDasLinhasAntes) {
  const auto caminho = pasta_ / "entrada.txt";
  Gravar(caminho, Linhas(8 * kBuffer));
  const std::int64_t segundo = 2 * static_cast<std::int64_t>(kBuffer);
  for (const std::int64_t posicao : {segundo, segundo + 1, segundo + 4095, kUltimaLidaAdiante, 6 * segundo / 2 + 7}) {
    SCOPED_TRACE(posicao);
    Lido sem;
    {
      SemLeituraAdiante semAdiante;
      teste::FalhaNoSistema falha(Falha::ErroAoLer, posicao);
      sem = Ler(ambiente_, caminho, false);
    }
    ASSERT_EQ(sem.codigo, kErroDoDispositivo);
    EXPECT_EQ(sem.mensagem, MensagemDeErro(kErroDoDispositivo));

    teste::FalhaNoSistema falha(Falha::ErroAoLer, posicao);
    bool esperou = false;
    const Lido com = Ler(ambiente_, caminho, false, [&](ArquivoTexto& arquivo) {
      // On the second buffer: the thread reads on meanwhile.
      if (esperou || arquivo.BytesLidos() != static_cast<std::uint64_t>(segundo)) return;
      esperou = true;
      if (posicao <= kUltimaLidaAdiante) {
        EXPECT_TRUE(teste::Esperar([&] { return falha.Disparou(); })) << "not read ahead";
      }
    });
    EXPECT_TRUE(esperou);
    EXPECT_TRUE(com == sem) << com.linhas.size() << " linhas contra " << sem.linhas.size();
  }
}

// The file layer's thread read up to the last buffer it may read ahead;
// only where EINTR can be put in its way (it is absorbed), otherwise not
// waited for.
bool EsperarLidoAdiante(const teste::FalhaNoSistema& falha) {
  const auto falhas = teste::FalhasDoSistema();
  if (std::find(falhas.begin(), falhas.end(), Falha::Interrupcao) == falhas.end()) return true;
  return teste::Esperar([&] { return falha.Disparou(); });
}

std::unique_ptr<teste::FalhaNoSistema> MarcaDeLidoAdiante() {
  const auto falhas = teste::FalhasDoSistema();
  const bool ha = std::find(falhas.begin(), falhas.end(), Falha::Interrupcao) != falhas.end();
  return std::make_unique<teste::FalhaNoSistema>(ha ? Falha::Interrupcao : Falha::Nenhuma, kUltimaLidaAdiante);
}

// The reader gives up half way, by closing or by an exception, while the
// thread waits with every buffer read: it ends, and the file is free again.
TEST_F(LeituraAdianteTeste, FecharOuExcecaoNoMeioTerminaOThread) {
  const auto caminho = pasta_ / "entrada.txt";
  Gravar(caminho, Linhas(16 * kBuffer));
  for (const bool excecao : {false, true}) {
    SCOPED_TRACE(excecao ? "excecao" : "fechar");
    {
      const auto marca = MarcaDeLidoAdiante();
      try {
        ArquivoTexto arquivo(ambiente_);
        arquivo.AbrirLeitura(Texto(caminho));
        while (arquivo.BytesLidos() < 2 * kBuffer) teste::LerLinhaEmPedacos(arquivo);
        ASSERT_TRUE(EsperarLidoAdiante(*marca));
        if (excecao) throw std::runtime_error("o leitor desiste");
        arquivo.Fechar();
        EXPECT_EQ(teste::CodigoDe([&] { arquivo.Fim(); }), 103);
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "o leitor desiste");
      }
    }
    // Nothing holds the file: it can be written.
    ArquivoTexto saida(ambiente_);
    EXPECT_EQ(teste::CodigoDe([&] { saida.AbrirEscrita(Texto(pasta_ / "entrada.txt")); }), 0);
    saida.Fechar();
    Gravar(caminho, Linhas(16 * kBuffer));
  }
  // Opened again while the thread of the last opening waits.
  const auto marca = MarcaDeLidoAdiante();
  ArquivoTexto arquivo(ambiente_);
  arquivo.AbrirLeitura(Texto(caminho));
  while (arquivo.BytesLidos() < 2 * kBuffer) teste::LerLinhaEmPedacos(arquivo);
  ASSERT_TRUE(EsperarLidoAdiante(*marca));
  arquivo.AbrirLeitura(Texto(caminho));
  EXPECT_EQ(teste::LerLinhaEmPedacos(arquivo), u"linha 0");
}

// A code page whose reader calls the test back for each piece it reads, on
// the command's own thread.
class LeitorComAviso final : public LeitorDePagina {
 public:
  LeitorComAviso(std::unique_ptr<LeitorDePagina> real, std::function<void(std::size_t)>& aviso)
      : real_(std::move(real)), aviso_(aviso) {}
  char16_t* Decodificar(std::string_view pedaco, char16_t* destino, bool fim) override {
    if (!pedaco.empty()) aviso_(pedaco.size());
    return real_->Decodificar(pedaco, destino, fim);
  }
  bool Exato() const override { return real_->Exato(); }

 private:
  std::unique_ptr<LeitorDePagina> real_;
  std::function<void(std::size_t)>& aviso_;
};

class PaginaComAviso final : public ConversorDePagina {
 public:
  PaginaComAviso() : ConversorDePagina(65001), real_(CriarConversor(65001)) {}
  std::unique_ptr<LeitorDePagina> NovoLeitor() override {
    return std::make_unique<LeitorComAviso>(real_->NovoLeitor(), aviso);
  }
  std::unique_ptr<EscritorDePagina> NovoEscritor() override { return real_->NovoEscritor(); }

  std::function<void(std::size_t)> aviso = [](std::size_t) {};

 private:
  std::shared_ptr<ConversorDePagina> real_;
};

class LeituraAdianteNoComando : public LeituraAdianteTeste {
 protected:
  void SetUp() override {
    LeituraAdianteTeste::SetUp();
    original_ = pasta_ / "original.txt";
    resultado_ = pasta_ / "resultado.txt";
    Gravar(original_, Linhas(12 * kBuffer));
    pagina_ = std::make_shared<PaginaComAviso>();
  }

  // Calls `acao` once, when the command has read into its second buffer.
  void NoSegundoBuffer(std::function<void()> acao) {
    pagina_->aviso = [this, lidos = std::size_t{0}, acao = std::move(acao)](std::size_t bytes) mutable {
      const bool antes = lidos <= kBuffer + 1000;
      lidos += bytes;
      if (antes && lidos > kBuffer + 1000) acao();
    };
  }

  void Rodar(Andamento* andamento) {
    teste::AvisosGravados avisos;
    DescriptografarArquivo(Texto(original_), Texto(resultado_), kChave, AmbienteDeTexto(pagina_, {}), avisos,
                           andamento);
  }

  std::filesystem::path original_, resultado_;
  std::shared_ptr<PaginaComAviso> pagina_;
};

// A stop asked for while the thread has met a failure ahead, which the
// command never reaches: it stops at a whole line, as it would have.
TEST_F(LeituraAdianteNoComando, ParadaAntesDeUmaFalhaLidaAdiante) {
  {
    SemLeituraAdiante semAdiante;
    Rodar(nullptr);
  }
  const std::string completo = teste::Conteudo(resultado_);
  Andamento andamento;
  teste::FalhaNoSistema falha(Falha::ErroAoLer, kUltimaLidaAdiante);
  NoSegundoBuffer([&] {
    EXPECT_TRUE(teste::Esperar([&] { return falha.Disparou(); })) << "not read ahead";
    andamento.PedirParada();
  });
  try {
    Rodar(&andamento);
    ADD_FAILURE() << "did not stop";
  } catch (const Interrompido& e) {
    const std::string resultado = teste::Conteudo(resultado_);
    ASSERT_GT(resultado.size(), 2u);
    EXPECT_EQ(completo.compare(0, resultado.size(), resultado), 0);
    EXPECT_TRUE(resultado.ends_with("\r\n"));
    const auto linhas = static_cast<std::uint64_t>(std::count(resultado.begin(), resultado.end(), '\n'));
    EXPECT_EQ(e.what(), MensagemDeInterrupcao(Texto(resultado_), linhas));
    // The progress counts what the command took, not what was read ahead.
    EXPECT_LE(andamento.Agora().feitos, 2 * kBuffer);
  }
}

// An exception in the command's own thread while the thread reads ahead:
// it comes out as it is, and the input is free again.
TEST_F(LeituraAdianteNoComando, ExcecaoNoComandoTerminaOThread) {
  const auto marca = MarcaDeLidoAdiante();
  NoSegundoBuffer([&] {
    EXPECT_TRUE(EsperarLidoAdiante(*marca));
    throw std::runtime_error("falha no meio");
  });
  try {
    Rodar(nullptr);
    ADD_FAILURE() << "the exception was lost";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "falha no meio");
  }
  ArquivoTexto saida(ambiente_);
  EXPECT_EQ(teste::CodigoDe([&] { saida.AbrirEscrita(Texto(original_)); }), 0);
  saida.Fechar();
}

// The thread itself: the file's bytes in order, each read whole where the
// file has them, then the end; a failure after the buffers before it, again
// at every later call.
TEST_F(LeituraAdianteTeste, BuffersEmOrdemEntaoOFim) {
  const auto caminho = pasta_ / "entrada.bin";
  constexpr std::size_t kTamanho = 4096;
  std::string bytes;
  std::mt19937 gerador(14);
  for (std::size_t i = 0; i < 9 * kTamanho + 5; ++i) bytes.push_back(static_cast<char>(gerador()));
  Gravar(caminho, bytes);
  for (const std::size_t adiante : {1u, 2u, 3u, 8u}) {
    SCOPED_TRACE(adiante);
    ArquivoAberto arquivo = AbrirParaLeitura(*NomeDoCaminho(Texto(caminho)));
    std::string lidos;
    {
      LeituraAdiante leitura(arquivo.Descritor(), kTamanho, adiante);
      auto buffer = std::make_unique<char[]>(kTamanho);
      for (std::size_t n; (n = leitura.Trocar(buffer)) > 0;) {
        EXPECT_EQ(n, std::min(kTamanho, bytes.size() - lidos.size()));
        lidos.append(buffer.get(), n);
      }
      EXPECT_EQ(leitura.Trocar(buffer), 0u);
    }
    EXPECT_EQ(lidos, bytes);
  }
  {
    // Given up with every buffer read.
    ArquivoAberto arquivo = AbrirParaLeitura(*NomeDoCaminho(Texto(caminho)));
    LeituraAdiante leitura(arquivo.Descritor(), kTamanho, 2);
    auto buffer = std::make_unique<char[]>(kTamanho);
    EXPECT_EQ(leitura.Trocar(buffer), kTamanho);
  }
  {
    const std::int64_t posicao = 3 * kTamanho + 10;
    teste::FalhaNoSistema falha(Falha::ErroAoLer, posicao);
    ArquivoAberto arquivo = AbrirParaLeitura(*NomeDoCaminho(Texto(caminho)));
    LeituraAdiante leitura(arquivo.Descritor(), kTamanho, 2);
    auto buffer = std::make_unique<char[]>(kTamanho);
    std::string lidos;
    for (int i = 0; i < 3; ++i) lidos.append(buffer.get(), leitura.Trocar(buffer));
    EXPECT_EQ(leitura.Trocar(buffer), 10u);  // cut at the failing byte
    lidos.append(buffer.get(), 10);
    EXPECT_EQ(lidos, bytes.substr(0, static_cast<std::size_t>(posicao)));
    const char* const antes = buffer.get();
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(teste::CodigoDe([&] { leitura.Trocar(buffer); }), kErroDoDispositivo);
      EXPECT_EQ(buffer.get(), antes);
    }
  }
}

}  // namespace
}  // namespace drelvano
