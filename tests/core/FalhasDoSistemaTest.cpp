// Every file command under every fault the file layer's table of calls can
// give (FalhasDoSistema.h), at bytes on and beside the buffers' edges: a
// fault that is absorbed (a short write, EINTR) leaves the run exactly as
// the clean one; one that is not is reported with its code, and the result
// holds what was written before it, never more than the clean run wrote.

#include "ArquivoCifrado.h"
#include "Auditoria.h"
#include "Cifra.h"
#include "CodigosDeES.h"
#include "Descompactacao.h"
#include "Texto.h"

#include "AmbienteDeTeste.h"
#include "Arquivos.h"
#include "AvisosGravados.h"
#include "FalhasDoSistema.h"
#include "Zlib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace drelvano {
namespace {

using teste::AvisosGravados;
using teste::Falha;
using Tipo = AvisosGravados::Tipo;

constexpr int kRecusada = -1;  // ErroDeCriptografia
constexpr int kErroDoDispositivo = 1117;

const std::u16string kChave = u"4062950731840627";
const std::u16string kChaveDeAuditoria = u"8102733591026380";

// What a run left: its code (0, an I/O code, kRecusada), its notices and
// the result's bytes (none when there is no result file).
struct Desfecho {
  int codigo = 0;
  std::vector<AvisosGravados::Registro> avisos;
  std::optional<std::string> resultado;
  std::string escritos;  // every byte the system took for the results
  bool operator==(const Desfecho& o) const {
    return codigo == o.codigo && avisos == o.avisos && resultado == o.resultado;
  }
};

// Lines of every length up to a few hundred bytes, Portuguese and ASCII,
// ending CR LF or LF, some 300 KiB in all.
std::string TextoDeLinhas() {
  std::string texto;
  for (int i = 0; texto.size() < 300000; ++i) {
    texto += "linha " + std::to_string(i) + " ação, coração e órgão";
    texto += std::string(static_cast<std::size_t>(i * 37 % 300), static_cast<char>('a' + i % 26));
    texto += i % 3 ? "\r\n" : "\n";
  }
  return texto;
}

enum class Comando { Criptografar, CriptografarComRecusa, Descriptografar, Restaurar, Auditar };

std::string NomeDoComando(Comando c) {
  switch (c) {
    case Comando::Criptografar: return "Criptografar";
    case Comando::CriptografarComRecusa: return "CriptografarComRecusa";
    case Comando::Descriptografar: return "Descriptografar";
    case Comando::Restaurar: return "Restaurar";
    case Comando::Auditar: return "Auditar";
  }
  return "?";
}

struct Caso {
  Comando comando;
  Falha falha;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << NomeDoComando(c.comando) << " " << teste::NomeDaFalha(c.falha); }

class FalhasDoSistema : public teste::ComPasta, public testing::WithParamInterface<Caso> {
 protected:
  void SetUp() override {
    ComPasta::SetUp();
    original_ = pasta_ / "original.txt";
    resultado_ = pasta_ / "resultado.txt";
    switch (GetParam().comando) {
      case Comando::Criptografar:
      case Comando::Descriptografar: teste::Gravar(original_, TextoDeLinhas()); break;
      case Comando::CriptografarComRecusa:
        // Lines that go out, then a long line refused at its end, which
        // has gone out in pieces and is cut back.
        teste::Gravar(original_, TextoDeLinhas().substr(0, 70000) + "\r\n" + std::string(300000, '0') +
                                     "a\xC3(\r\n345\r\n");
        break;
      case Comando::Restaurar:
        std::filesystem::create_directories(pasta_ / "compactados");
        original_ = pasta_ / "compactados" / "rel.COMPACTADO1";
        resultado_ = pasta_ / "compactados" / "rel_1.txt";
        teste::Gravar(original_, teste::Deflate(TextoDeLinhas()));
        break;
      case Comando::Auditar: {
        std::string linha;
        for (char16_t c : CriptografarTexto(u"00012345", kChaveDeAuditoria)) linha.push_back(static_cast<char>(c));
        teste::Gravar(original_, linha + "\r\n" + TextoDeLinhas());
        break;
      }
    }
  }

  Desfecho Rodar() {
    std::filesystem::remove(resultado_);
    Desfecho d;
    AvisosGravados avisos;
    try {
      switch (GetParam().comando) {
        case Comando::Criptografar:
        case Comando::CriptografarComRecusa:
          CriptografarArquivo(original_.u16string(), resultado_.u16string(), kChave, ambiente_, avisos);
          break;
        case Comando::Descriptografar:
          DescriptografarArquivo(original_.u16string(), resultado_.u16string(), kChave, ambiente_, avisos);
          break;
        case Comando::Restaurar: DescompactarTudo(original_.parent_path(), avisos); break;
        case Comando::Auditar:
          MostrarValorAuditoria(original_.u16string(), kChaveDeAuditoria, ambiente_, avisos, {u',', u'.'});
          break;
      }
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.what(), MensagemDeErro(e.ErrorCode));
      d.codigo = e.ErrorCode;
    } catch (const ErroDeCriptografia&) {
      d.codigo = kRecusada;
    }
    d.avisos = avisos.registros;
    if (std::filesystem::exists(resultado_)) d.resultado = teste::Conteudo(resultado_);
    return d;
  }

  Desfecho RodarCom(Falha falha, std::int64_t posicao, bool& disparou) {
    teste::FalhaNoSistema f(falha, posicao);
    Desfecho d = Rodar();
    disparou = f.Disparou();
    d.escritos = f.Escritos();
    return d;
  }

  // A failure reported as this command reports one: the code with no
  // notice, for the cipher commands; for the restore pass no box; for the
  // audit its read warning.
  void ConferirFalha(const Desfecho& d, int codigo, const std::string& onde) const {
    switch (GetParam().comando) {
      case Comando::Criptografar:
      case Comando::CriptografarComRecusa:
      case Comando::Descriptografar:
        EXPECT_EQ(d.codigo, codigo) << onde;
        EXPECT_TRUE(d.avisos.empty()) << onde;
        break;
      case Comando::Restaurar: {
        // The warning names the entry, the cause and what the restored file
        // holds; no success box.
        EXPECT_EQ(d.codigo, 0) << onde;
        const std::u16string motivo = GetParam().falha == Falha::DiscoCheio ? u"disco cheio"
                                      : GetParam().falha == Falha::ErroAoLer
                                          ? u"não foi possível ler (erro de E/S 1117)"
                                          : u"não foi possível gravar o arquivo restaurado (erro de E/S 1117)";
        const std::size_t bytes = d.resultado ? d.resultado->size() : 0;
        const std::u16string como = bytes == 0 ? u"rel_1.txt ficou vazio"
                                               : u"rel_1.txt ficou só com parte dos dados (" +
                                                     Utf16DeUtf8(std::to_string(bytes)).value() + u" bytes)";
        EXPECT_EQ(d.avisos, (std::vector<AvisosGravados::Registro>{
                                {Tipo::Aviso, u"Não foi possível restaurar 1 de 1 arquivo *.COMPACTADO1:\n"
                                              u"rel.COMPACTADO1: " + motivo + u"; " + como + u"."}}))
            << onde;
        break;
      }
      case Comando::Auditar:
        EXPECT_EQ(d.codigo, 0) << onde;
        EXPECT_EQ(d.avisos, (std::vector<AvisosGravados::Registro>{{Tipo::Aviso, std::u16string(kAvisoErroAoLer)}}))
            << onde;
        break;
    }
  }

  std::filesystem::path original_;
  std::filesystem::path resultado_;
  AmbienteDeTexto ambiente_ = teste::AmbienteCom(65001);
};

// On and beside the edges of 4 KiB pages, 64 KiB buffers and 256 KiB
// writes, and near the end of the files.
const std::vector<std::int64_t> kPosicoes{0, 1, 4095, 4096, 65535, 65536, 65537, 70002, 262143, 262144, 262145, 299999};

TEST_P(FalhasDoSistema, CadaFalhaEmCadaPosicao) {
  const Caso caso = GetParam();
  bool disparou = false;
  const Desfecho limpo = RodarCom(Falha::Nenhuma, 0, disparou);
  ASSERT_FALSE(disparou);
  const bool semPosicao = caso.falha == Falha::ErroAoCortar || caso.falha == Falha::ErroAoFechar;
  for (std::int64_t posicao : semPosicao ? std::vector<std::int64_t>{0} : kPosicoes) {
    const std::string onde = "at byte " + std::to_string(posicao);
    const Desfecho d = RodarCom(caso.falha, posicao, disparou);
    if (!disparou || caso.falha == Falha::EscritaCurta || caso.falha == Falha::Interrupcao) {
      EXPECT_EQ(d, limpo) << onde << (disparou ? ", met" : ", not met");
      continue;
    }
    // The audit writes nothing: only its notice tells.
    if (caso.comando == Comando::Auditar) {
      ConferirFalha(d, kErroDoDispositivo, onde);
      continue;
    }
    ASSERT_TRUE(d.resultado) << onde;
    switch (caso.falha) {
      case Falha::DiscoCheio:
        ConferirFalha(d, kErroDiscoCheio, onde);
        EXPECT_EQ(*d.resultado, limpo.escritos.substr(0, static_cast<std::size_t>(posicao))) << onde;
        break;
      case Falha::ErroAoLer:
      case Falha::ErroAoCortar: {
        ConferirFalha(d, kErroDoDispositivo, onde);
        // What went out before the fault, as the clean run wrote it; past
        // the clean run's end only where that run stopped at a refused
        // line the faulted one did not reach.
        const std::size_t comum = std::min(d.resultado->size(), limpo.escritos.size());
        EXPECT_EQ(d.resultado->substr(0, comum), limpo.escritos.substr(0, comum)) << onde;
        if (limpo.codigo != kRecusada) {
          EXPECT_LE(d.resultado->size(), limpo.escritos.size()) << onde;
        }
        break;
      }
      case Falha::ErroAoFechar:
        ConferirFalha(d, kErroDoDispositivo, onde);
        EXPECT_EQ(d.resultado, limpo.resultado) << onde;
        break;
      default: break;
    }
  }
}

std::vector<Caso> Casos() {
  std::vector<Caso> casos;
  for (Comando c : {Comando::Criptografar, Comando::CriptografarComRecusa, Comando::Descriptografar,
                    Comando::Restaurar, Comando::Auditar})
    for (Falha f : teste::FalhasDoSistema()) casos.push_back({c, f});
  return casos;
}

INSTANTIATE_TEST_SUITE_P(Comandos, FalhasDoSistema, testing::ValuesIn(Casos()),
                         [](const testing::TestParamInfo<Caso>& i) {
                           return NomeDoComando(i.param.comando) + "_" + teste::NomeDaFalha(i.param.falha);
                         });

}  // namespace
}  // namespace drelvano
