#include "Descompactacao.h"

#include "AberturaDeArquivo.h"
#include "AvisosGravados.h"
#include "FluxosETravas.h"
#include "Texto.h"
#include "TextosDeCaminho.h"
#include "Wine.h"
#include "Zlib.h"

#include <gtest/gtest.h>
#include <zlib.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

namespace drelvano {
namespace {

namespace fs = std::filesystem;
using teste::AvisosGravados;
using teste::Deflate;

// --- Fixtures made with zlib itself ---------------------------------------

// A zlib header and deflate data that hold `antes` whole, then a block of a
// type that does not exist.
std::string DeflateDanificado(std::string_view antes) {
  z_stream z{};
  deflateInit(&z, Z_DEFAULT_COMPRESSION);
  std::string saida(deflateBound(&z, static_cast<uLong>(antes.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(antes.data()));
  z.avail_in = static_cast<uInt>(antes.size());
  z.next_out = reinterpret_cast<Bytef*>(saida.data());
  z.avail_out = static_cast<uInt>(saida.size());
  deflate(&z, Z_FULL_FLUSH);  // ends on a byte boundary
  saida.resize(z.total_out);
  deflateEnd(&z);
  return saida + std::string("\x07\x00\x00\x00\x00", 5);  // BFINAL=1, BTYPE=11
}

// Everything that `bytes` inflate to, as far as they go.
std::string InflarOQueHa(std::string_view bytes) {
  z_stream z{};
  inflateInit(&z);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  std::string saida;
  char pedaco[4096];
  int r;
  do {
    z.next_out = reinterpret_cast<Bytef*>(pedaco);
    z.avail_out = sizeof pedaco;
    r = inflate(&z, Z_NO_FLUSH);
    saida.append(pedaco, sizeof pedaco - z.avail_out);
  } while (r == Z_OK);
  inflateEnd(&z);
  return saida;
}

// Bytes of every kind, NUL and CR LF among them, that compress only somewhat.
std::string Conteudo(std::size_t tamanho, unsigned semente = 1) {
  static const char kLetras[] = "abcdefghij ABC\r\n\0\xff\xe1\x80";
  std::mt19937 gerador(semente);
  std::uniform_int_distribution<std::size_t> escolha(0, sizeof kLetras - 2);
  std::string s(tamanho, '\0');
  for (char& c : s) c = kLetras[escolha(gerador)];
  return s;
}

std::string Inverter(std::string s, std::size_t posicaoDoFim) {
  s[s.size() - posicaoDoFim] = static_cast<char>(~s[s.size() - posicaoDoFim]);
  return s;
}

// --- The folder -------------------------------------------------------------

void Escrever(const fs::path& caminho, std::string_view bytes) {
  std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("escrever " + caminho.string());
}

std::optional<std::string> Ler(const fs::path& caminho) {
  std::error_code erro;
  if (!fs::exists(fs::symlink_status(caminho, erro))) return std::nullopt;
  std::ifstream f(caminho, std::ios::binary);
  if (!f) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::set<std::string> Nomes(const fs::path& pasta) {
  std::set<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta)) nomes.insert(Utf8DoCaminho(e.path().filename()));
  return nomes;
}

// The compacted files of a kind, in the order the folder lists them.
std::vector<std::string> Listagem(const fs::path& pasta, std::string_view ls_Comp) {
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta))
    if (EhCompactado(e.path().filename().native(), ls_Comp)) nomes.push_back(Utf8DoCaminho(e.path().filename()));
  return nomes;
}

struct Entrada {
  std::string nome;
  std::string restaurado;
  bool ok;
  bool operator==(const Entrada&) const = default;
};

class PastaTemporaria {
 public:
  PastaTemporaria() {
#ifdef _WIN32
    std::random_device aleatorio;
    for (int tentativa = 0; tentativa < 100 && caminho_.empty(); ++tentativa) {
      const fs::path p = fs::temp_directory_path() / ("drelvano-descompactar-" + std::to_string(aleatorio()));
      if (fs::create_directory(p)) caminho_ = p;
    }
    if (caminho_.empty()) throw std::runtime_error("pasta temporária");
#else
    std::string modelo = (fs::temp_directory_path() / "drelvano-descompactar-XXXXXX").string();
    if (!::mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp");
    caminho_ = modelo;
#endif
  }
  ~PastaTemporaria() {
    std::error_code erro;
    fs::remove_all(caminho_, erro);
  }
  const fs::path& operator*() const { return caminho_; }

 private:
  fs::path caminho_;
};

class Descompactar : public testing::Test {
 protected:
  bool Passar(std::string_view ls_Comp) {
    return DescompactarArquivo(ls_Comp, *pasta_, [this](const NomeNativo& n, const NomeNativo& r, bool ok) {
      entradas_.push_back({Utf8DoCaminho(fs::path(n)), Utf8DoCaminho(fs::path(r)), ok});
    });
  }
  // The names of the tests are UTF-8 (bytes on POSIX).
  fs::path Em(std::string_view nome) const {
#ifdef _WIN32
    return *pasta_ / TextoDeCaminhoNativo(nome);
#else
    return *pasta_ / nome;
#endif
  }

  PastaTemporaria pasta_;
  std::vector<Entrada> entradas_;
};

// --- Nothing found ----------------------------------------------------------

class NadaEncontrado : public Descompactar, public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(NadaEncontrado, SemCaixaESemArquivoNovo) {
  std::string valido = Deflate("dados");
  for (const auto& nome : GetParam()) Escrever(Em(nome), valido);
  auto antes = Nomes(*pasta_);

  EXPECT_FALSE(Passar("1"));
  EXPECT_FALSE(Passar("2"));
  AvisosGravados avisos;
  DescompactarTudo(*pasta_, avisos);

  EXPECT_TRUE(entradas_.empty());
  EXPECT_TRUE(avisos.registros.empty());
  EXPECT_EQ(Nomes(*pasta_), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Pastas, NadaEncontrado,
    testing::Values(std::vector<std::string>{},
                    std::vector<std::string>{"a.COMPACTADO12", "a.COMPACTADO1.bak", "a.COMPACTADO",
                                             "aCOMPACTADO1", "a.COMPACTADO3", "a.COMPACTAD1",
                                             "a_1.txt"}));

TEST(DescompactarArquivo, PastaQueNaoExisteNaoAchaNada) {
  PastaTemporaria pasta;
  EXPECT_FALSE(DescompactarArquivo("1", *pasta / "falta"));
  EXPECT_FALSE(DescompactarArquivo("1", *pasta / "falta" / "sub"));
}

// --- Which entries, and the names they are restored to ----------------------

struct CasoDeNomes {
  const char* caso;
  std::vector<std::string> compactados;  // each holds a stream of its own name
  const char* ls_Comp;
  std::map<std::string, std::string> restaurados;  // restored name -> compacted name
};

void PrintTo(const CasoDeNomes& c, std::ostream* os) { *os << c.caso; }

class Nomeacao : public Descompactar, public testing::WithParamInterface<CasoDeNomes> {};

TEST_P(Nomeacao, RestauraComONomeDaRegra) {
  const CasoDeNomes& c = GetParam();
#ifdef _WIN32
  if (std::string_view(c.caso) == "bytes_que_nao_sao_utf8") GTEST_SKIP() << "names are UTF-16 on Windows, not bytes";
#endif
  for (const auto& nome : c.compactados) Escrever(Em(nome), Deflate("conteudo de " + nome));

  EXPECT_TRUE(Passar(c.ls_Comp));

  std::set<std::string> esperados(c.compactados.begin(), c.compactados.end());
  for (const auto& [restaurado, origem] : c.restaurados) {
    esperados.insert(restaurado);
    EXPECT_EQ(Ler(Em(restaurado)), "conteudo de " + origem) << restaurado;
  }
  EXPECT_EQ(Nomes(*pasta_), esperados);
  EXPECT_EQ(entradas_.size(), c.restaurados.size());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Nomeacao,
    testing::Values(
        CasoDeNomes{"simples", {"a.COMPACTADO1"}, "1", {{"a_1.txt", "a.COMPACTADO1"}}},
        CasoDeNomes{"corta_no_primeiro_ponto", {"rel.jan.COMPACTADO2"}, "2", {{"rel_2.txt", "rel.jan.COMPACTADO2"}}},
        CasoDeNomes{"sem_radical", {".COMPACTADO1"}, "1", {{"_1.txt", ".COMPACTADO1"}}},
        CasoDeNomes{"arquivo_oculto", {".oculto.COMPACTADO2"}, "2", {{"_2.txt", ".oculto.COMPACTADO2"}}},
        CasoDeNomes{"minusculas", {"a.compactado1"}, "1", {{"a_1.txt", "a.compactado1"}}},
        CasoDeNomes{"caixa_mista", {"b.CompactaDO2"}, "2", {{"b_2.txt", "b.CompactaDO2"}}},
        CasoDeNomes{"bytes_que_nao_sao_utf8", {"\xff\xfe.COMPACTADO1"}, "1", {{"\xff\xfe_1.txt", "\xff\xfe.COMPACTADO1"}}},
        CasoDeNomes{"nome_utf8", {"relat\xc3\xb3rio.COMPACTADO1"}, "1", {{"relat\xc3\xb3rio_1.txt", "relat\xc3\xb3rio.COMPACTADO1"}}},
        CasoDeNomes{"cada_passada_so_o_seu_tipo",
                    {"a.COMPACTADO1", "b.COMPACTADO2", "c.COMPACTADO12"}, "2", {{"b_2.txt", "b.COMPACTADO2"}}}),
    [](const testing::TestParamInfo<CasoDeNomes>& i) { return std::string(i.param.caso); });

TEST_F(Descompactar, DoisNomesParaOMesmoRestauradoFicaODepois) {
  Escrever(Em("a.x.COMPACTADO1"), Deflate("de a.x"));
  Escrever(Em("a.y.COMPACTADO1"), Deflate("de a.y"));

  EXPECT_TRUE(Passar("1"));

  ASSERT_EQ(entradas_.size(), 2u);
  EXPECT_EQ(entradas_[0].restaurado, "a_1.txt");
  EXPECT_EQ(entradas_[1].restaurado, "a_1.txt");
  EXPECT_EQ(Ler(Em("a_1.txt")), entradas_[1].nome == "a.x.COMPACTADO1" ? "de a.x" : "de a.y");
  EXPECT_EQ(Nomes(*pasta_), (std::set<std::string>{"a.x.COMPACTADO1", "a.y.COMPACTADO1", "a_1.txt"}));
}

#ifndef _WIN32
// Links and FIFOs: POSIX only.
TEST_F(Descompactar, LinkParaArquivoCompactadoERestaurado) {
  PastaTemporaria outra;
  Escrever(*outra / "alvo", Deflate("pelo link"));
  fs::create_symlink(*outra / "alvo", Em("l.COMPACTADO1"));

  EXPECT_TRUE(Passar("1"));
  EXPECT_EQ(Ler(Em("l_1.txt")), "pelo link");
}

// Nothing waits on a FIFO the pass finds: one without a writer fails its
// entry at once, with no restored file (it is no empty file restored), and
// at a restored name without a reader its entry fails at once.
TEST_F(Descompactar, FifosNaoPrendemAPassada) {
  ASSERT_EQ(::mkfifo(Em("p.COMPACTADO1").c_str(), 0644), 0);
  EXPECT_FALSE(Passar("1"));
  EXPECT_EQ(entradas_.back(), (Entrada{"p.COMPACTADO1", "p_1.txt", false}));
  EXPECT_FALSE(fs::exists(Em("p_1.txt")));

  Escrever(Em("q.COMPACTADO2"), Deflate("q"));
  ASSERT_EQ(::mkfifo(Em("q_2.txt").c_str(), 0644), 0);
  EXPECT_FALSE(Passar("2"));
  EXPECT_EQ(entradas_.back(), (Entrada{"q.COMPACTADO2", "q_2.txt", false}));
}
#endif  // _WIN32

// --- What a restore writes ---------------------------------------------------

struct CasoDeConteudo {
  const char* caso;
  std::string compactado;
  std::string restaurado;
};

void PrintTo(const CasoDeConteudo& c, std::ostream* os) { *os << c.caso; }

class Restauracao : public Descompactar, public testing::WithParamInterface<CasoDeConteudo> {};

TEST_P(Restauracao, GuardaOsBytesInflados) {
  const CasoDeConteudo& c = GetParam();
  Escrever(Em("x.COMPACTADO1"), c.compactado);

  EXPECT_TRUE(Passar("1"));
  EXPECT_EQ(Ler(Em("x_1.txt")), c.restaurado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Restauracao,
    testing::Values(
        CasoDeConteudo{"texto", Deflate("Ol\xc3\xa1, mundo\r\n"), "Ol\xc3\xa1, mundo\r\n"},
        CasoDeConteudo{"bytes_sem_conversao", Deflate(Conteudo(5000)), Conteudo(5000)},
        CasoDeConteudo{"arquivo_vazio", "", ""},
        CasoDeConteudo{"fluxo_de_nada", Deflate(""), ""},
        CasoDeConteudo{"janela_pequena", Deflate(Conteudo(3000), 9), Conteudo(3000)},
        CasoDeConteudo{"lixo_depois_do_fim", Deflate("primeiro") + "lixo que nao se le", "primeiro"},
        CasoDeConteudo{"segundo_fluxo_ignorado", Deflate("primeiro") + Deflate("segundo"), "primeiro"}),
    [](const testing::TestParamInfo<CasoDeConteudo>& i) { return std::string(i.param.caso); });

TEST_F(Descompactar, RestauradoExistenteESubstituidoPorInteiro) {
  Escrever(Em("a_1.txt"), std::string(10000, 'v'));
  Escrever(Em("a.COMPACTADO1"), Deflate("novo"));

  EXPECT_TRUE(Passar("1"));
  EXPECT_EQ(Ler(Em("a_1.txt")), "novo");
}

TEST_F(Descompactar, ArquivoDeVariosMiBIgualByteAByte) {
  const std::string dados = Conteudo(6 * 1024 * 1024 + 123, 7);
  const std::string compactado = Deflate(dados);
  ASSERT_GT(compactado.size(), 4u * 65536);  // read in many pieces
  Escrever(Em("grande.COMPACTADO2"), compactado);

  EXPECT_TRUE(Passar("2"));
  auto restaurado = Ler(Em("grande_2.txt"));
  ASSERT_TRUE(restaurado);
  EXPECT_EQ(restaurado->size(), dados.size());
  EXPECT_TRUE(*restaurado == dados);  // no multi-MiB diff on failure
}

// --- Entries that fail -------------------------------------------------------

// How the restored file x_1.txt must be left.
struct Restaurado {
  enum { Ausente, Com, NaoOlhar } como;
  std::string bytes;
};
Restaurado Ausente() { return {Restaurado::Ausente, {}}; }
Restaurado Com(std::string bytes) { return {Restaurado::Com, std::move(bytes)}; }

struct CasoDeFalha {
  const char* caso;
  // Makes x.COMPACTADO1 and whatever else the case needs; what it returns is
  // kept open during the pass.
  std::function<ArquivoAberto(const fs::path& pasta)> preparar;
  Restaurado restaurado;
  // Why the entry does not fail under Wine, which differs from Windows here.
  const char* restauradoNoWine = nullptr;
};

std::function<ArquivoAberto(const fs::path&)> Compactado(std::string bytes) {
  return [bytes](const fs::path& pasta) {
    Escrever(pasta / "x.COMPACTADO1", bytes);
    return ArquivoAberto();
  };
}

void PrintTo(const CasoDeFalha& c, std::ostream* os) { *os << c.caso; }

class Falha : public Descompactar, public testing::WithParamInterface<CasoDeFalha> {};

TEST_P(Falha, EntradaFalhaEOutraAindaERestaurada) {
  const CasoDeFalha& c = GetParam();
  if (c.restaurado.como == Restaurado::NaoOlhar && !fs::exists("/dev/full")) GTEST_SKIP() << "sem /dev/full";
  ArquivoAberto retido = c.preparar(*pasta_);
  Escrever(Em("y.COMPACTADO1"), Deflate("y inteiro"));

  const bool passou = Passar("1");

  auto x = std::find_if(entradas_.begin(), entradas_.end(), [](const Entrada& e) { return e.nome == "x.COMPACTADO1"; });
  ASSERT_NE(x, entradas_.end());
  if (c.restauradoNoWine && teste::SobWine() && x->ok) GTEST_SKIP() << c.restauradoNoWine;
  EXPECT_FALSE(passou);
  EXPECT_FALSE(x->ok);
  EXPECT_EQ(entradas_.size(), 2u);
  EXPECT_EQ(Ler(Em("y_1.txt")), "y inteiro");
  switch (c.restaurado.como) {
    case Restaurado::Ausente: EXPECT_FALSE(fs::exists(fs::symlink_status(Em("x_1.txt")))); break;
    case Restaurado::Com: EXPECT_EQ(Ler(Em("x_1.txt")), c.restaurado.bytes); break;
    case Restaurado::NaoOlhar: break;
  }
}

const std::string kDoisMil = Conteudo(2500, 2);
const std::string kCincoMil = Conteudo(5000, 3);
const std::string kVinteMil = Conteudo(20000, 4);

INSTANTIATE_TEST_SUITE_P(
    Conteudos, Falha,
    testing::Values(
        // The header is refused: nothing is written.
        CasoDeFalha{"gzip", Compactado(Deflate("em gzip", 31)), Com("")},
        CasoDeFalha{"deflate_sem_cabecalho", Compactado(Deflate("cru", -15)), Com("")},
        CasoDeFalha{"pede_dicionario", Compactado(Deflate("com dicionario", 15, "dicionario")), Com("")},
        // The request that meets the fault (bytes 2048 on) writes nothing.
        CasoDeFalha{"deflate_danificado", Compactado(DeflateDanificado(kDoisMil)), Com(kDoisMil.substr(0, 2048))},
        CasoDeFalha{"adler32_errado", Compactado(Inverter(Deflate(kCincoMil), 1)), Com(kCincoMil.substr(0, 4096))},
        // A piece filled whole before the fault is kept, wherever the reads end.
        CasoDeFalha{"danificado_depois_de_pedacos_inteiros", Compactado(DeflateDanificado(kDoisMil.substr(0, 2048))),
                    Com(kDoisMil.substr(0, 2048))},
        CasoDeFalha{"adler32_errado_depois_de_pedacos_inteiros",
                    Compactado(Inverter(Deflate(kCincoMil.substr(0, 4096)), 1)), Com(kCincoMil.substr(0, 4096))},
        // A stream cut short keeps all that its bytes inflate to.
        CasoDeFalha{"truncado_no_meio", Compactado(Deflate(kVinteMil).substr(0, Deflate(kVinteMil).size() / 2)),
                    Com(InflarOQueHa(Deflate(kVinteMil).substr(0, Deflate(kVinteMil).size() / 2)))},
        CasoDeFalha{"truncado_sem_adler32", Compactado(Deflate(kCincoMil).substr(0, Deflate(kCincoMil).size() - 4)),
                    Com(kCincoMil)},
        CasoDeFalha{"so_um_byte", Compactado("\x78"), Com("")}),
    [](const testing::TestParamInfo<CasoDeFalha>& i) { return std::string(i.param.caso); });

const CasoDeFalha kFalhasDeArquivo[] = {
        CasoDeFalha{"pasta_com_o_nome",
                    [](const fs::path& p) {
                      fs::create_directory(p / "x.COMPACTADO1");
                      return ArquivoAberto();
                    },
                    Ausente()},
#ifdef _WIN32
        CasoDeFalha{"compactado_retido_por_escritor",
                    [](const fs::path& p) {
                      Escrever(p / "x.COMPACTADO1", Deflate("retido"));
                      HANDLE h = ::CreateFileW((p / "x.COMPACTADO1").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                      if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("CreateFileW");
                      return ArquivoAberto(reinterpret_cast<Identificador>(h));
                    },
                    Ausente()},
        // Windows refuses to create over a hidden file with normal attributes.
        CasoDeFalha{"restaurado_oculto",
                    [](const fs::path& p) {
                      Escrever(p / "x.COMPACTADO1", Deflate("novo"));
                      Escrever(p / "x_1.txt", "antigo");
                      if (!::SetFileAttributesW((p / "x_1.txt").c_str(), FILE_ATTRIBUTE_HIDDEN))
                        throw std::runtime_error("SetFileAttributesW");
                      return ArquivoAberto();
                    },
                    Com("antigo"), "Wine creates over a hidden file"},
#else
        CasoDeFalha{"link_sem_alvo",
                    [](const fs::path& p) {
                      fs::create_symlink(p / "nada", p / "x.COMPACTADO1");
                      return ArquivoAberto();
                    },
                    Ausente()},
        CasoDeFalha{"compactado_retido_por_escritor",
                    [](const fs::path& p) {
                      Escrever(p / "x.COMPACTADO1", Deflate("retido"));
                      int fd = ::open((p / "x.COMPACTADO1").c_str(), O_RDWR | O_CLOEXEC);
                      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) throw std::runtime_error("flock");
                      return ArquivoAberto(fd);
                    },
                    Ausente()},
#endif
        CasoDeFalha{"restaurado_retido_por_leitor",
                    [](const fs::path& p) {
                      Escrever(p / "x.COMPACTADO1", Deflate("novo"));
                      Escrever(p / "x_1.txt", "antigo");
                      return AbrirParaLeitura((p / "x_1.txt").native());
                    },
                    Com("antigo")},
        CasoDeFalha{"restaurado_somente_leitura",
                    [](const fs::path& p) {
                      Escrever(p / "x.COMPACTADO1", Deflate("novo"));
                      Escrever(p / "x_1.txt", "antigo");
                      fs::permissions(p / "x_1.txt", fs::perms::owner_read | fs::perms::group_read);
                      return ArquivoAberto();
                    },
                    Com("antigo"), "Wine lets root replace a read-only file"},
#ifndef _WIN32
        // Links and devices: POSIX only. The restored name leads back to the
        // compacted file: it is not emptied under its own reader.
        CasoDeFalha{"compactado_e_o_proprio_restaurado",
                    [](const fs::path& p) {
                      Escrever(p / "x_1.txt", Deflate("eu mesmo"));
                      fs::create_symlink("x_1.txt", p / "x.COMPACTADO1");
                      return ArquivoAberto();
                    },
                    Com(Deflate("eu mesmo"))},
        CasoDeFalha{"disco_cheio",
                    [](const fs::path& p) {
                      Escrever(p / "x.COMPACTADO1", Deflate("nao cabe"));
                      fs::create_symlink("/dev/full", p / "x_1.txt");
                      return ArquivoAberto();
                    },
                    {Restaurado::NaoOlhar, {}}}
#endif
};

INSTANTIATE_TEST_SUITE_P(
    Arquivos, Falha, testing::ValuesIn(kFalhasDeArquivo),
    [](const testing::TestParamInfo<CasoDeFalha>& i) { return std::string(i.param.caso); });

// --- A stream cut off ----------------------------------------------------------

// The bytes of `bytes` before `corte`, counted from the end when negative.
std::string Cortado(const std::string& bytes, std::ptrdiff_t corte) {
  return bytes.substr(0, static_cast<std::size_t>(corte < 0 ? static_cast<std::ptrdiff_t>(bytes.size()) + corte : corte));
}

const std::string kRepetido = Deflate(std::string(100000, 'x'));  // long matches
const std::string kVariado = Deflate(Conteudo(20000, 6));

class Corte : public Descompactar, public testing::WithParamInterface<CasoDeConteudo> {};

// The last bytes come from inflate once the file has nothing more to give:
// none of them may be lost, yet the entry fails.
TEST_P(Corte, FalhaComTudoOQueOsBytesPresentesInflam) {
  const CasoDeConteudo& c = GetParam();
  ASSERT_EQ(InflarOQueHa(c.compactado), c.restaurado);  // the table is right
  Escrever(Em("x.COMPACTADO1"), c.compactado);

  EXPECT_FALSE(Passar("1"));
  EXPECT_EQ(Ler(Em("x_1.txt")), c.restaurado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Corte,
    testing::Values(
        CasoDeConteudo{"onze_bytes", std::string("\x78\x9c\xab\xa8\x18\x05\xa3\x60\x14\x8c\x82", 11),
                       std::string(1034, 'x')},
        CasoDeConteudo{"so_o_cabecalho", Cortado(kRepetido, 2), ""},
        CasoDeConteudo{"repetido_no_comeco", Cortado(kRepetido, 5), InflarOQueHa(Cortado(kRepetido, 5))},
        CasoDeConteudo{"repetido_no_meio", Cortado(kRepetido, 40), InflarOQueHa(Cortado(kRepetido, 40))},
        CasoDeConteudo{"repetido_antes_do_adler32", Cortado(kRepetido, -4), std::string(100000, 'x')},
        CasoDeConteudo{"repetido_dentro_do_adler32", Cortado(kRepetido, -1), std::string(100000, 'x')},
        CasoDeConteudo{"variado_no_meio", Cortado(kVariado, -3000), InflarOQueHa(Cortado(kVariado, -3000))}),
    [](const testing::TestParamInfo<CasoDeConteudo>& i) { return std::string(i.param.caso); });

// --- The pass result ----------------------------------------------------------

class ResultadoDaPassada : public Descompactar, public testing::WithParamInterface<std::vector<bool>> {};

// Three entries; the ones marked false in listing order hold a gzip file.
TEST_P(ResultadoDaPassada, VerdadeiroSoSeTodasForamRestauradas) {
  const std::vector<bool>& restauradas = GetParam();
  for (const char* nome : {"a.COMPACTADO1", "b.COMPACTADO1", "c.COMPACTADO1"}) Escrever(Em(nome), "");
  const std::vector<std::string> ordem = Listagem(*pasta_, "1");
  ASSERT_EQ(ordem.size(), 3u);
  std::vector<Entrada> esperadas;
  for (std::size_t i = 0; i < ordem.size(); ++i) {
    Escrever(Em(ordem[i]), restauradas[i] ? Deflate("bom") : Deflate("ruim", 31));
    esperadas.push_back({ordem[i], ordem[i].substr(0, 1) + "_1.txt", restauradas[i]});
  }

  bool todas = std::find(restauradas.begin(), restauradas.end(), false) == restauradas.end();
  EXPECT_EQ(Passar("1"), todas);
  EXPECT_EQ(entradas_, esperadas);  // each tried once, in listing order
  for (std::size_t i = 0; i < ordem.size(); ++i)
    EXPECT_EQ(Ler(Em(esperadas[i].restaurado)), restauradas[i] ? "bom" : "") << ordem[i];

  AvisosGravados avisos;
  DescompactarTudo(*pasta_, avisos);
  EXPECT_EQ(avisos.registros.size(), todas ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Casos, ResultadoDaPassada,
                         testing::Values(std::vector<bool>{true, true, true},
                                         std::vector<bool>{false, true, true},
                                         std::vector<bool>{true, false, true},
                                         std::vector<bool>{true, true, false},
                                         std::vector<bool>{false, false, true},
                                         std::vector<bool>{false, false, false}));

// --- The command ---------------------------------------------------------------

// Records the boxes, and what the folder held when each was shown.
struct AvisosQueOlhamAPasta : AvisosGravados {
  explicit AvisosQueOlhamAPasta(fs::path p) : pasta(std::move(p)) {}
  void MostrarInformacao(const std::u16string& t) override {
    nomesAoMostrar.push_back(Nomes(pasta));
    AvisosGravados::MostrarInformacao(t);
  }
  fs::path pasta;
  std::vector<std::set<std::string>> nomesAoMostrar;
};

const AvisosGravados::Registro kCaixa{AvisosGravados::Tipo::Informacao, u"Arquivo descompactado com sucesso."};

// The two-pass rule with any pass, as the window runs it through its own.
class ComandoComPassos : public testing::TestWithParam<std::pair<bool, bool>> {};

TEST_P(ComandoComPassos, CaixaDepoisDeCadaPassoVerdadeiroEOSegundoSoDepoisDela) {
  const auto [primeiro, segundo] = GetParam();
  std::vector<std::string> eventos;
  struct : AvisosGravados {
    std::vector<std::string>* eventos;
    void MostrarInformacao(const std::u16string& t) override {
      eventos->push_back(t == kTextoDescompactado ? "caixa" : "outra caixa");
      AvisosGravados::MostrarInformacao(t);
    }
  } avisos;
  avisos.eventos = &eventos;

  DescompactarTudo(
      [&](std::string_view ls_Comp) {
        eventos.push_back("passo " + std::string(ls_Comp));
        return ls_Comp == "1" ? primeiro : segundo;
      },
      avisos);

  std::vector<std::string> esperados{"passo 1"};
  if (primeiro) esperados.push_back("caixa");
  esperados.push_back("passo 2");
  if (segundo) esperados.push_back("caixa");
  EXPECT_EQ(eventos, esperados);
  for (const auto& r : avisos.registros) EXPECT_EQ(r.tipo, AvisosGravados::Tipo::Informacao);
}

INSTANTIATE_TEST_SUITE_P(Resultados, ComandoComPassos,
                         testing::Values(std::pair{false, false}, std::pair{true, false}, std::pair{false, true},
                                         std::pair{true, true}));

TEST_F(Descompactar, ComandoComUmCompactadoDoTipoUm) {
  const std::string dados = Conteudo(3000, 5);
  Escrever(Em("a.COMPACTADO1"), Deflate(dados));
  AvisosGravados avisos;

  DescompactarTudo(*pasta_, avisos);

  EXPECT_EQ(Ler(Em("a_1.txt")), dados);
  EXPECT_EQ(avisos.registros, std::vector{kCaixa});
}

TEST_F(Descompactar, ComandoRestauraOTipoDoisSoDepoisDaPrimeiraCaixa) {
  Escrever(Em("a.COMPACTADO1"), Deflate("um"));
  Escrever(Em("b.COMPACTADO2"), Deflate("dois"));
  AvisosQueOlhamAPasta avisos(*pasta_);

  DescompactarTudo(*pasta_, avisos);

  EXPECT_EQ(avisos.registros, (std::vector{kCaixa, kCaixa}));
  ASSERT_EQ(avisos.nomesAoMostrar.size(), 2u);
  EXPECT_EQ(avisos.nomesAoMostrar[0], (std::set<std::string>{"a.COMPACTADO1", "b.COMPACTADO2", "a_1.txt"}));
  EXPECT_EQ(avisos.nomesAoMostrar[1],
            (std::set<std::string>{"a.COMPACTADO1", "b.COMPACTADO2", "a_1.txt", "b_2.txt"}));
  EXPECT_EQ(Ler(Em("b_2.txt")), "dois");
}

TEST_F(Descompactar, ComandoFazASegundaPassadaMesmoComAPrimeiraFalhando) {
  Escrever(Em("a.COMPACTADO1"), "nao e zlib");
  Escrever(Em("b.COMPACTADO2"), Deflate("dois"));
  AvisosGravados avisos;

  DescompactarTudo(*pasta_, avisos, [this](const NomeNativo& n, const NomeNativo& r, bool ok) {
    entradas_.push_back({Utf8DoCaminho(fs::path(n)), Utf8DoCaminho(fs::path(r)), ok});
  });

  EXPECT_EQ(avisos.registros, std::vector{kCaixa});
  EXPECT_EQ(entradas_, (std::vector<Entrada>{{"a.COMPACTADO1", "a_1.txt", false},
                                             {"b.COMPACTADO2", "b_2.txt", true}}));
}

}  // namespace
}  // namespace drelvano
