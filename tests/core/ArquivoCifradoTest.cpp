#include "ArquivoCifrado.h"
#include "ArquivoTexto.h"
#include "Cifra.h"
#include "CodigosDeES.h"
#include "FluxosETravas.h"
#include "PaginaDeCodigo.h"
#include "Processo.h"
#include "vetores/Vetores.h"

#include "AmbienteDeTeste.h"
#include "Arquivos.h"
#include "AvisosGravados.h"
#include "LinhasDoArquivo.h"

#include <gtest/gtest.h>

#include "Wine.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif


#include <fstream>
#include <functional>
#include <vector>

namespace drelvano {
namespace {

using teste::AvisosGravados;
using teste::Conteudo;
using teste::Gravar;
using teste::Texto;
using Tipo = AvisosGravados::Tipo;

using namespace std::string_literals;

const std::u16string kChave = u"4062950731840627";

class Comandos : public teste::ComPasta {
 protected:
  void SetUp() override {
    ComPasta::SetUp();
    original_ = pasta_ / "original.txt";
    resultado_ = pasta_ / "resultado.txt";
  }

  // Runs a command; the I/O code it failed with, 0 on success.
  int Rodar(bool cifrar, const std::filesystem::path& original, const std::filesystem::path& resultado) {
    return Rodar(cifrar, Texto(original), Texto(resultado));
  }
  int Rodar(bool cifrar, const std::u16string& original, const std::u16string& resultado) {
    avisos_.registros.clear();
    try {
      if (cifrar)
        CriptografarArquivo(original, resultado, kChave, ambiente_, avisos_);
      else
        DescriptografarArquivo(original, resultado, kChave, ambiente_, avisos_);
    } catch (const EInOutError& e) {
      EXPECT_TRUE(avisos_.registros.empty());
      EXPECT_EQ(e.what(), MensagemDeErro(e.ErrorCode));
      return e.ErrorCode;
    }
    return 0;
  }

  bool MostrouSucesso(bool cifrar) const {
    const AvisosGravados::Registro esperado{
        Tipo::Mensagem, cifrar ? u"Arquivo Criptografado." : u"Arquivo Descriptografado."};
    return avisos_.registros == std::vector{esperado};
  }

  std::filesystem::path original_;
  std::filesystem::path resultado_;
  AmbienteDeTexto ambiente_ = teste::AmbienteCom(65001);
  AvisosGravados avisos_;
};

std::string Utf8(std::u16string_view texto) {
  auto pagina = CriarConversor(65001);
  std::string bytes;
  pagina->Codificar(texto, bytes);
  return bytes;
}

TEST_F(Comandos, CifraCadaLinhaComAChaveDoComeco) {
  Gravar(original_, "abc\nabc\n\nfim");
  ASSERT_EQ(Rodar(true, original_, resultado_), 0);
  EXPECT_TRUE(MostrouSucesso(true));
  std::string abc = Utf8(CriptografarTexto(u"abc", kChave));
  EXPECT_EQ(Conteudo(resultado_), abc + "\r\n" + abc + "\r\n\r\n" + Utf8(CriptografarTexto(u"fim", kChave)) + "\r\n");
}

TEST_F(Comandos, EntradaVaziaOuComCtrlZNoInicio) {
  for (std::string entrada : {"", "\x1a" "abc\r\n"}) {
    Gravar(original_, entrada);
    Gravar(resultado_, "antigo");
    for (bool cifrar : {true, false}) {
      ASSERT_EQ(Rodar(cifrar, original_, resultado_), 0);
      EXPECT_TRUE(MostrouSucesso(cifrar));
      EXPECT_TRUE(std::filesystem::exists(resultado_));
      EXPECT_EQ(Conteudo(resultado_), "");
    }
  }
}

TEST_F(Comandos, IdaEVoltaByteAByte) {
  struct {
    int pagina;
    std::string bytes;
  } casos[] = {
      {65001, "ol\xC3\xA1 mundo\r\n\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80\r\n\r\nabc\0xyz\r\n"s},
      // Under 1252, space to "F", "p" to "~" and digits come back whatever the key.
      {1252, " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEF\r\npqrstuvwxyz{|}~\r\n\r\n0123456789\r\n"},
      {28591, "\xA0\xB0\xC0 z\x85\r\n"},
  };
  for (const auto& caso : casos) {
    ambiente_ = teste::AmbienteCom(caso.pagina);
    auto volta = pasta_ / "volta.txt";
    Gravar(original_, caso.bytes);
    ASSERT_EQ(Rodar(true, original_, resultado_), 0) << caso.pagina;
    EXPECT_NE(Conteudo(resultado_), caso.bytes);
    ASSERT_EQ(Rodar(false, resultado_, volta), 0);
    EXPECT_TRUE(MostrouSucesso(false));
    EXPECT_EQ(Conteudo(volta), caso.bytes) << caso.pagina;
  }
}

TEST_F(Comandos, DecifrarOQueNuncaFoiCifradoTerminaComSucesso) {
  ambiente_ = teste::AmbienteCom(1252);
  Gravar(original_, "0\r\n");
  ASSERT_EQ(Rodar(false, original_, resultado_), 0);
  EXPECT_TRUE(MostrouSucesso(false));
  EXPECT_EQ(Conteudo(resultado_), "?\r\n");  // U+FFFC has no byte in 1252
}

// Encryption stops at a line that would not come back when deciphered.
struct Recusa {
  const char* nome;
  int pagina;
  std::string bytes;
  friend void PrintTo(const Recusa& r, std::ostream* os) { *os << r.nome; }
};

class RecusaDeCifrar : public Comandos, public testing::WithParamInterface<Recusa> {};

TEST_P(RecusaDeCifrar, ParaNaLinhaENomeiaLinhaEPagina) {
  const Recusa& caso = GetParam();
  ambiente_ = teste::AmbienteCom(caso.pagina);
  Gravar(original_, "012\r\n" + caso.bytes + "\r\n345\r\n");
  try {
    CriptografarArquivo(Texto(original_), Texto(resultado_), kChave, ambiente_, avisos_);
    FAIL() << "não recusou";
  } catch (const ErroDeCriptografia& e) {
    EXPECT_EQ(e.Linha, 2u);
    EXPECT_EQ(e.PaginaDeCodigo, caso.pagina);
    std::string msg = e.what();
    EXPECT_NE(msg.find("linha 2"), std::string::npos) << msg;
    EXPECT_NE(msg.find(std::to_string(caso.pagina)), std::string::npos) << msg;
    EXPECT_EQ(msg.find("4062950731840627"), std::string::npos) << msg;
  }
  EXPECT_TRUE(avisos_.registros.empty());
  // What was written before the line stays; nothing of it or after it.
  auto pagina = CriarConversor(caso.pagina);
  std::string primeira;
  pagina->Codificar(CriptografarTexto(u"012", kChave), primeira);
  EXPECT_EQ(Conteudo(resultado_), primeira + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaDeCifrar,
    testing::Values(Recusa{"abc_em_1252", 1252, "abc"},              // enciphers into 0x91..0x9C
                    Recusa{"euro_em_1252", 1252, "\x80"},            // U+20AC + '4' has no byte
                    Recusa{"byte_invalido_em_utf8", 65001, "a\xC3("},  // read as U+FFFD
                    Recusa{"vira_CR_em_utf8", 65001, "\xEF\xBF\x99"},  // U+FFD9 + '4' = CR
                    Recusa{"vira_Ctrl_Z_em_utf8", 65001, "\xEF\xBF\xA6"},  // U+FFE6 + '4' = Ctrl-Z
                    Recusa{"vira_substituto_em_utf8", 65001, "\xED\x9F\x8C"}),  // U+D7CC + '4' = U+D800
    [](const auto& caso) { return std::string(caso.param.nome); });

// The commands take the usual lines many at once; every line must come out
// as when lines went one by one through the line API, and a refusal must
// name the same line and keep the same lines before it.
struct LinhaALinha {
  std::string bytes;
  std::size_t recusada = 0;  // 0: none
};

LinhaALinha UmaAUma(bool cifrar, const std::filesystem::path& original, const AmbienteDeTexto& ambiente) {
  std::filesystem::path destino = original;
  destino += ".uma-a-uma";
  ArquivoTexto entrada(ambiente), saida(ambiente);
  entrada.AbrirLeitura(Texto(original));
  saida.AbrirEscrita(Texto(destino));
  LinhaALinha r;
  std::u16string linha;
  for (std::size_t numero = 1; !entrada.Fim(); ++numero) {
    teste::LerLinhaEmPedacos(entrada, linha);
    if (!cifrar) {
      saida.EscreverPedaco(DescriptografarTexto(linha, kChave), true);
    } else if (!entrada.UltimaLinhaExata() || !teste::EscreverLinhaQueVolta(saida, CriptografarTexto(linha, kChave))) {
      r.recusada = numero;
      break;
    }
  }
  saida.Fechar();
  r.bytes = Conteudo(destino);
  return r;
}

TEST_F(Comandos, MuitasLinhasDeUmaVezIgualAUmaAUma) {
  std::string muitas;  // several blocks, across the 64 KiB reads
  for (int i = 0; i < 9000; ++i) muitas += "linha " + std::to_string(i) + (i % 3 ? "\r\n" : "\n");
  std::string digitos;
  for (int i = 0; i < 3000; ++i) digitos += std::to_string(i * 7919) + " FACE\r\n";
  std::string crlf;  // lines of 0 to 40 units, the ends at every place of a vector
  for (int i = 0; i < 5000; ++i) crlf += std::string(static_cast<std::size_t>(i * 7 % 41), static_cast<char>('a' + i % 26)) + "\r\n";
  const std::string longa(40000, 'x');
  // CR, LF, Ctrl-Z and NUL at every byte inside sequences of two, three and
  // four bytes, and two CRs at once: the line path drops a CR before it
  // decodes, so a sequence a CR cuts is whole again.
  std::string marcas;
  for (const std::string_view sequencia : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"})
    for (const std::string_view marca : {std::string_view("\r"), std::string_view("\r\r"), std::string_view("\n"),
                                         std::string_view("\x1A"), std::string_view("\0", 1)})
      for (std::size_t i = 1; i < sequencia.size(); ++i)
        marcas += "x" + std::string(sequencia.substr(0, i)) + std::string(marca) + std::string(sequencia.substr(i)) +
                  "y\n";
  std::string marcasComCrlf;
  for (std::size_t i = 0; i < marcas.size(); ++i) marcasComCrlf += marcas[i] == '\n' ? "\r\n" : marcas.substr(i, 1);
  struct {
    const char* nome;
    std::string bytes;
    std::vector<int> paginas;
  } casos[] = {
      {"lf_e_crlf", muitas, {65001}},
      {"so_crlf", crlf, {65001}},
      // U+FFEB + '4' = U+001F near the end of a run of CR LF lines.
      {"so_crlf_com_controle", crlf + "ab\xEF\xBF\xAB\r\n" + crlf, {65001}},
      {"so_crlf_recusa", crlf + "ab\xEF\xBF\x96\r\n" + crlf, {65001}},
      {"cr_soltos", "a\rb\r\nc\r\r\nd\r\n\re\n\r\r\nf\r", {65001, 1252}},
      {"ctrl_z_no_meio", "um\r\ndois\x1A" "tres\r\nquatro\r\n\x1A\x1A" "cinco\r\n", {65001, 1252}},
      {"utf8_invalido_no_fim_da_linha", "ab\xC3\r\ncd\xE2\x82\nef\xF0\x9F\x98\r\n\xED\xA0\x80\r\n", {65001, 1252}},
      {"quatro_bytes", "\xF0\x9F\x98\x80 x\r\n\xF0\x9F\x98\x80\n", {65001}},
      {"linha_maior_que_um_bloco", "a\r\n" + longa + "\r\nb\r\n" + longa + "\n", {65001, 1252}},
      // U+FFD6 + '4' = LF: refused at line 5001, after whole blocks passed.
      {"recusa_depois_de_blocos", muitas.substr(0, muitas.find("linha 5000")) + "\xEF\xBF\x96\r\n" + muitas,
       {65001}},
      // U+FFEB + '4' = U+001F: looks like a line end at first, and is none.
      {"controle_que_nao_quebra", "a\r\n\xEF\xBF\xAB\r\nb\r\n", {65001}},
      {"recusa_em_1252", digitos + "abc\r\n" + digitos, {1252}},
      {"digitos_em_1252", digitos, {1252}},
      {"marcas_dentro_de_sequencias", marcas, {65001, 1252}},
      {"marcas_dentro_de_sequencias_crlf", marcasComCrlf, {65001, 1252}},
  };
  // Each level of vectors the processor has, the portable one too, takes
  // paths of its own.
  struct Restaurar {
    const Vetores antes = VetoresEmUso();
    ~Restaurar() { LimitarVetores(antes); }
  } restaurar;
  for (Vetores vetores : kTodosOsVetores) {
    if (vetores > VetoresDoProcessador()) break;
    LimitarVetores(vetores);
    for (const auto& caso : casos) {
      for (int pagina : caso.paginas) {
        ambiente_ = teste::AmbienteCom(pagina);
        Gravar(original_, caso.bytes);
        for (bool cifrar : {true, false}) {
          SCOPED_TRACE(std::string(caso.nome) + " " + std::to_string(pagina) + (cifrar ? " cifrar" : " decifrar") +
                       " vetores " + NomeDosVetores(vetores));
          const LinhaALinha esperado = UmaAUma(cifrar, original_, ambiente_);
          std::size_t recusada = 0;
          try {
            if (cifrar)
              CriptografarArquivo(Texto(original_), Texto(resultado_), kChave, ambiente_, avisos_);
            else
              DescriptografarArquivo(Texto(original_), Texto(resultado_), kChave, ambiente_, avisos_);
          } catch (const ErroDeCriptografia& e) {
            recusada = e.Linha;
          }
          EXPECT_EQ(recusada, esperado.recusada);
          EXPECT_EQ(Conteudo(resultado_), esperado.bytes);
        }
      }
    }
  }
}

TEST_F(Comandos, ChaveVaziaRecusadaAntesDeAbrirQualquerArquivo) {
  Gravar(original_, "abc\r\n");
  for (auto comando : {&CriptografarArquivo, &DescriptografarArquivo}) {
    EXPECT_THROW(comando(Texto(original_), Texto(resultado_), u"", ambiente_, avisos_, nullptr), std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(resultado_));
  }
  EXPECT_TRUE(avisos_.registros.empty());
}

TEST_F(Comandos, PaginaInvalidaFalhaEmCadaComando) {
  Gravar(original_, "abc\r\n");
  for (const AmbienteDeTexto& ruim : {AmbienteDeTexto::DaPagina(77777, {}),
                                     AmbienteDeTexto::ComPaginaInvalida("A configuração PaginaDeCodigo não é um número.", {})}) {
    for (auto comando : {&CriptografarArquivo, &DescriptografarArquivo, &CriptografarArquivo}) {
      try {
        comando(Texto(original_), Texto(resultado_), kChave, ruim, avisos_, nullptr);
        ADD_FAILURE() << "aceitou a página";
      } catch (const ErroDePaginaDeCodigo& e) {
        EXPECT_NE(std::string(e.what()).find("PaginaDeCodigo"), std::string::npos) << e.what();
      }
      EXPECT_FALSE(std::filesystem::exists(resultado_));
    }
  }
}

// Under a single-byte page the refusal says how to get through.
TEST_F(Comandos, RecusaEm1252DizComoUsarUtf8) {
  Gravar(original_, "abc\r\n");
  for (int pagina : {1252, 65001}) {
    ambiente_ = teste::AmbienteCom(pagina);
    if (pagina == 65001) Gravar(original_, "a\xC3(\r\n");
    try {
      CriptografarArquivo(Texto(original_), Texto(resultado_), kChave, ambiente_, avisos_);
      ADD_FAILURE() << "não recusou";
    } catch (const ErroDeCriptografia& e) {
      const bool dica = std::string(e.what()).find("PaginaDeCodigo=65001") != std::string::npos;
      EXPECT_EQ(dica, pagina != 65001) << e.what();
    }
  }
}

// Failures of the open steps, and what each leaves behind.
TEST_F(Comandos, FalhasAoAbrirDeixamTudoComoEstava) {
  auto falta = pasta_ / "falta.txt";
  auto semPasta = pasta_ / "nao" / "ha.txt";
  auto somenteLeitura = pasta_ / "somente-leitura.txt";
  Gravar(somenteLeitura, "protegido");
  std::filesystem::permissions(somenteLeitura, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  Gravar(original_, "abc\r\n");

  struct {
    const char* nome;
    std::filesystem::path original, resultado;
    int codigo;
  } casos[] = {
      {"entrada ausente", falta, resultado_, 2},
      {"pasta da entrada ausente", semPasta, resultado_, 3},
      {"entrada eh pasta", pasta_, resultado_, 5},
      {"pasta do resultado ausente", original_, semPasta, 3},
      {"resultado eh pasta", original_, pasta_, 5},
      {"resultado somente leitura", original_, somenteLeitura, 5},
  };
  for (bool cifrar : {true, false}) {
    for (const auto& caso : casos) {
      // Travas.SomenteLeituraRecusadoMesmoParaRoot says so when it is skipped.
      if (caso.resultado == somenteLeitura && teste::SobWine()) continue;
      Gravar(resultado_, "resultado antigo");
      EXPECT_EQ(Rodar(cifrar, caso.original, caso.resultado), caso.codigo) << caso.nome;
      EXPECT_EQ(Conteudo(resultado_), "resultado antigo") << caso.nome;
      EXPECT_EQ(Conteudo(somenteLeitura), "protegido") << caso.nome;
      EXPECT_FALSE(std::filesystem::exists(semPasta)) << caso.nome;
      EXPECT_EQ(Conteudo(original_), "abc\r\n") << caso.nome;
    }
  }
  EXPECT_EQ(Rodar(true, std::u16string(u"a\0b", 3), Texto(resultado_)), 123);
#ifndef _WIN32  // on Windows a lone surrogate is a unit of a name like any other
  EXPECT_EQ(Rodar(true, Texto(original_), u"r\xD800"), 123);
#endif
}

TEST_F(Comandos, CaminhosDe260Unidades) {
  auto pasta = pasta_ / std::string(120, 'd');
  std::filesystem::create_directories(pasta);
  auto longo = pasta / std::string(260 - Texto(pasta).size() - 1, 'f');
  ASSERT_EQ(Texto(longo).size(), 260u);
  Gravar(longo, "abc\r\n");
  Gravar(original_, "abc\r\n");
  Gravar(resultado_, "resultado antigo");

  EXPECT_EQ(Rodar(true, longo, resultado_), 3);  // before anything is opened
  EXPECT_EQ(Conteudo(resultado_), "resultado antigo");
  EXPECT_EQ(Rodar(true, original_, longo), 3);
  EXPECT_EQ(Conteudo(longo), "abc\r\n");
  // The input is opened before the result path is looked at.
  EXPECT_EQ(Rodar(true, pasta_ / "falta.txt", longo), 2);
}

TEST_F(Comandos, MesmoArquivoPorOutroCaminhoDa32EDeixaOArquivo) {
  Gravar(original_, "abc\r\n");
  std::filesystem::create_directories(pasta_ / "sub");
#ifndef _WIN32  // links: POSIX only
  std::filesystem::create_symlink(original_, pasta_ / "simbolico.txt");
#endif
  std::filesystem::create_hard_link(original_, pasta_ / "fisico.txt");
  const std::filesystem::path outros[] = {
      original_,
      pasta_ / "sub" / ".." / "original.txt",
      pasta_ / "." / "original.txt",
#ifndef _WIN32
      pasta_ / "simbolico.txt",
#endif
      pasta_ / "fisico.txt",
  };
  for (bool cifrar : {true, false}) {
    for (const auto& outro : outros) {
      EXPECT_EQ(Rodar(cifrar, original_, outro), 32) << outro;
      EXPECT_EQ(Rodar(cifrar, outro, original_), 32) << outro;
      EXPECT_EQ(Conteudo(original_), "abc\r\n") << outro;
    }
  }
}

#ifndef _WIN32
// Other processes, descriptors, resource limits and devices: POSIX only. On Windows a second process holding a file is tested through drelvano-cli (tests/cli).

// Another process holds a lock on one of the files, as another run of the
// program would.
class OutroProcesso {
 public:
  OutroProcesso(const std::filesystem::path& caminho, int modo) {
    int pronto[2], fim[2];
    if (::pipe(pronto) != 0 || ::pipe(fim) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(pronto[0]);
      ::close(fim[1]);
      int fd = ::open(caminho.c_str(), O_RDONLY);
      char ok = fd >= 0 && ::flock(fd, modo) == 0 ? '1' : '0';
      if (::write(pronto[1], &ok, 1) != 1) _exit(2);
      char c;
      while (::read(fim[0], &c, 1) > 0) {
      }
      _exit(0);
    }
    ::close(pronto[1]);
    ::close(fim[0]);
    fim_ = fim[1];
    char ok = '0';
    if (::read(pronto[0], &ok, 1) != 1 || ok != '1') ADD_FAILURE() << "o outro processo não travou";
    ::close(pronto[0]);
  }
  ~OutroProcesso() {
    ::close(fim_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }

 private:
  pid_t pid_;
  int fim_ = -1;
};

TEST_F(Comandos, TravaDeOutroProcessoDa32) {
  Gravar(original_, "abc\r\n");
  Gravar(resultado_, "resultado antigo");
  {
    OutroProcesso leitor(resultado_, LOCK_SH);  // reading the result: it cannot be emptied
    EXPECT_EQ(Rodar(true, original_, resultado_), 32);
    EXPECT_EQ(Conteudo(resultado_), "resultado antigo");
  }
  {
    OutroProcesso escritor(original_, LOCK_EX);  // writing the input: it cannot be read
    EXPECT_EQ(Rodar(true, original_, resultado_), 32);
    EXPECT_EQ(Conteudo(resultado_), "resultado antigo");
  }
  {
    OutroProcesso leitor(original_, LOCK_SH);  // two readers share the input
    EXPECT_EQ(Rodar(true, original_, resultado_), 0);
  }
  EXPECT_EQ(Rodar(false, resultado_, pasta_ / "volta.txt"), 0);
  EXPECT_EQ(Conteudo(pasta_ / "volta.txt"), "abc\r\n");
}

TEST_F(Comandos, SemEntradaPadraoDa6ESemSaidaPadraoDa105) {
  Gravar(original_, "abc\r\n");
  // The result was created empty before the first end test failed.
  EXPECT_EQ(Rodar(true, u"", Texto(resultado_)), 6);
  EXPECT_EQ(Conteudo(resultado_), "");
  std::filesystem::remove(resultado_);
  EXPECT_EQ(Rodar(true, Texto(original_), u""), 105);
  EXPECT_EQ(Conteudo(original_), "abc\r\n");
}

// In the window a FIFO without a writer fails the command at once with 21,
// before the result is created: never an empty result and a success.
TEST_F(Comandos, FifoSemEscritorFalhaSemCriarResultado) {
  ASSERT_EQ(::mkfifo(original_.c_str(), 0644), 0);
  EXPECT_EQ(Rodar(true, original_, resultado_), 21);
  EXPECT_FALSE(std::filesystem::exists(resultado_));
}

// A standard stream that is a regular file takes part in the share modes:
// run in a child, with fd 0 and 1 as `preparar` leaves them.
void ComFluxos(const std::function<bool()>& preparar, const std::function<int(const AmbienteDeTexto&)>& corpo) {
  EXPECT_EXIT(
      {
        if (!preparar()) _exit(90);
        AmbienteDeTexto ambiente = teste::AmbienteCom(65001, PrepararFluxosPadrao());
        _exit(corpo(ambiente));
      },
      testing::ExitedWithCode(0), "");
}

bool NoDescritor(const std::filesystem::path& caminho, int flags, int fd) {
  int aberto = ::open(caminho.c_str(), flags | O_CLOEXEC, 0644);
  if (aberto < 0 || ::dup2(aberto, fd) < 0) return false;  // dup2 drops O_CLOEXEC
  ::close(aberto);
  return true;
}

int CodigoDoComando(bool cifrar, const std::u16string& original, const std::u16string& resultado,
                    const AmbienteDeTexto& ambiente) {
  AvisosGravados avisos;
  try {
    (cifrar ? CriptografarArquivo : DescriptografarArquivo)(original, resultado, kChave, ambiente, avisos, nullptr);
  } catch (const EInOutError& e) {
    return avisos.registros.empty() ? e.ErrorCode : -1;
  }
  return 0;
}

TEST_F(Comandos, FluxoPadraoQueEhOProprioArquivoDa32) {
  const std::string kTexto = "abc\r\ndef\r\n";
  const auto f = original_;
  Gravar(f, kTexto);
  // criptografar - f.txt < f.txt
  ComFluxos([&] { return NoDescritor(f, O_RDONLY, 0); },
            [&](const AmbienteDeTexto& a) { return CodigoDoComando(true, u"", Texto(f), a) == 32 ? 0 : 1; });
  EXPECT_EQ(Conteudo(f), kTexto);
  // descriptografar f.txt - >> f.txt
  ComFluxos([&] { return NoDescritor(f, O_WRONLY | O_APPEND, 1); },
            [&](const AmbienteDeTexto& a) { return CodigoDoComando(false, Texto(f), u"", a) == 32 ? 0 : 1; });
  EXPECT_EQ(Conteudo(f), kTexto);
  // criptografar - - <> f.txt >&0: one open file on both streams
  ComFluxos([&] { return NoDescritor(f, O_RDWR | O_APPEND, 0) && ::dup2(0, 1) == 1; },
            [&](const AmbienteDeTexto& a) { return CodigoDoComando(true, u"", u"", a) == 32 ? 0 : 1; });
  EXPECT_EQ(Conteudo(f), kTexto);
  // Other files on the streams still work, and the locks go with the command.
  const auto g = resultado_;
  ComFluxos([&] { return NoDescritor(f, O_RDONLY, 0) && NoDescritor(g, O_WRONLY | O_CREAT | O_TRUNC, 1); },
            [&](const AmbienteDeTexto& a) {
              if (CodigoDoComando(true, u"", u"", a) != 0) return 1;
              return CodigoDoComando(true, Texto(f), u"", a) == 0 ? 0 : 2;
            });
  EXPECT_NE(Conteudo(g), "");
}

// A write that fails part way leaves an exact prefix of the result and
// reaches the caller as an I/O error.
TEST_F(Comandos, EscritaQueFalhaNoMeioDeixaUmPrefixoExato) {
  std::string texto;
  for (int i = 0; i < 30000; ++i) texto += "linha " + std::to_string(i) + " de texto\r\n";
  Gravar(original_, texto);
  ASSERT_EQ(Rodar(true, original_, resultado_), 0);
  const std::string inteiro = Conteudo(resultado_);
  ASSERT_GT(inteiro.size(), 200000u);

  const auto original = original_, parcial = pasta_ / "parcial.txt";
  constexpr rlim_t kLimite = 100000;
  EXPECT_EXIT(
      {
        PrepararSinais();  // as the program starts
        struct rlimit limite {};
        limite.rlim_cur = limite.rlim_max = kLimite;
        if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) _exit(90);
        const int codigo = CodigoDoComando(true, Texto(original), Texto(parcial), teste::AmbienteCom(65001));
        _exit(codigo == 223 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(Conteudo(parcial), inteiro.substr(0, kLimite));
  // A device that is always full.
  EXPECT_EQ(Rodar(true, Texto(original_), u"/dev/full"), 112);
}

// The result is written beside the enciphering: a write that failed before
// a refused line is still what the caller hears of, not the refusal.
TEST_F(Comandos, EscritaQueFalhaAntesDeUmaRecusaVemPrimeiro) {
  std::string texto;
  // About 400 KB of result before the refused line: one 256 KiB write gone
  // out (and failed), the next not yet.
  for (int i = 0; i < 12000; ++i) texto += "linha " + std::to_string(i) + " de texto\r\n";
  Gravar(original_, texto + "a\xC3(\r\n");
  const auto original = original_, parcial = pasta_ / "parcial.txt";
  EXPECT_EXIT(
      {
        PrepararSinais();  // as the program starts
        struct rlimit limite {};
        limite.rlim_cur = limite.rlim_max = 100000;
        if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) _exit(90);
        try {
          _exit(CodigoDoComando(true, Texto(original), Texto(parcial), teste::AmbienteCom(65001)) == 223 ? 0 : 1);
        } catch (const ErroDeCriptografia&) {
          _exit(2);
        }
      },
      testing::ExitedWithCode(0), "");
}

// The lines before a refused line are in the result, or the command reports
// the write that kept them out: with every line still buffered when the
// line is refused (the result under 256 KiB), the file-size limit is met
// only when they go out, and that is the command's error, not the refusal.
// The same through a standard output that is the file.
TEST_F(Comandos, RecusaNaoEscondeAEscritaQueFalhou) {
  std::string texto;
  for (int i = 0; i < 5000; ++i) texto += "linha " + std::to_string(100000 + i) + " de texto comum\r\n";
  Gravar(original_, texto);
  ASSERT_EQ(Rodar(true, original_, resultado_), 0);
  const std::string inteiro = Conteudo(resultado_);
  ASSERT_LT(inteiro.size(), 256u * 1024);
  Gravar(original_, texto + "ruim \xFF\r\n");
  // Without a limit: the lines before it, and the refusal.
  EXPECT_THROW(Rodar(true, original_, resultado_), ErroDeCriptografia);
  EXPECT_EQ(Conteudo(resultado_), inteiro);

  constexpr rlim_t kLimite = 100 * 1024;
  const auto original = original_, parcial = pasta_ / "parcial.txt";
  for (const bool naSaidaPadrao : {false, true}) {
    SCOPED_TRACE(naSaidaPadrao ? "saída padrão" : "arquivo com nome");
    std::filesystem::remove(parcial);
    EXPECT_EXIT(
        {
          PrepararSinais();  // as the program starts
          if (naSaidaPadrao && !NoDescritor(parcial, O_WRONLY | O_CREAT | O_TRUNC, 1)) _exit(91);
          struct rlimit limite {};
          limite.rlim_cur = limite.rlim_max = kLimite;
          if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) _exit(90);
          const AmbienteDeTexto ambiente = teste::AmbienteCom(65001, PrepararFluxosPadrao());
          try {
            _exit(CodigoDoComando(true, Texto(original), naSaidaPadrao ? u"" : Texto(parcial), ambiente) == 223 ? 0
                                                                                                                 : 1);
          } catch (const ErroDeCriptografia&) {
            _exit(2);
          }
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(Conteudo(parcial), inteiro.substr(0, kLimite));
  }
}

// Too many open files: code 4, and no result is created.
TEST_F(Comandos, ArquivosDemaisDa4SemCriarOResultado) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' own checks need descriptors of their own";
#endif
  Gravar(original_, "abc\r\n");
  // Everything the command takes is made before the descriptors run out.
  const std::u16string original = Texto(original_), resultado = Texto(resultado_);
  const auto caminho = resultado_;
  const AmbienteDeTexto ambiente = teste::AmbienteCom(65001);
  EXPECT_EXIT(
      {
        for (int livres = 0; livres < 2; ++livres) {
          // Leave `livres` descriptors free.
          std::vector<int> abertos;
          for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) abertos.push_back(fd);
          for (int i = 0; i < livres && !abertos.empty(); ++i) {
            ::close(abertos.back());
            abertos.pop_back();
          }
          const int codigo = CodigoDoComando(true, original, resultado, ambiente);
          for (int fd : abertos) ::close(fd);
          if (codigo != 4) _exit(1 + livres);
          if (::access(caminho.c_str(), F_OK) == 0) _exit(3 + livres);
        }
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// A line of any length goes through in pieces, in memory that does not grow
// with it: 256 MiB on one line, from a pipe, under a limit far below that.
TEST_F(Comandos, LinhaSemFimPassaEmMemoriaFixa) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#else
  EXPECT_EXIT(
      {
        int tubo[2];
        if (::pipe(tubo) != 0) _exit(90);
        if (::fork() == 0) {
          ::close(tubo[0]);
          std::string bloco(1 << 20, 'a');
          for (int i = 0; i < 256; ++i)
            if (::write(tubo[1], bloco.data(), bloco.size()) != static_cast<ssize_t>(bloco.size())) _exit(1);
          _exit(::write(tubo[1], "\n", 1) == 1 ? 0 : 1);
        }
        ::close(tubo[1]);
        // What the process has now, and 64 MiB more.
        std::ifstream status("/proc/self/status");
        rlim_t atual = 0;
        for (std::string linha; std::getline(status, linha);)
          if (linha.rfind("VmSize:", 0) == 0) atual = std::stoull(linha.substr(7)) * 1024;
        struct rlimit limite {};
        limite.rlim_cur = limite.rlim_max = atual + (rlim_t{64} << 20);
        if (atual == 0 || ::setrlimit(RLIMIT_AS, &limite) != 0) _exit(91);
        AvisosGravados avisos;
        CriptografarArquivo(Texto("/dev/fd/" + std::to_string(tubo[0])), u"/dev/null", kChave,
                            teste::AmbienteCom(65001), avisos);
        _exit(avisos.registros.size() == 1 ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
#endif
}
#endif  // _WIN32

// The key goes on from one piece of a line to the next, and a character cut
// between two pieces is read whole.
TEST_F(Comandos, LinhaLongaEmPedacosIgualAInteira) {
  for (int pagina : {65001, 1252}) {
    ambiente_ = teste::AmbienteCom(pagina);
    std::u16string linha;
    for (int i = 0; linha.size() < 100000; ++i) {
      linha += pagina == 65001 ? u"a\u00e9\u20ac\U0001F600" : u"0123456789ABCDEF ";
      if (i % 7 == 0) linha += u'x';  // shifts where the pieces fall
    }
    std::string bytes;
    CriarConversor(pagina)->Codificar(linha, bytes);
    Gravar(original_, bytes + "\r\n" + bytes + "\r\n");
    ASSERT_EQ(Rodar(false, original_, resultado_), 0) << pagina;
    std::string esperado;
    CriarConversor(pagina)->Codificar(DescriptografarTexto(linha, kChave), esperado);
    EXPECT_EQ(Conteudo(resultado_), esperado + "\r\n" + esperado + "\r\n") << pagina;
    if (pagina == 65001) {
      ASSERT_EQ(Rodar(true, original_, resultado_), 0);
      ASSERT_EQ(Rodar(false, resultado_, pasta_ / "volta.txt"), 0);
      EXPECT_EQ(Conteudo(pasta_ / "volta.txt"), bytes + "\r\n" + bytes + "\r\n");
    }
  }
}

// A refused line leaves nothing of itself in a result that is a regular
// file, even when part of it had gone out already.
TEST_F(Comandos, LinhaRecusadaNoFimDeUmaLinhaLongaNaoFicaNoResultado) {
  const std::string longa(300000, '0');
  Gravar(original_, "012\r\n" + longa + "a\xC3(\r\n345\r\n");
  try {
    CriptografarArquivo(Texto(original_), Texto(resultado_), kChave, ambiente_, avisos_);
    FAIL() << "não recusou";
  } catch (const ErroDeCriptografia& e) {
    EXPECT_EQ(e.Linha, 2u);
  }
  std::string primeira;
  CriarConversor(65001)->Codificar(CriptografarTexto(u"012", kChave), primeira);
  EXPECT_EQ(Conteudo(resultado_), primeira + "\r\n");
}

}  // namespace
}  // namespace drelvano
