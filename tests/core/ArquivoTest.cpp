#include "AberturaDeArquivo.h"
#include "CodigosDeES.h"
#include "TextosDeCaminho.h"

#include "Arquivos.h"
#include "Wine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace drelvano {
namespace {

using teste::CodigoDe;

#ifndef _WIN32
// Names as bytes, and their escapes: POSIX only.
TEST(CaminhoNativo, ConverteERecusaOQueNaoEhNome) {
  EXPECT_EQ(CaminhoNativo(u""), "");
  EXPECT_EQ(CaminhoNativo(u"p\u00e1/\U0001F600.txt"), "p\xc3\xa1/\xf0\x9f\x98\x80.txt");
  EXPECT_EQ(CodigoDe([] { CaminhoNativo(std::u16string(259, u'a')); }), 0);
  EXPECT_EQ(CodigoDe([] { CaminhoNativo(std::u16string(260, u'a')); }), 3);
  EXPECT_EQ(CodigoDe([] { CaminhoNativo(std::u16string(u"a\0b", 3)); }), 123);
  EXPECT_EQ(CodigoDe([] { CaminhoNativo(u"a\xD800"); }), 123);
  EXPECT_EQ(CodigoDe([] { CaminhoNativo(u"\xDC00z"); }), 123);
}

// Every name has one text and comes back byte for byte, UTF-8 or not.
TEST(CaminhoNativo, NomesQueNaoSaoUtf8VoltamIguais) {
  for (std::string nome : {"r\xe9s.txt", "r\xc3\xa9s.txt", "\xff\xfe", "a\xc3", "\xed\xa0\x80", "\xc0\xaf",
                           "\xf0\x9f\x98\x80\x80", "\xf4\x90\x80\x80"}) {
    std::u16string texto = TextoDeCaminhoNativo(nome);
    EXPECT_EQ(CaminhoNativo(texto), nome) << nome;
  }
  EXPECT_EQ(TextoDeCaminhoNativo("r\xe9s"), u"r\xDCE9s");
  EXPECT_EQ(TextoDeCaminhoNativo("r\xc3\xa9s"), u"r\u00e9s");
  // Escaped bytes that spell UTF-8 would name the file of another text.
  EXPECT_EQ(CodigoDe([] { CaminhoNativo(u"r\xDCC3\xDCA9s"); }), 123);
}

#else
// On Windows the name is the code units themselves.
TEST(CaminhoNativo, UnidadesComoEstaoERecusaDoQueNaoEhNome) {
  EXPECT_EQ(CaminhoNativo(u""), L"");
  EXPECT_EQ(CaminhoNativo(u"p\u00e1\\\U0001F600.txt"), L"p\u00e1\\\U0001F600.txt");
  EXPECT_EQ(CaminhoNativo(u"a\xD800"), std::wstring(L"a") + wchar_t(0xD800));
  EXPECT_EQ(CodigoDe([] { CaminhoNativo(std::u16string(259, u'a')); }), 0);
  EXPECT_EQ(CodigoDe([] { CaminhoNativo(std::u16string(260, u'a')); }), 3);
  EXPECT_EQ(CodigoDe([] { CaminhoNativo(std::u16string(u"a\0b", 3)); }), 123);
}
#endif

TEST(MensagemDeErro, TextosPorCodigo) {
  EXPECT_EQ(MensagemDeErro(2), "The specified file was not found");
  EXPECT_EQ(MensagemDeErro(5), "File access denied");
  EXPECT_EQ(MensagemDeErro(32), "I/O error 32");
}

class Travas : public teste::ComPasta {
 protected:
  void SetUp() override {
    ComPasta::SetUp();
    arquivo_ = (pasta_ / "f.txt").native();
    teste::Gravar(arquivo_, "conteudo");
  }

  std::string Conteudo() { return teste::Conteudo(arquivo_); }

  NomeNativo arquivo_;
};

TEST_F(Travas, LeitorImpedeEscritorSemTocarNoArquivo) {
  auto leitor = AbrirParaLeitura(arquivo_);
  auto outroLeitor = AbrirParaLeitura(arquivo_);
  EXPECT_EQ(CodigoDe([&] { CriarParaEscrita(arquivo_); }), 32);
  EXPECT_EQ(Conteudo(), "conteudo");
}

TEST_F(Travas, EscritorImpedeLeitorEOutroEscritor) {
  auto escritor = CriarParaEscrita(arquivo_);
  EXPECT_EQ(CodigoDe([&] { AbrirParaLeitura(arquivo_); }), 32);
  EXPECT_EQ(CodigoDe([&] { CriarParaEscrita(arquivo_); }), 32);
  escritor.Fechar();
  EXPECT_EQ(CodigoDe([&] { AbrirParaLeitura(arquivo_); }), 0);
}

TEST_F(Travas, CodigosDeAbertura) {
  EXPECT_EQ(CodigoDe([&] { AbrirParaLeitura((pasta_ / "falta").native()); }), 2);
  EXPECT_EQ(CodigoDe([&] { AbrirParaLeitura((pasta_ / "sem/pasta").native()); }), 3);
  EXPECT_EQ(CodigoDe([&] { CriarParaEscrita((pasta_ / "sem/pasta").native()); }), 3);
  EXPECT_EQ(CodigoDe([&] { AbrirParaLeitura(pasta_.native()); }), 5);
  EXPECT_EQ(CodigoDe([&] { CriarParaEscrita(pasta_.native()); }), 5);
  EXPECT_EQ(CodigoDe([&] { AbrirParaLeitura((pasta_ / "f.txt" / "x").native()); }), 3);
}

// POSIX: no write permission bit; Windows: the read-only attribute, which
// the standard library sets for the same permissions.
TEST_F(Travas, SomenteLeituraRecusadoMesmoParaRoot) {
  std::filesystem::permissions(arquivo_, std::filesystem::perms::owner_read);
  const int codigo = CodigoDe([&] { CriarParaEscrita(arquivo_); });
  if (teste::SobWine() && codigo == 0) GTEST_SKIP() << "Wine lets root replace a read-only file";
  EXPECT_EQ(codigo, 5);
  EXPECT_EQ(Conteudo(), "conteudo");
}

TEST_F(Travas, EscritaEsvaziaDepoisDeTravar) {
  auto escritor = CriarParaEscrita(arquivo_);
  escritor.EscreverTudo("ab", 2);
  escritor.Fechar();
  EXPECT_EQ(Conteudo(), "ab");
}


#ifndef _WIN32
// Every kind of thing a result's name can already be, each opened the way
// its kind takes: links, umasks and locks of another process are POSIX's.
// `preparar` makes it in the folder; what the open gives, and what the name
// holds after "ab" is written when it opened.
struct CasoDeEscrita {
  const char* caso;
  std::function<void(const std::filesystem::path& p)> preparar;
  int codigo;
  std::optional<std::string> depois;  // nothing: no file was written there
};

// A process of its own that holds `caminho` open with an exclusive lock until
// the returned end of a pipe is closed; the child is waited for then.
class OutroProcessoTrava {
 public:
  explicit OutroProcessoTrava(const std::filesystem::path& caminho) {
    int pronto[2], fim[2];
    if (::pipe(pronto) != 0 || ::pipe(fim) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(caminho.c_str(), O_RDONLY);
      char c = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'k' : 'x';
      (void)!::write(pronto[1], &c, 1);
      ::close(fim[1]);
      (void)!::read(fim[0], &c, 1);
      ::_exit(0);
    }
    ::close(pronto[1]);
    ::close(fim[0]);
    fim_ = fim[1];
    char c = 0;
    const bool ok = ::read(pronto[0], &c, 1) == 1 && c == 'k';
    ::close(pronto[0]);
    if (!ok) throw std::runtime_error("the other process took no lock");
  }
  ~OutroProcessoTrava() {
    ::close(fim_);
    ::waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
  int fim_ = -1;
};

class Escrita : public teste::ComPasta, public testing::WithParamInterface<CasoDeEscrita> {};

TEST_P(Escrita, CadaCoisaNoNomeDoResultado) {
  const CasoDeEscrita& c = GetParam();
  c.preparar(pasta_);
  const NomeNativo nome = (pasta_ / "r.txt").native();
  std::unique_ptr<OutroProcessoTrava> outro;
  if (std::string_view(c.caso).starts_with("retido"))
    outro = std::make_unique<OutroProcessoTrava>(pasta_ / "r.txt");
  const int codigo = CodigoDe([&] {
    ArquivoAberto a = CriarParaEscrita(nome);
    a.EscreverTudo("ab", 2);
    a.Fechar();
  });
  outro.reset();
  EXPECT_EQ(codigo, c.codigo);
  if (c.depois)
    EXPECT_EQ(teste::Conteudo(nome), *c.depois);
  else
    EXPECT_FALSE(std::filesystem::is_regular_file(nome));
}

void Com(const std::filesystem::path& p, std::string_view bytes) { teste::Gravar((p / "r.txt").native(), std::string(bytes)); }

void SoLeitura(const std::filesystem::path& p) {
  std::filesystem::permissions(p / "r.txt", std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
}

const CasoDeEscrita kEscritas[] = {
    {"novo", [](const std::filesystem::path&) {}, 0, "ab"},
    {"vazio", [](const std::filesystem::path& p) { Com(p, ""); }, 0, "ab"},
    {"com_bytes_cortado", [](const std::filesystem::path& p) { Com(p, "antigo e longo"); }, 0, "ab"},
    // Even for root, who could open it.
    {"somente_leitura", [](const std::filesystem::path& p) { Com(p, "antigo"); SoLeitura(p); }, 5, "antigo"},
    {"somente_leitura_vazio", [](const std::filesystem::path& p) { Com(p, ""); SoLeitura(p); }, 5, ""},
    // Read-only says more than in use, as when nobody held it.
    {"retido_somente_leitura", [](const std::filesystem::path& p) { Com(p, "antigo"); SoLeitura(p); }, 5, "antigo"},
    {"retido_por_outro_processo", [](const std::filesystem::path& p) { Com(p, "antigo"); }, 32, "antigo"},
    {"link_sem_alvo",
     [](const std::filesystem::path& p) { std::filesystem::create_symlink(p / "alvo", p / "r.txt"); }, 0, "ab"},
    {"link_para_arquivo",
     [](const std::filesystem::path& p) {
       teste::Gravar((p / "alvo").native(), "antigo");
       std::filesystem::create_symlink(p / "alvo", p / "r.txt");
     },
     0, "ab"},
    {"pasta", [](const std::filesystem::path& p) { std::filesystem::create_directory(p / "r.txt"); }, 5, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Resultado, Escrita, testing::ValuesIn(kEscritas),
                         [](const testing::TestParamInfo<CasoDeEscrita>& i) { return std::string(i.param.caso); });

// A file the program makes under a umask that leaves it no write bit is its
// own new file, not a read-only one found there.
TEST_F(Travas, NovoSemBitDeEscritaPelaUmaskEEscrito) {
  const NomeNativo nome = (pasta_ / "novo.txt").native();
  const mode_t antes = ::umask(0222);
  const int codigo = CodigoDe([&] {
    ArquivoAberto a = CriarParaEscrita(nome);
    a.EscreverTudo("ab", 2);
    a.Fechar();
  });
  ::umask(antes);
  EXPECT_EQ(codigo, 0);
  EXPECT_EQ(teste::Conteudo(nome), "ab");
}
#endif

}  // namespace
}  // namespace drelvano
