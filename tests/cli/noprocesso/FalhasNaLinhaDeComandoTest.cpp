// Each file command of drelvano-cli under each fault of the file layer's
// table of calls (FalhasDoSistema.h), at a few bytes: what a script sees,
// its exit code, its standard output and error, and the result file. A
// fault that is absorbed (a short write, EINTR) or never met leaves the run
// exactly as the clean one; one that is not ends in exit 1 with the failure's
// own message, never a success notice, and the result holds what was
// written before it.

#include "Cifra.h"
#include "SeparadoresDoLocal.h"
#include "Texto.h"

#include "Arquivos.h"
#include "FalhasDoSistema.h"
#include "LinhaNoProcesso.h"
#include "Zlib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace drelvano {
namespace {

using teste::Falha;

const std::u16string kChave = u"4062950731840627";
const std::u16string kChaveDeAuditoria = u"8102733591026380";

// Lines of every length up to a few hundred bytes, Portuguese and ASCII,
// ending CR LF or LF, at least `tamanho` bytes in all; whole lines only.
std::vector<std::string> Linhas(std::size_t tamanho) {
  std::vector<std::string> linhas;
  for (std::size_t total = 0; total < tamanho;) {
    const int i = static_cast<int>(linhas.size());
    linhas.push_back("linha " + std::to_string(i) + " ação, coração e órgão" +
                     std::string(static_cast<std::size_t>(i * 37 % 300), static_cast<char>('a' + i % 26)));
    total += linhas.back().size() + 2;
  }
  return linhas;
}

std::string Juntas(const std::vector<std::string>& linhas, bool soLf = false) {
  std::string texto;
  for (std::size_t i = 0; i < linhas.size(); ++i) texto += linhas[i] + (soLf && i % 3 == 0 ? "\n" : "\r\n");
  return texto;
}

std::string Cifradas(const std::vector<std::string>& linhas) {
  std::string texto;
  for (const std::string& l : linhas) texto += Utf8DeUtf16(CriptografarTexto(*Utf16DeUtf8(l), kChave)) + "\r\n";
  return texto;
}

enum class Comando { Criptografar, Filtro, CriptografarComRecusa, Descriptografar, Descompactar, Auditoria };

std::string NomeDoComando(Comando c) {
  switch (c) {
    case Comando::Criptografar: return "Criptografar";
    case Comando::Filtro: return "CriptografarComoFiltro";
    case Comando::CriptografarComRecusa: return "CriptografarComRecusa";
    case Comando::Descriptografar: return "Descriptografar";
    case Comando::Descompactar: return "Descompactar";
    case Comando::Auditoria: return "Auditoria";
  }
  return "?";
}

struct Caso {
  Comando comando;
  Falha falha;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << NomeDoComando(c.comando) << " " << teste::NomeDaFalha(c.falha); }

// What a script sees of a run: the exit code, both streams, the result file
// (none when there is none; for the filter, standard output is its result).
struct Desfecho {
  int codigo = 0;
  std::string saida;
  std::string erro;
  std::optional<std::string> resultado;
  std::string escritos;  // every byte the system took for result files
  bool operator==(const Desfecho& o) const {
    return codigo == o.codigo && saida == o.saida && erro == o.erro && resultado == o.resultado;
  }
};

void PrintTo(const Desfecho& d, std::ostream* os) {
  *os << "exit " << d.codigo << ", stdout " << testing::PrintToString(d.saida.substr(0, 200)) << " ("
      << d.saida.size() << " bytes), stderr " << testing::PrintToString(d.erro) << ", result "
      << (d.resultado ? std::to_string(d.resultado->size()) + " bytes" : std::string("none"));
}

class FalhasNaLinhaDeComando : public teste::ComPasta, public testing::WithParamInterface<Caso> {
 protected:
  void SetUp() override {
    ComPasta::SetUp();
    teste::Gravar(pasta_ / "drelvano.ini", "[General]\nChaveArquivo=" + Utf8DeUtf16(kChave) +
                                               "\nChaveAuditoria=" + Utf8DeUtf16(kChaveDeAuditoria) +
                                               "\nPaginaDeCodigo=65001\n");
    entrada_ = pasta_ / "vazio.txt";
    teste::Gravar(entrada_, "");
    const std::vector<std::string> linhas = Linhas(300000);
    original_ = pasta_ / "original.txt";
    resultado_ = pasta_ / "resultado.txt";
    const auto arquivos = [&](const char* comando) {
      return std::vector<std::u16string>{Utf16(comando), teste::Texto(original_), teste::Texto(resultado_)};
    };
    switch (GetParam().comando) {
      case Comando::Criptografar:
        teste::Gravar(original_, Juntas(linhas, true));
        argumentos_ = arquivos("criptografar");
        prometido_ = Prometido{0, "Arquivo Criptografado.\n", "", Cifradas(linhas)};
        break;
      case Comando::Filtro:
        entrada_ = original_;
        teste::Gravar(original_, Juntas(linhas, true));
        argumentos_ = {u"criptografar", u"-", u"-"};
        resultado_.clear();
        prometido_ = Prometido{0, Cifradas(linhas), "Arquivo Criptografado.\n", Cifradas(linhas)};
        break;
      case Comando::CriptografarComRecusa: {
        // Lines that go out, then a long line refused at its end, which has
        // gone out in pieces and is cut back.
        const std::vector<std::string> antes = Linhas(70000);
        teste::Gravar(original_, Juntas(antes) + std::string(300000, '0') + "a\xC3(\r\n345\r\n");
        argumentos_ = arquivos("criptografar");
        prometido_ = Prometido{1, "",
                      "A linha " + std::to_string(antes.size() + 1) +
                          " do arquivo original não pode ser criptografada na página de código 65001: ",
                      Cifradas(antes)};
        break;
      }
      case Comando::Descriptografar:
        teste::Gravar(original_, Cifradas(linhas));
        argumentos_ = arquivos("descriptografar");
        prometido_ = Prometido{0, "Arquivo Descriptografado.\n", "", Juntas(linhas)};
        break;
      case Comando::Descompactar: {
        const auto pasta = pasta_ / "compactados";
        std::filesystem::create_directories(pasta);
        original_ = pasta / "rel.COMPACTADO1";
        resultado_ = pasta / "rel_1.txt";
        teste::Gravar(original_, teste::Deflate(Juntas(linhas, true)));
        argumentos_ = {u"descompactar", teste::Texto(pasta)};
        prometido_ = Prometido{0, "rel.COMPACTADO1 -> rel_1.txt\nArquivo descompactado com sucesso.\n", "",
                      Juntas(linhas, true)};
        break;
      }
      case Comando::Auditoria: {
        teste::Gravar(original_,
                      Utf8DeUtf16(CriptografarTexto(u"00012345", kChaveDeAuditoria)) + "\r\n" + Juntas(linhas));
        argumentos_ = {u"auditoria", teste::Texto(original_)};
        resultado_.clear();
        std::u16string valor = u"Valor: 123";
        valor += SeparadoresDoLocal().decimal;
        prometido_ = Prometido{0, Utf8DeUtf16(valor + u"45") + "\n", "", std::nullopt};
        break;
      }
    }
    argumentos_.insert(argumentos_.begin(), {u"--configuracao", teste::Texto(pasta_ / "drelvano.ini")});
  }

  static std::u16string Utf16(const char* ascii) { return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii)); }

  Desfecho Rodar(Falha falha, std::int64_t posicao, bool& disparou) {
    if (!resultado_.empty()) std::filesystem::remove(resultado_);
    Desfecho d;
    {
      teste::FalhaNoSistema f(falha, posicao, pasta_ / "drelvano.ini");
      // The filter's result is standard output, a file on a disk as full
      // as any other.
      d.codigo = teste::RodarLinhaDeComando(argumentos_, {entrada_, pasta_ / "saida.txt", pasta_ / "erro.txt"},
                                            [&](Identificador saida) {
                                              if (GetParam().comando == Comando::Filtro) f.TambemResultado(saida);
                                            });
      disparou = f.Disparou();
      d.escritos = f.Escritos();
    }
    d.saida = teste::Conteudo(pasta_ / "saida.txt");
    d.erro = teste::Conteudo(pasta_ / "erro.txt");
    if (GetParam().comando == Comando::Filtro)
      d.resultado = d.saida;
    else if (!resultado_.empty() && std::filesystem::exists(resultado_))
      d.resultado = teste::Conteudo(resultado_);
    return d;
  }

  // The README's promise for a run that met no fault.
  void ConferirLimpo(const Desfecho& d) const {
    EXPECT_EQ(d.codigo, prometido_.codigo);
    if (GetParam().comando == Comando::CriptografarComRecusa) {
      EXPECT_TRUE(d.erro.starts_with(prometido_.erro) && d.erro.ends_with(" Nada foi escrito a partir dela.\n"))
          << d.erro;
    } else {
      EXPECT_EQ(d.erro, prometido_.erro);
    }
    EXPECT_TRUE(d.saida == prometido_.saida) << testing::PrintToString(d);
    EXPECT_TRUE(d.resultado == prometido_.resultado) << testing::PrintToString(d);
  }

  // A fault that was met and not absorbed, as the README says a script is
  // told: a cipher command's I/O error on standard error, the restore pass's
  // failed entry, the audit's read warning; exit 1 each.
  void ConferirFalha(const Desfecho& d, int codigo, const std::string& onde) const {
    EXPECT_EQ(d.codigo, 1) << onde;
    switch (GetParam().comando) {
      case Comando::Descompactar: {
        // Why, on standard error, with what the restored file holds.
        EXPECT_EQ(d.saida, "rel.COMPACTADO1: falhou\n") << onde;
        const std::string motivo = GetParam().falha == Falha::DiscoCheio ? "disco cheio"
                                   : GetParam().falha == Falha::ErroAoLer
                                       ? "não foi possível ler (erro de E/S 1117)"
                                       : "não foi possível gravar o arquivo restaurado (erro de E/S 1117)";
        const std::size_t bytes = d.resultado ? d.resultado->size() : 0;
        const std::string como = bytes == 0 ? "rel_1.txt ficou vazio"
                                            : "rel_1.txt ficou só com parte dos dados (" + std::to_string(bytes) + " bytes)";
        EXPECT_EQ(d.erro, "rel.COMPACTADO1: " + motivo + "; " + como + ".\n") << onde;
        break;
      }
      case Comando::Auditoria:
        EXPECT_EQ(d.saida, "") << onde;
        EXPECT_EQ(d.erro, "Erro ao ler o arquivo.\n") << onde;
        break;
      case Comando::Filtro:
        // Standard output holds what went out before: the result's check.
        EXPECT_EQ(d.erro, "I/O error " + std::to_string(codigo) + ".\n") << onde;
        break;
      default:
        EXPECT_EQ(d.saida, "") << onde;
        EXPECT_EQ(d.erro, "I/O error " + std::to_string(codigo) + ".\n") << onde;
        break;
    }
  }

  std::filesystem::path original_;
  std::filesystem::path resultado_;  // empty when the command has no result file
  std::filesystem::path entrada_;  // standard input
  std::vector<std::u16string> argumentos_;
  struct Prometido {
    int codigo = 0;
    std::string saida;
    std::string erro;  // for a refusal, how it starts
    std::optional<std::string> resultado;
  };
  Prometido prometido_;
};

constexpr int kErroDoDispositivo = 1117;
constexpr int kErroDiscoCheio = 112;

// Fewer than the core's test, which goes through the buffers' edges: the
// first bytes, a page, past a 64 KiB buffer, a 256 KiB write.
const std::vector<std::int64_t> kPosicoes{0, 1, 4096, 65537, 262144};

TEST_P(FalhasNaLinhaDeComando, ComoOReadmePromete) {
  const Caso caso = GetParam();
  bool disparou = false;
  const Desfecho limpo = Rodar(Falha::Nenhuma, 0, disparou);
  ASSERT_FALSE(disparou);
  ConferirLimpo(limpo);
  if (HasFailure()) return;
  // What the system took for the result, the pieces of a line cut back
  // included.
  const std::string& escritosLimpo = limpo.escritos;
  const bool semPosicao = caso.falha == Falha::ErroAoCortar || caso.falha == Falha::ErroAoFechar;
  for (std::int64_t posicao : semPosicao ? std::vector<std::int64_t>{0} : kPosicoes) {
    const std::string onde = "at byte " + std::to_string(posicao);
    const Desfecho d = Rodar(caso.falha, posicao, disparou);
    if (!disparou || caso.falha == Falha::EscritaCurta || caso.falha == Falha::Interrupcao) {
      EXPECT_EQ(d, limpo) << onde << (disparou ? ", met" : ", not met");
      continue;
    }
    if (caso.comando == Comando::Auditoria) {
      ConferirFalha(d, kErroDoDispositivo, onde);
      continue;
    }
    ASSERT_TRUE(d.resultado) << onde;
    switch (caso.falha) {
      case Falha::DiscoCheio:
        ConferirFalha(d, kErroDiscoCheio, onde);
        EXPECT_TRUE(*d.resultado == escritosLimpo.substr(0, static_cast<std::size_t>(posicao)))
            << onde << ": " << d.resultado->size() << " bytes";
        break;
      case Falha::ErroAoLer:
      case Falha::ErroAoCortar: {
        ConferirFalha(d, kErroDoDispositivo, onde);
        // What went out before the fault, as the clean run wrote it; past
        // the clean result's end only where that run stopped at a refused
        // line the faulted one did not reach.
        const std::size_t comum = std::min(d.resultado->size(), escritosLimpo.size());
        EXPECT_TRUE(d.resultado->substr(0, comum) == escritosLimpo.substr(0, comum)) << onde;
        if (caso.comando != Comando::CriptografarComRecusa) {
          EXPECT_LE(d.resultado->size(), limpo.resultado->size()) << onde;
        }
        break;
      }
      case Falha::ErroAoFechar:
        ConferirFalha(d, kErroDoDispositivo, onde);
        EXPECT_TRUE(d.resultado == limpo.resultado) << onde;
        break;
      default: break;
    }
  }
}

std::vector<Caso> Casos() {
  std::vector<Caso> casos;
  for (Comando c : {Comando::Criptografar, Comando::Filtro, Comando::CriptografarComRecusa, Comando::Descriptografar,
                    Comando::Descompactar, Comando::Auditoria})
    for (Falha f : teste::FalhasDoSistema()) casos.push_back({c, f});
  return casos;
}

INSTANTIATE_TEST_SUITE_P(Comandos, FalhasNaLinhaDeComando, testing::ValuesIn(Casos()),
                         [](const testing::TestParamInfo<Caso>& i) {
                           return NomeDoComando(i.param.comando) + "_" + teste::NomeDaFalha(i.param.falha);
                         });

}  // namespace
}  // namespace drelvano
