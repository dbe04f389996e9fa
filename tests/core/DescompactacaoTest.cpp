/*
 * Tests the restoring of zlib-compressed files in a folder, where a name such as a.COMPACTADO1
 * gives a_1.txt. A pass takes the entries of one kind, tells an observer about each and returns
 * its failures; the command runs the pass for kind 1, shows a box or a warning, then does the same
 * for kind 2. The fixtures are built with zlib, and the tests compare names, bytes and exact
 * messages. The folder decides the order of entries, so tests that depend on order ask for the
 * listing first instead of assuming an alphabetical one.
 */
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
  // Zeroed fields make zlib use its own allocator, so deflateInit needs no further setup.
  z_stream z{};
  deflateInit(&z, Z_DEFAULT_COMPRESSION);
  // deflateBound is meant for compressing in one finishing call. The 64 extra bytes leave room for
  // the marker that a full flush adds.
  std::string saida(deflateBound(&z, static_cast<uLong>(antes.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(antes.data()));
  z.avail_in = static_cast<uInt>(antes.size());
  z.next_out = reinterpret_cast<Bytef*>(saida.data());
  z.avail_out = static_cast<uInt>(saida.size());
  // The flush pushes out everything given so far, so a reader can recover all of `antes` before it
  // reaches the bad block.
  deflate(&z, Z_FULL_FLUSH);  // ends on a byte boundary
  saida.resize(z.total_out);
  // The stream was never finished, so deflateEnd reports a data error, but it frees the state all
  // the same.
  deflateEnd(&z);
  // In 0x07 the lowest three bits are all set: one marks the last block and two give type 3, which
  // deflate reserves. The explicit length keeps the zero bytes that a C string would lose.
  return saida + std::string("\x07\x00\x00\x00\x00", 5);  // BFINAL=1, BTYPE=11
}

// Everything that `bytes` inflate to, as far as they go.
std::string InflarOQueHa(std::string_view bytes) {
  // Serves as the yardstick for cut streams: the tests expect a failed restore to leave what zlib
  // itself can still produce from the same bytes.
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
    // Ends on the end of the stream, on a data error, or on Z_BUF_ERROR, which zlib gives when the
    // input is used up and no output is pending. The output of that last call is appended before
    // the loop condition is tested.
    r = inflate(&z, Z_NO_FLUSH);
    saida.append(pedaco, sizeof pedaco - z.avail_out);
  } while (r == Z_OK);
  inflateEnd(&z);
  return saida;
}

// Bytes of every kind, NUL and CR LF among them, that compress only somewhat.
std::string Conteudo(std::size_t tamanho, unsigned semente = 1) {
  static const char kLetras[] = "abcdefghij ABC\r\n\0\xff\xe1\x80";
  // A given seed yields the same bytes again, so a table can call this once for the compressed
  // side and once for the expected side.
  std::mt19937 gerador(semente);
  // The bounds are inclusive. The array has 20 characters and a closing NUL, so its size is 21 and
  // the last index drawn is 19; the NUL in the middle is one of the 20.
  std::uniform_int_distribution<std::size_t> escolha(0, sizeof kLetras - 2);
  std::string s(tamanho, '\0');
  for (char& c : s) c = kLetras[escolha(gerador)];
  return s;
}

// Positions count from the end, 1 being the last byte. In a zlib stream that byte belongs to the
// Adler-32 checksum, so inverting it spoils the checksum and leaves the data intact.
std::string Inverter(std::string s, std::size_t posicaoDoFim) {
  s[s.size() - posicaoDoFim] = static_cast<char>(~s[s.size() - posicaoDoFim]);
  return s;
}

// --- The folder -------------------------------------------------------------

void Escrever(const fs::path& caminho, std::string_view bytes) {
  std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Throws so that a fixture that could not be written stops the test, instead of showing up later
  // as a failed restore.
  if (!f) throw std::runtime_error("escrever " + caminho.string());
}

// No value means the file is absent or can't be opened, which is kept apart from an empty string:
// several failures must leave an empty restored file and others none at all.
std::optional<std::string> Ler(const fs::path& caminho) {
  std::error_code erro;
  if (!fs::exists(fs::symlink_status(caminho, erro))) return std::nullopt;
  std::ifstream f(caminho, std::ios::binary);
  if (!f) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Returned as a set, so comparisons don't depend on the order in which the folder lists its files.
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
  // Compares all three members, which lets tests compare whole vectors of entries at once.
  bool operator==(const Entrada&) const = default;
};

class PastaTemporaria {
 public:
  PastaTemporaria() {
#ifdef _WIN32
    std::random_device aleatorio;
    for (int tentativa = 0; tentativa < 100 && caminho_.empty(); ++tentativa) {
      const fs::path p = fs::temp_directory_path() / ("drelvano-descompactar-" + std::to_string(aleatorio()));
      // create_directory gives false when the folder is already there, so only a folder made by
      // this call is taken. A name that clashes leads to another try, up to 100.
      if (fs::create_directory(p)) caminho_ = p;
    }
    if (caminho_.empty()) throw std::runtime_error("pasta temporária");
#else
    std::string modelo = (fs::temp_directory_path() / "drelvano-descompactar-XXXXXX").string();
    // mkdtemp writes the final name over the X's in this same buffer, so `modelo` is the real path
    // only after the call.
    if (!::mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp");
    caminho_ = modelo;
#endif
  }
  ~PastaTemporaria() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code erro;
    fs::remove_all(caminho_, erro);
  }
  const fs::path& operator*() const { return caminho_; }

 private:
  fs::path caminho_;
};

class Descompactar : public testing::Test {
 protected:
  // One pass; its failures are kept in falhas_, by the compacted file's name.
  bool Passar(std::string_view ls_Comp) {
    // entradas_ grows from one call to the next, since nothing here clears it. The result is true
    // only when something was found and all of it was restored; a folder without entries gives
    // false.
    const ResultadoDaPassada r = RestaurarCompactados(ls_Comp, *pasta_, Observador());
    for (const FalhaDeEntrada& f : r.falhas) falhas_[Utf8DoCaminho(fs::path(f.nome))] = f;
    return r.Restaurou();
  }
  ObservadorDeEntrada Observador() {
    // Holds a pointer to the fixture, so the observer must not be used after the test has ended.
    return [this](const NomeNativo& n, const NomeNativo& r, bool ok) {
      entradas_.push_back({Utf8DoCaminho(fs::path(n)), Utf8DoCaminho(fs::path(r)), ok});
    };
  }
  // What the person is told of the failed entry `nome`.
  std::u16string Dito(const std::string& nome) const {
    const auto f = falhas_.find(nome);
    // The fallback text matches no real message, so asking about an entry that did not fail shows
    // up as a plain mismatch.
    return f == falhas_.end() ? u"(sem falha)" : TextoDaFalha(f->second);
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
  std::map<std::string, FalhaDeEntrada> falhas_;
};

// value() throws on bytes that are not UTF-8, so this is for names and numbers known to be valid
// text.
std::u16string U16(std::string_view utf8) { return Utf16DeUtf8(utf8).value(); }

// What a failed entry's line says of its restored file left with `bytes`.
std::u16string ComParte(std::string_view restaurado, std::size_t bytes) {
  // Zero bytes has wording of its own. An entry whose restored file was never written is a third
  // case that callers spell out themselves.
  return U16(restaurado) + (bytes == 0 ? u" ficou vazio." : u" ficou só com parte dos dados (" +
                                                              U16(std::to_string(bytes)) + u" bytes).");
}

// --- Nothing found ----------------------------------------------------------

class NadaEncontrado : public Descompactar, public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(NadaEncontrado, SemCaixaESemArquivoNovo) {
  std::string valido = Deflate("dados");
  // The contents are valid streams, so it can only be the name that keeps these files from being
  // restored.
  for (const auto& nome : GetParam()) Escrever(Em(nome), valido);
  auto antes = Nomes(*pasta_);

  EXPECT_FALSE(Passar("1"));
  EXPECT_FALSE(Passar("2"));
  AvisosGravados avisos;
  DescompactarTudo(*pasta_, avisos);

  EXPECT_TRUE(entradas_.empty());
  // A pass that finds nothing is silent: neither the success box nor a warning.
  EXPECT_TRUE(avisos.registros.empty());
  EXPECT_EQ(Nomes(*pasta_), antes);
}

// The first folder is empty. The names in the second each miss the pattern in one way: an extra
// digit, a further extension, no digit, no dot, an unused digit, a missing letter, and a name that
// is already the restored form.
INSTANTIATE_TEST_SUITE_P(
    Pastas, NadaEncontrado,
    testing::Values(std::vector<std::string>{},
                    std::vector<std::string>{"a.COMPACTADO12", "a.COMPACTADO1.bak", "a.COMPACTADO",
                                             "aCOMPACTADO1", "a.COMPACTADO3", "a.COMPACTAD1",
                                             "a_1.txt"}));

// A missing folder counts as nothing found, even when its parent is missing too, and raises no
// error.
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

// Found by the test framework through the argument's namespace. Without it a failing case would be
// shown as raw bytes instead of its name.
void PrintTo(const CasoDeNomes& c, std::ostream* os) { *os << c.caso; }

class Nomeacao : public Descompactar, public testing::WithParamInterface<CasoDeNomes> {};

TEST_P(Nomeacao, RestauraComONomeDaRegra) {
  const CasoDeNomes& c = GetParam();
#ifdef _WIN32
  if (std::string_view(c.caso) == "bytes_que_nao_sao_utf8") GTEST_SKIP() << "names are UTF-16 on Windows, not bytes";
#endif
  // Each file holds its own name, so the bytes of a restored file tell which compacted file they
  // came from.
  for (const auto& nome : c.compactados) Escrever(Em(nome), Deflate("conteudo de " + nome));

  EXPECT_TRUE(Passar(c.ls_Comp));

  // Starts from the compacted names because a pass leaves those files where they are and only adds
  // to them.
  std::set<std::string> esperados(c.compactados.begin(), c.compactados.end());
  for (const auto& [restaurado, origem] : c.restaurados) {
    esperados.insert(restaurado);
    EXPECT_EQ(Ler(Em(restaurado)), "conteudo de " + origem) << restaurado;
  }
  EXPECT_EQ(Nomes(*pasta_), esperados);
  // Files of another kind must not even reach the observer, so the count covers the restored ones
  // alone.
  EXPECT_EQ(entradas_.size(), c.restaurados.size());
}

// The restored name is what stands before the first dot, then _ and the kind, then .txt:
// rel.jan.COMPACTADO2 gives rel_2.txt. In .oculto.COMPACTADO2 the first dot is at the start, so
// nothing is left of the stem and the result is _2.txt. The extension matches in any case, and
// bytes of the stem that are not UTF-8 pass through unchanged.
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
  // Which of the two comes last is up to the folder, so the expected text follows the second entry
  // the observer saw.
  EXPECT_EQ(Ler(Em("a_1.txt")), entradas_[1].nome == "a.x.COMPACTADO1" ? "de a.x" : "de a.y");
  EXPECT_EQ(Nomes(*pasta_), (std::set<std::string>{"a.x.COMPACTADO1", "a.y.COMPACTADO1", "a_1.txt"}));
}

#ifndef _WIN32
// Links and FIFOs: POSIX only.
TEST_F(Descompactar, LinkParaArquivoCompactadoERestaurado) {
  PastaTemporaria outra;
  Escrever(*outra / "alvo", Deflate("pelo link"));
  // The target's own name does not match the pattern, so it is the link's name that selects the
  // entry and gives l_1.txt.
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
  EXPECT_EQ(Dito("p.COMPACTADO1"), u"p.COMPACTADO1: não foi possível ler (erro de E/S 21); p_1.txt não foi gravado.");

  Escrever(Em("q.COMPACTADO2"), Deflate("q"));
  ASSERT_EQ(::mkfifo(Em("q_2.txt").c_str(), 0644), 0);
  // The FIFO of the first half is of kind 1, so this pass does not meet it and only q can fail.
  EXPECT_FALSE(Passar("2"));
  EXPECT_EQ(entradas_.back(), (Entrada{"q.COMPACTADO2", "q_2.txt", false}));
  EXPECT_EQ(Dito("q.COMPACTADO2"),
            u"q.COMPACTADO2: não foi possível gravar o arquivo restaurado (erro de E/S 21); q_2.txt não foi gravado.");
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

// An empty file and a stream of no data both count as restored, with an empty result. Bytes after
// the end of the first stream are ignored, even when they form a second valid stream, and do not
// make the entry fail.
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
  // The old file is much longer than the new text, so an overwrite that did not cut it off would
  // leave a tail of v's.
  Escrever(Em("a_1.txt"), std::string(10000, 'v'));
  Escrever(Em("a.COMPACTADO1"), Deflate("novo"));

  EXPECT_TRUE(Passar("1"));
  EXPECT_EQ(Ler(Em("a_1.txt")), "novo");
}

TEST_F(Descompactar, ArquivoDeVariosMiBIgualByteAByte) {
  // 6291579 bytes: the odd 123 at the end make the last piece a partial one, which an error at the
  // boundary would lose or pad.
  const std::string dados = Conteudo(6 * 1024 * 1024 + 123, 7);
  const std::string compactado = Deflate(dados);
  // Makes sure the compressed side is above 262144 bytes, since data that shrank too well would no
  // longer test reading in pieces.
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
  // Ausente, Antigo and Pasta: the pass never wrote it. NaoOlhar: a device.
  enum { Ausente, Com, Antigo, Pasta, NaoOlhar } como;
  // What the file must hold for Com and Antigo; the other states don't look at it.
  std::string bytes;
};
Restaurado Ausente() { return {Restaurado::Ausente, {}}; }
// Com and Antigo are checked against the disk in the same way. They differ in the message: after
// Com it says how much was left in the file, after Antigo that the file was not written.
Restaurado Com(std::string bytes) { return {Restaurado::Com, std::move(bytes)}; }
Restaurado Antigo(std::string bytes) { return {Restaurado::Antigo, std::move(bytes)}; }

struct CasoDeFalha {
  const char* caso;
  // Makes x.COMPACTADO1 and whatever else the case needs; what it returns is
  // kept open during the pass.
  std::function<ArquivoAberto(const fs::path& pasta)> preparar;
  Restaurado restaurado;
  // The cause the person is told.
  const char16_t* motivo;
  // Why the entry does not fail under Wine, which differs from Windows here.
  const char* restauradoNoWine = nullptr;
};

// The closure keeps its own copy of the bytes, because the table entry is built long before the
// test runs it. The empty ArquivoAberto means that nothing is held open.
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
  // Stays alive until the test ends, so a lock or handle taken by the case is still held while the
  // pass runs.
  ArquivoAberto retido = c.preparar(*pasta_);
  // A second, good entry shows that the failure of the first does not end the pass, wherever the
  // folder lists it.
  Escrever(Em("y.COMPACTADO1"), Deflate("y inteiro"));

  const bool passou = Passar("1");

  // Looked up by name because either entry may come first in the listing.
  auto x = std::find_if(entradas_.begin(), entradas_.end(), [](const Entrada& e) { return e.nome == "x.COMPACTADO1"; });
  ASSERT_NE(x, entradas_.end());
  if (c.restauradoNoWine && teste::SobWine() && x->ok) GTEST_SKIP() << c.restauradoNoWine;
  EXPECT_FALSE(passou);
  EXPECT_FALSE(x->ok);
  EXPECT_EQ(entradas_.size(), 2u);
  EXPECT_EQ(Ler(Em("y_1.txt")), "y inteiro");
  switch (c.restaurado.como) {
    // Looks at the name itself without following links, so even a dangling link left behind would
    // count as present.
    case Restaurado::Ausente: EXPECT_FALSE(fs::exists(fs::symlink_status(Em("x_1.txt")))); break;
    case Restaurado::Com:
    case Restaurado::Antigo: EXPECT_EQ(Ler(Em("x_1.txt")), c.restaurado.bytes); break;
    case Restaurado::Pasta: EXPECT_TRUE(fs::is_directory(Em("x_1.txt"))); break;
    case Restaurado::NaoOlhar: break;
  }
  // These are the cases where the pass opened the restored file and so reports what it holds.
  // NaoOlhar has empty bytes, which makes the expected ending \"ficou vazio\".
  const bool gravado = c.restaurado.como == Restaurado::Com || c.restaurado.como == Restaurado::NaoOlhar;
  EXPECT_EQ(Dito("x.COMPACTADO1"), u"x.COMPACTADO1: " + std::u16string(c.motivo) + u"; " +
                                       (gravado ? ComParte("x_1.txt", c.restaurado.bytes.size())
                                                : u"x_1.txt não foi gravado."));
  EXPECT_EQ(falhas_.size(), 1u);
}

// The sizes are chosen around pieces of 2048 bytes: 2500 is one whole piece and a part, 5000 is
// two whole pieces and 904 bytes. Different seeds keep the contents apart.
const std::string kDoisMil = Conteudo(2500, 2);
const std::string kCincoMil = Conteudo(5000, 3);
const std::string kVinteMil = Conteudo(20000, 4);

// Output is taken in requests of 2048 bytes. For 5000 bytes with a wrong checksum, the third
// request yields the last 904 and meets the fault, so 4096 stay. If the four checksum bytes are
// missing instead, nothing is wrong with what is there: all 5000 bytes stay and the cause is an
// incomplete file. The numbers 31 and -15 are zlib window settings for a gzip wrapper and for no
// header.
INSTANTIATE_TEST_SUITE_P(
    Conteudos, Falha,
    testing::Values(
        // The header is refused: nothing is written.
        CasoDeFalha{"gzip", Compactado(Deflate("em gzip", 31)), Com(""), u"dados danificados"},
        CasoDeFalha{"deflate_sem_cabecalho", Compactado(Deflate("cru", -15)), Com(""), u"dados danificados"},
        CasoDeFalha{"pede_dicionario", Compactado(Deflate("com dicionario", 15, "dicionario")), Com(""), u"dados danificados"},
        // The request that meets the fault (bytes 2048 on) writes nothing.
        CasoDeFalha{"deflate_danificado", Compactado(DeflateDanificado(kDoisMil)), Com(kDoisMil.substr(0, 2048)), u"dados danificados"},
        CasoDeFalha{"adler32_errado", Compactado(Inverter(Deflate(kCincoMil), 1)), Com(kCincoMil.substr(0, 4096)), u"dados danificados"},
        // A piece filled whole before the fault is kept, wherever the reads end.
        CasoDeFalha{"danificado_depois_de_pedacos_inteiros", Compactado(DeflateDanificado(kDoisMil.substr(0, 2048))),
                    Com(kDoisMil.substr(0, 2048)), u"dados danificados"},
        CasoDeFalha{"adler32_errado_depois_de_pedacos_inteiros",
                    Compactado(Inverter(Deflate(kCincoMil.substr(0, 4096)), 1)), Com(kCincoMil.substr(0, 4096)), u"dados danificados"},
        // A stream cut short keeps all that its bytes inflate to.
        CasoDeFalha{"truncado_no_meio", Compactado(Deflate(kVinteMil).substr(0, Deflate(kVinteMil).size() / 2)),
                    Com(InflarOQueHa(Deflate(kVinteMil).substr(0, Deflate(kVinteMil).size() / 2))), u"arquivo incompleto"},
        CasoDeFalha{"truncado_sem_adler32", Compactado(Deflate(kCincoMil).substr(0, Deflate(kCincoMil).size() - 4)),
                    Com(kCincoMil), u"arquivo incompleto"},
        CasoDeFalha{"so_um_byte", Compactado("\x78"), Com(""), u"arquivo incompleto"}),
    [](const testing::TestParamInfo<CasoDeFalha>& i) { return std::string(i.param.caso); });

// A separate array because conditionals such as #ifdef can't portably stand inside the arguments
// of a macro, and these cases differ by platform.
const CasoDeFalha kFalhasDeArquivo[] = {
        CasoDeFalha{"pasta_com_o_nome",
                    [](const fs::path& p) {
                      fs::create_directory(p / "x.COMPACTADO1");
                      return ArquivoAberto();
                    },
                    Ausente(), u"é uma pasta"},
        // A folder where the restored file would go.
        CasoDeFalha{"restaurado_e_uma_pasta",
                    [](const fs::path& p) {
                      Escrever(p / "x.COMPACTADO1", Deflate("novo"));
                      fs::create_directory(p / "x_1.txt");
                      return ArquivoAberto();
                    },
                    {Restaurado::Pasta, {}}, u"há uma pasta com o nome do arquivo restaurado"},
#ifdef _WIN32
        CasoDeFalha{"compactado_retido_por_escritor",
                    [](const fs::path& p) {
                      Escrever(p / "x.COMPACTADO1", Deflate("retido"));
                      // A share mode of 0 refuses every other open of the file while this handle
                      // lives, so the pass can't read it.
                      HANDLE h = ::CreateFileW((p / "x.COMPACTADO1").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                      if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("CreateFileW");
                      return ArquivoAberto(reinterpret_cast<Identificador>(h));
                    },
                    Ausente(), u"em uso por outro programa"},
        // Windows refuses to create over a hidden file with normal attributes.
        CasoDeFalha{"restaurado_oculto",
                    [](const fs::path& p) {
                      Escrever(p / "x.COMPACTADO1", Deflate("novo"));
                      Escrever(p / "x_1.txt", "antigo");
                      if (!::SetFileAttributesW((p / "x_1.txt").c_str(), FILE_ATTRIBUTE_HIDDEN))
                        throw std::runtime_error("SetFileAttributesW");
                      return ArquivoAberto();
                    },
                    Antigo("antigo"), u"sem permissão para gravar o arquivo restaurado",
                    "Wine creates over a hidden file"},
#else
        CasoDeFalha{"link_sem_alvo",
                    [](const fs::path& p) {
                      // The link matches by name and is listed, but opening it leads nowhere, so
                      // the entry fails as not found instead of being passed over.
                      fs::create_symlink(p / "nada", p / "x.COMPACTADO1");
                      return ArquivoAberto();
                    },
                    Ausente(), u"arquivo não encontrado"},
        CasoDeFalha{"compactado_retido_por_escritor",
                    [](const fs::path& p) {
                      Escrever(p / "x.COMPACTADO1", Deflate("retido"));
                      int fd = ::open((p / "x.COMPACTADO1").c_str(), O_RDWR | O_CLOEXEC);
                      // flock is advisory and stops no read by itself: the pass notices it only by
                      // asking for a lock of its own. The lock belongs to this open file, so it
                      // also conflicts with another open in the same process.
                      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) throw std::runtime_error("flock");
                      return ArquivoAberto(fd);
                    },
                    Ausente(), u"em uso por outro programa"},
#endif
        CasoDeFalha{"restaurado_retido_por_leitor",
                    [](const fs::path& p) {
                      Escrever(p / "x.COMPACTADO1", Deflate("novo"));
                      Escrever(p / "x_1.txt", "antigo");
                      // The reader stays open during the pass. The old text must survive, so the
                      // conflict has to be noticed before the file is emptied.
                      return AbrirParaLeitura((p / "x_1.txt").native());
                    },
                    Antigo("antigo"), u"o arquivo restaurado está em uso por outro programa"},
        CasoDeFalha{"restaurado_somente_leitura",
                    [](const fs::path& p) {
                      Escrever(p / "x.COMPACTADO1", Deflate("novo"));
                      Escrever(p / "x_1.txt", "antigo");
                      // Replaces the whole set of permissions, so the owner loses the right to
                      // write as well.
                      fs::permissions(p / "x_1.txt", fs::perms::owner_read | fs::perms::group_read);
                      return ArquivoAberto();
                    },
                    Antigo("antigo"), u"sem permissão para gravar o arquivo restaurado",
                    "Wine lets root replace a read-only file"},
#ifndef _WIN32
        // Links and devices: POSIX only. The restored name leads back to the
        // compacted file: it is not emptied under its own reader.
        CasoDeFalha{"compactado_e_o_proprio_restaurado",
                    [](const fs::path& p) {
                      Escrever(p / "x_1.txt", Deflate("eu mesmo"));
                      // The link's target is relative to the folder of the link, so x.COMPACTADO1
                      // leads to x_1.txt, the very name its data would be restored to. The
                      // compressed bytes must still be there afterwards.
                      fs::create_symlink("x_1.txt", p / "x.COMPACTADO1");
                      return ArquivoAberto();
                    },
                    Antigo(Deflate("eu mesmo")), u"o arquivo restaurado está em uso por outro programa"},
        CasoDeFalha{"disco_cheio",
                    [](const fs::path& p) {
                      Escrever(p / "x.COMPACTADO1", Deflate("nao cabe"));
                      // /dev/full can be opened but refuses writes as a full disk would. Its
                      // contents are not compared, since reading it yields zeros without end.
                      fs::create_symlink("/dev/full", p / "x_1.txt");
                      return ArquivoAberto();
                    },
                    {Restaurado::NaoOlhar, {}}, u"disco cheio"}
#endif
};

INSTANTIATE_TEST_SUITE_P(
    Arquivos, Falha, testing::ValuesIn(kFalhasDeArquivo),
    [](const testing::TestParamInfo<CasoDeFalha>& i) { return std::string(i.param.caso); });

// --- A stream cut off ----------------------------------------------------------

// The bytes of `bytes` before `corte`, counted from the end when negative.
std::string Cortado(const std::string& bytes, std::ptrdiff_t corte) {
  // With 40 bytes, a cut of 5 keeps the first 5 and a cut of -3 keeps the first 37. A negative cut
  // must not go beyond the length.
  return bytes.substr(0, static_cast<std::size_t>(corte < 0 ? static_cast<std::ptrdiff_t>(bytes.size()) + corte : corte));
}

// A deflate match can stand for up to 258 bytes, so a few bytes of this stream expand to a great
// deal and inflate still has output to give after the last input byte is taken.
const std::string kRepetido = Deflate(std::string(100000, 'x'));  // long matches
const std::string kVariado = Deflate(Conteudo(20000, 6));

class Corte : public Descompactar, public testing::WithParamInterface<CasoDeConteudo> {};

// The last bytes come from inflate once the file has nothing more to give:
// none of them may be lost, yet the entry fails.
TEST_P(Corte, FalhaComTudoOQueOsBytesPresentesInflam) {
  const CasoDeConteudo& c = GetParam();
  // Checks the expected column against zlib itself, so a wrong row fails here and is not blamed on
  // the restore.
  ASSERT_EQ(InflarOQueHa(c.compactado), c.restaurado);  // the table is right
  Escrever(Em("x.COMPACTADO1"), c.compactado);

  EXPECT_FALSE(Passar("1"));
  EXPECT_EQ(Ler(Em("x_1.txt")), c.restaurado);
}

// A cut of -4 drops exactly the checksum and -1 leaves three of its four bytes. In both the data
// is already complete, all 100000 bytes are kept, and the entry still fails.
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

// --- One inflater for the whole pass ---------------------------------------------

// What each entry of a sequence holds and must leave.
struct EntradaDaSequencia {
  std::string compactado;
  std::string restaurado;
  // Also decides the expected outcome: an entry counts as restored exactly when this is null.
  const char16_t* motivo;  // nullptr: restored
};

// Every way an entry can leave the inflater (done, a fault in the header or
// the data, a dictionary asked for, a stream cut inside a match, an empty
// file) followed by each other one, big entries before empty ones: each entry
// restores as it would alone.
class Sequencia : public Descompactar, public testing::WithParamInterface<bool> {};

TEST_P(Sequencia, CadaEntradaComoSeFosseAUnica) {
  const std::string grande = Conteudo(300000, 11), medio = Conteudo(70000, 12), pequeno = Conteudo(3000, 13);
  std::vector<EntradaDaSequencia> sequencia = {
      {Deflate(grande), grande, nullptr},
      {"", "", nullptr},
      {DeflateDanificado(kDoisMil), kDoisMil.substr(0, 2048), u"dados danificados"},
      {Deflate("depois do danificado"), "depois do danificado", nullptr},
      {Cortado(kRepetido, 40), InflarOQueHa(Cortado(kRepetido, 40)), u"arquivo incompleto"},
      {Deflate(pequeno, 9), pequeno, nullptr},
      {Deflate("com dicionario", 15, "dicionario"), "", u"dados danificados"},
      {Deflate(""), "", nullptr},
      {Cortado(Deflate(medio), -3), medio, u"arquivo incompleto"},
      {Deflate("em gzip", 31), "", u"dados danificados"},
      {Deflate(kCincoMil), kCincoMil, nullptr},
      {Inverter(Deflate(kCincoMil), 1), kCincoMil.substr(0, 4096), u"dados danificados"},
      {Deflate(medio), medio, nullptr},
      {Deflate(""), "", nullptr},
  };
  // Running the list both ways puts each neighbouring pair in both orders, so a state left over in
  // either direction would show.
  if (GetParam()) std::reverse(sequencia.begin(), sequencia.end());
  // Empty files come first, only to learn the order in which the folder lists these names. The
  // streams are then written over them in that order, so that the pass meets the sequence as it
  // stands in the table.
  for (std::size_t i = 0; i < sequencia.size(); ++i) Escrever(Em("e" + std::to_string(i) + ".COMPACTADO1"), "");
  const std::vector<std::string> ordem = Listagem(*pasta_, "1");
  ASSERT_EQ(ordem.size(), sequencia.size());
  for (std::size_t i = 0; i < ordem.size(); ++i) Escrever(Em(ordem[i]), sequencia[i].compactado);

  // The result is not checked because the sequence contains failures by design; each entry is
  // judged below.
  Passar("1");

  ASSERT_EQ(entradas_.size(), ordem.size());
  for (std::size_t i = 0; i < ordem.size(); ++i) {
    const EntradaDaSequencia& e = sequencia[i];
    // For e3.COMPACTADO1 the stem is e3 and the expected name e3_1.txt.
    const std::string restaurado = ordem[i].substr(0, ordem[i].find('.')) + "_1.txt";
    EXPECT_EQ(entradas_[i], (Entrada{ordem[i], restaurado, e.motivo == nullptr})) << i;
    const std::optional<std::string> bytes = Ler(Em(restaurado));
    // Must stop here, because the lines below read through the optional.
    ASSERT_TRUE(bytes) << ordem[i];
    EXPECT_EQ(bytes->size(), e.restaurado.size()) << ordem[i];
    EXPECT_TRUE(*bytes == e.restaurado) << ordem[i];  // no long diff on failure
    if (e.motivo) {
      EXPECT_EQ(Dito(ordem[i]), U16(ordem[i]) + u": " + e.motivo + u"; " + ComParte(restaurado, e.restaurado.size()));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ordens, Sequencia, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "ao_contrario" : "direta"; });

// --- The pass result ----------------------------------------------------------

class SucessoDaPassada : public Descompactar, public testing::WithParamInterface<std::vector<bool>> {};

// Three entries; the ones marked false in listing order hold a gzip file.
TEST_P(SucessoDaPassada, VerdadeiroSoSeTodasForamRestauradas) {
  const std::vector<bool>& restauradas = GetParam();
  for (const char* nome : {"a.COMPACTADO1", "b.COMPACTADO1", "c.COMPACTADO1"}) Escrever(Em(nome), "");
  // The names are created empty first so that the flags can be assigned by position in the
  // listing.
  const std::vector<std::string> ordem = Listagem(*pasta_, "1");
  ASSERT_EQ(ordem.size(), 3u);
  std::vector<Entrada> esperadas;
  for (std::size_t i = 0; i < ordem.size(); ++i) {
    // A gzip stream is refused at its header. The restored file has been created by then and stays
    // empty, which is what the loop below expects.
    Escrever(Em(ordem[i]), restauradas[i] ? Deflate("bom") : Deflate("ruim", 31));
    esperadas.push_back({ordem[i], ordem[i].substr(0, 1) + "_1.txt", restauradas[i]});
  }

  bool todas = std::find(restauradas.begin(), restauradas.end(), false) == restauradas.end();
  EXPECT_EQ(Passar("1"), todas);
  EXPECT_EQ(entradas_, esperadas);  // each tried once, in listing order
  for (std::size_t i = 0; i < ordem.size(); ++i)
    EXPECT_EQ(Ler(Em(esperadas[i].restaurado)), restauradas[i] ? "bom" : "") << ordem[i];

  EXPECT_EQ(falhas_.size(), static_cast<std::size_t>(std::count(restauradas.begin(), restauradas.end(), false)));
  // A second run over the same folder finds the restored files of the first one already there. It
  // has to replace them and come to the same result.
  EXPECT_EQ(DescompactarArquivo("1", *pasta_), todas);

  // One notice: the success box, or the warning.
  AvisosGravados avisos;
  DescompactarTudo(*pasta_, avisos);
  // There are no files of kind 2, and a kind without entries adds no notice, so one is left.
  ASSERT_EQ(avisos.registros.size(), 1u);
  EXPECT_EQ(avisos.registros[0].tipo, todas ? AvisosGravados::Tipo::Informacao : AvisosGravados::Tipo::Aviso);
}

INSTANTIATE_TEST_SUITE_P(Casos, SucessoDaPassada,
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
    // Taken before the base class records the box, at the moment when the person would see it.
    // Comparing these snapshots shows what had been restored before each notice and what had not.
    nomesAoMostrar.push_back(Nomes(pasta));
    AvisosGravados::MostrarInformacao(t);
  }
  void MostrarAviso(const std::u16string& t) override {
    nomesAoMostrar.push_back(Nomes(pasta));
    AvisosGravados::MostrarAviso(t);
  }
  fs::path pasta;
  std::vector<std::set<std::string>> nomesAoMostrar;
};

// The wording is written out here rather than taken from the program's constant, so a change of
// text makes the tests fail.
const AvisosGravados::Registro kCaixa{AvisosGravados::Tipo::Informacao, u"Arquivo descompactado com sucesso."};

// The two-pass rule with any pass, as the window runs it through its own.
class ComandoComPassos : public testing::TestWithParam<std::pair<bool, bool>> {};

// This form takes a pass that answers only true or false. False can't tell a failure from an empty
// folder, so after it no notice is shown and the second step still runs.
TEST_P(ComandoComPassos, CaixaDepoisDeCadaPassoVerdadeiroEOSegundoSoDepoisDela) {
  const auto [primeiro, segundo] = GetParam();
  std::vector<std::string> eventos;
  struct : AvisosGravados {
    // A pointer to the list shared with the steps, which puts boxes and steps into one order of
    // events. It has to be set before the command runs.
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
  // These bytes are no zlib header, so the entry fails before it yields data and a_1.txt is left
  // empty.
  Escrever(Em("a.COMPACTADO1"), "nao e zlib");
  Escrever(Em("b.COMPACTADO2"), Deflate("dois"));
  AvisosGravados avisos;

  // Appends to the same list the fixture's observer uses, so the entries of both kinds end up in
  // one sequence.
  DescompactarTudo(*pasta_, avisos, [this](const NomeNativo& n, const NomeNativo& r, bool ok) {
    entradas_.push_back({Utf8DoCaminho(fs::path(n)), Utf8DoCaminho(fs::path(r)), ok});
  });

  EXPECT_EQ(avisos.registros,
            (std::vector<AvisosGravados::Registro>{
                {AvisosGravados::Tipo::Aviso, u"Não foi possível restaurar 1 de 1 arquivo *.COMPACTADO1:\n"
                                              u"a.COMPACTADO1: dados danificados; a_1.txt ficou vazio."},
                kCaixa}));
  EXPECT_EQ(entradas_, (std::vector<Entrada>{{"a.COMPACTADO1", "a_1.txt", false},
                                             {"b.COMPACTADO2", "b_2.txt", true}}));
}


// --- What the person is told of failures --------------------------------------

using Tipo = AvisosGravados::Tipo;

// The compacted files that failed, in the order the folder lists them.
std::vector<std::string> NaOrdem(const fs::path& pasta, std::string_view ls_Comp, const std::set<std::string>& nomes) {
  // Walks the listing and not the given set, which is sorted, because the warning names the
  // failures in the order the pass met them.
  std::vector<std::string> ordem;
  for (const std::string& n : Listagem(pasta, ls_Comp))
    if (nomes.contains(n)) ordem.push_back(n);
  return ordem;
}

// A damaged, a cut-off and an unwritable entry among good ones: the warning
// names each with its cause and what its restored file holds, and comes
// before the second kind is restored.
TEST_F(Descompactar, ComandoAvisaCadaFalhaDoTipoAntesDoTipoSeguinte) {
  const std::string bom = Conteudo(3000, 8);
  const std::string cortado = Cortado(kVariado, -3000);
  Escrever(Em("g.COMPACTADO1"), Deflate(bom));
  Escrever(Em("d.COMPACTADO1"), DeflateDanificado(kDoisMil));
  Escrever(Em("c.COMPACTADO1"), cortado);
  Escrever(Em("u.COMPACTADO1"), Deflate(bom));
  // A folder in the place of the restored file makes an entry fail although its data is good.
  fs::create_directory(Em("u_1.txt"));
  Escrever(Em("h.COMPACTADO2"), Deflate("h"));
  Escrever(Em("i.COMPACTADO2"), Deflate("i"));
  AvisosQueOlhamAPasta avisos(*pasta_);

  DescompactarTudo(*pasta_, avisos);

  // Kept by name, since the order of the lines in the warning is known only from the listing.
  const std::map<std::string, std::u16string> linhas{
      {"d.COMPACTADO1", u"d.COMPACTADO1: dados danificados; d_1.txt ficou só com parte dos dados (2048 bytes)."},
      {"c.COMPACTADO1", u"c.COMPACTADO1: arquivo incompleto; " + ComParte("c_1.txt", InflarOQueHa(cortado).size())},
      {"u.COMPACTADO1", u"u.COMPACTADO1: há uma pasta com o nome do arquivo restaurado; u_1.txt não foi gravado."}};
  // Four files of kind 1 were tried, and g is the one that was restored; the two of kind 2 are not
  // counted here.
  std::u16string aviso = u"Não foi possível restaurar 3 de 4 arquivos *.COMPACTADO1:";
  for (const std::string& n : NaOrdem(*pasta_, "1", {"d.COMPACTADO1", "c.COMPACTADO1", "u.COMPACTADO1"}))
    aviso += u"\n" + linhas.at(n);
  EXPECT_EQ(avisos.registros, (std::vector<AvisosGravados::Registro>{{Tipo::Aviso, aviso}, kCaixa}));
  ASSERT_EQ(avisos.nomesAoMostrar.size(), 2u);
  EXPECT_FALSE(avisos.nomesAoMostrar[0].contains("h_2.txt"));
  EXPECT_EQ(Ler(Em("g_1.txt")), bom);
  EXPECT_EQ(Ler(Em("d_1.txt")), kDoisMil.substr(0, 2048));
  EXPECT_EQ(Ler(Em("c_1.txt")), InflarOQueHa(cortado));
  EXPECT_EQ(Ler(Em("h_2.txt")), "h");
  EXPECT_EQ(Ler(Em("i_2.txt")), "i");
}

// A folder of many failures: the first kFalhasNoAviso lines, then how many
// more. The kind without entries says nothing.
TEST_F(Descompactar, AvisoDeMuitasFalhasTemLimite) {
  std::set<std::string> ruins;
  for (int i = 0; i < 23; ++i) {
    // Adding 100 gives each number three digits, so every stem, f100 to f122, has four characters.
    // The expected lines below cut the name at that length.
    const std::string nome = "f" + std::to_string(100 + i) + ".COMPACTADO2";
    Escrever(Em(nome), "nao e zlib");
    ruins.insert(nome);
  }
  Escrever(Em("bom.COMPACTADO2"), Deflate("bom"));
  AvisosGravados avisos;

  DescompactarTudo(*pasta_, avisos);

  std::u16string aviso = u"Não foi possível restaurar 23 de 24 arquivos *.COMPACTADO2:";
  const std::vector<std::string> ordem = NaOrdem(*pasta_, "2", ruins);
  // The warning lists kFalhasNoAviso entries and sums up the rest. With 23 failures and \"e mais
  // 3\" at the end, the limit is 20; changing that constant means changing this text too.
  for (std::size_t i = 0; i < kFalhasNoAviso; ++i) {
    aviso += u"\n";
    aviso += U16(ordem[i]);
    aviso += u": dados danificados; ";
    aviso += U16(ordem[i].substr(0, 4));
    aviso += u"_2.txt ficou vazio.";
  }
  aviso += u"\ne mais 3.";
  EXPECT_EQ(avisos.registros, (std::vector<AvisosGravados::Registro>{{Tipo::Aviso, aviso}}));
}

// The two-pass rule over passes that tell their failures.
struct CasoDePassos {
  const char* caso;
  char um, dois;  // each pass: '-' finds nothing, 'v' restores all, 'f' has a failure
  std::vector<std::string> eventos;
};

void PrintTo(const CasoDePassos& c, std::ostream* os) { *os << c.caso; }

class ComandoComResultados : public testing::TestWithParam<CasoDePassos> {};

TEST_P(ComandoComResultados, AvisoOuCaixaDepoisDeCadaPassoEmOrdem) {
  const CasoDePassos& c = GetParam();
  std::vector<std::string> eventos;
  struct : AvisosGravados {
    // Shared with the pass, so both write into one order of events. These overrides don't call the
    // base class, so the inherited record of notices stays empty.
    std::vector<std::string>* eventos;
    void MostrarInformacao(const std::u16string& t) override {
      eventos->push_back(t == kTextoDescompactado ? "caixa" : "outra caixa");
    }
    void MostrarAviso(const std::u16string& t) override { eventos->push_back("aviso: " + Utf8DeUtf16(t)); }
  } avisos;
  avisos.eventos = &eventos;

  DescompactarTudo(
      [&](std::string_view ls_Comp) {
        eventos.push_back("passo " + std::string(ls_Comp));
        ResultadoDaPassada r;
        const char como = ls_Comp == "1" ? c.um : c.dois;
        // Two entries tried is what makes 'v' a success. With none tried and no failures, as for
        // '-', the command has to stay silent.
        if (como != '-') r.tentadas = 2;
        // One of the two entries fails as cut short, with 10 bytes left in its restored file,
        // which gives the \"1 de 2\" and \"10 bytes\" of the expected warnings.
        if (como == 'f')
          r.falhas.push_back({fs::path("a.COMPACTADO" + std::string(ls_Comp)).native(),
                              fs::path("a_" + std::string(ls_Comp) + ".txt").native(), MotivoDaFalha::Incompleto, 0,
                              10});
        return r;
      },
      avisos);

  EXPECT_EQ(eventos, c.eventos);
}

const std::string kAvisoUm =
    "aviso: Não foi possível restaurar 1 de 2 arquivos *.COMPACTADO1:\n"
    "a.COMPACTADO1: arquivo incompleto; a_1.txt ficou só com parte dos dados (10 bytes).";
const std::string kAvisoDois =
    "aviso: Não foi possível restaurar 1 de 2 arquivos *.COMPACTADO2:\n"
    "a.COMPACTADO2: arquivo incompleto; a_2.txt ficou só com parte dos dados (10 bytes).";

// After each step comes one notice at most: a box for a full success, a warning for a failure,
// nothing for an empty kind. A failure in the first step never keeps the second from running.
INSTANTIATE_TEST_SUITE_P(
    Casos, ComandoComResultados,
    testing::Values(CasoDePassos{"nada_nada", '-', '-', {"passo 1", "passo 2"}},
                    CasoDePassos{"todos_nada", 'v', '-', {"passo 1", "caixa", "passo 2"}},
                    CasoDePassos{"nada_falha", '-', 'f', {"passo 1", "passo 2", kAvisoDois}},
                    CasoDePassos{"falha_todos", 'f', 'v', {"passo 1", kAvisoUm, "passo 2", "caixa"}},
                    CasoDePassos{"todos_falha", 'v', 'f', {"passo 1", "caixa", "passo 2", kAvisoDois}},
                    CasoDePassos{"falha_falha", 'f', 'f', {"passo 1", kAvisoUm, "passo 2", kAvisoDois}}),
    [](const testing::TestParamInfo<CasoDePassos>& i) { return std::string(i.param.caso); });

// --- Progress and stop ----------------------------------------------------------

struct CasoDeParada {
  const char* caso;
  int tipoUm, tipoDois;  // entries of each kind, "eN.COMPACTADOk" holding "dado N"
  bool primeiroDanificado;  // the first kind-1 entry in listing order is damaged
  int pararDepoisDe;        // entries tried when the stop is asked; 0: before the command
  // Empty when the command is expected to finish without being interrupted.
  std::string mensagem;     // without the failure lines
  std::size_t caixas;
};

void PrintTo(const CasoDeParada& c, std::ostream* os) { *os << c.caso; }

class Parada : public Descompactar, public testing::WithParamInterface<CasoDeParada> {};

// A stop takes effect before the next entry: what was tried stays as it was
// left, whole when restored, and nothing after it is touched.
TEST_P(Parada, InterrompeAntesDaProximaEntrada) {
  const CasoDeParada& c = GetParam();
  for (int i = 0; i < c.tipoUm; ++i) Escrever(Em("e" + std::to_string(i) + ".COMPACTADO1"), Deflate("dado " + std::to_string(i)));
  for (int i = 0; i < c.tipoDois; ++i) Escrever(Em("e" + std::to_string(i) + ".COMPACTADO2"), Deflate("dado " + std::to_string(i)));
  // Needs at least one entry of kind 1, which every row below has.
  const std::string danificado = Listagem(*pasta_, "1").front();
  if (c.primeiroDanificado) Escrever(Em(danificado), "nao e zlib");
  Andamento andamento;
  if (c.pararDepoisDe == 0) andamento.PedirParada();
  const ObservadorDeEntrada registrar = Observador();
  AvisosGravados avisos;

  std::string mensagem;
  try {
    DescompactarTudo(*pasta_, avisos,
                     [&](const NomeNativo& n, const NomeNativo& r, bool ok) {
                       registrar(n, r, ok);
                       // The stop is asked from inside the observer, when the entry just reported
                       // is already done. With 0 this never matches, as the list holds at least
                       // one entry here; that row asks before the command starts.
                       if (static_cast<int>(entradas_.size()) == c.pararDepoisDe) andamento.PedirParada();
                     },
                     &andamento);
  } catch (const Interrompido& e) {
    // Stays empty when nothing is thrown, so a missing interruption fails the comparison with the
    // expected message.
    mensagem = e.what();
  }

  // Entry numbers have one digit, so the first two characters are the whole stem, such as e0. The
  // failures met before the stop follow the message, since no warning will be shown for that kind.
  const std::string linhaDoDanificado =
      "\n" + danificado + ": dados danificados; " + danificado.substr(0, 2) + "_1.txt ficou vazio.";
  EXPECT_EQ(mensagem, c.mensagem + (c.primeiroDanificado ? linhaDoDanificado : ""));
  EXPECT_EQ(avisos.registros.size(), c.caixas);
  ASSERT_EQ(entradas_.size(), static_cast<std::size_t>(c.pararDepoisDe));
  std::set<std::string> tentados;
  for (const Entrada& e : entradas_) {
    tentados.insert(e.nome);
    if (e.ok) {
      // In e3.COMPACTADO1 the dot is at index 2, so the one character taken from index 1 is 3 and
      // the file must hold \"dado 3\".
      EXPECT_EQ(Ler(Em(e.restaurado)), "dado " + e.nome.substr(1, e.nome.find('.') - 1)) << e.nome;
    }
  }
  for (const std::string& nome : Nomes(*pasta_)) {
    // Goes back from restored name to compacted name: in e3_1.txt the stem before _ is e3 and the
    // fifth character from the end is the kind, 1. Whatever was restored must belong to an entry
    // the observer saw.
    if (nome.ends_with(".txt")) {
      EXPECT_TRUE(tentados.contains(nome.substr(0, nome.find('_')) + ".COMPACTADO" + nome.substr(nome.size() - 5, 1)))
          << nome << " was not tried yet is there";
    }
  }
}

// In the second row two entries are tried and the damaged one is listed first, so one was restored
// and one failed. A kind that is interrupted shows neither box nor warning, which is why only a
// kind that was completed adds to the last column.
INSTANTIATE_TEST_SUITE_P(
    Casos, Parada,
    testing::Values(
        CasoDeParada{"no_meio", 5, 1, false, 2,
                     "Interrompido. 2 de 5 arquivos *.COMPACTADO1 foram restaurados; os demais não foram tentados.", 0},
        CasoDeParada{"com_uma_falha", 5, 0, true, 2,
                     "Interrompido. 1 de 5 arquivos *.COMPACTADO1 foi restaurado e 1 falhou; os demais não foram "
                     "tentados.",
                     0},
        CasoDeParada{"falta_um", 3, 0, false, 2,
                     "Interrompido. 2 de 3 arquivos *.COMPACTADO1 foram restaurados; o restante não foi tentado.", 0},
        CasoDeParada{"antes_de_comecar", 3, 2, false, 0,
                     "Interrompido. Nenhum de 3 arquivos *.COMPACTADO1 foi restaurado; os demais não foram tentados.",
                     0},
        // Asked during the last entry of the first kind: its box, then the
        // stop before the second kind's first entry.
        CasoDeParada{"entre_os_tipos", 2, 1, false, 2,
                     "Interrompido. Nenhum de 1 arquivo *.COMPACTADO2 foi restaurado; o restante não foi tentado.", 1},
        // Nothing is left to stop before.
        CasoDeParada{"depois_da_ultima", 2, 0, false, 2, "", 1}),
    [](const testing::TestParamInfo<CasoDeParada>& i) { return std::string(i.param.caso); });

TEST_F(Descompactar, AndamentoContaAsEntradasDeCadaTipo) {
  for (const char* nome : {"a.COMPACTADO1", "b.COMPACTADO1", "c.COMPACTADO1", "a.COMPACTADO2", "b.COMPACTADO2"})
    Escrever(Em(nome), Deflate(nome));
  Escrever(Em(Listagem(*pasta_, "1")[1]), "nao e zlib");  // a failed entry counts as done
  Andamento andamento;
  std::vector<std::string> fotos;
  auto foto = [&] {
    // Read from inside the observer, where the entry being reported is already counted: the first
    // photo of three entries says 1/3, not 0/3.
    const Andamento::Foto f = andamento.Agora();
    return std::string(f.unidade == Andamento::Unidade::Entradas ? "entradas " : "bytes ") + std::to_string(f.feitos) +
           "/" + std::to_string(f.total);
  };
  AvisosGravados avisos;

  DescompactarTudo(*pasta_, avisos, [&](const NomeNativo&, const NomeNativo&, bool) { fotos.push_back(foto()); },
                   &andamento);

  EXPECT_EQ(fotos, (std::vector<std::string>{"entradas 1/3", "entradas 2/3", "entradas 3/3", "entradas 1/2",
                                             "entradas 2/2"}));
  // A pass with nothing to do starts a count of its own.
  fs::remove(Em("a.COMPACTADO2"));
  fs::remove(Em("b.COMPACTADO2"));
  // An empty observer is allowed. The count left by the command was 2/2, so 0/0 shows that this
  // pass replaced it.
  RestaurarCompactados("2", *pasta_, {}, &andamento);
  EXPECT_EQ(foto(), "entradas 0/0");
  // Nothing out of nothing counts as finished, so the percentage must not be computed as a
  // division by zero.
  EXPECT_EQ(andamento.Agora().Percentual(), 100);
}

// Entries that appear during the pass may be taken or not (a folder of
// thousands is listed in batches, and a later batch may hold them); what is
// done never passes the whole that was counted.
TEST_F(Descompactar, AndamentoNuncaPassaDoTotalQuandoAPastaCresce) {
  constexpr std::uint64_t kAntes = 2000;
  for (std::uint64_t i = 0; i < kAntes; ++i) {
    std::string nome = "a";
    nome += std::to_string(i);
    nome += ".COMPACTADO1";
    Escrever(Em(nome), Deflate("a"));
  }
  Andamento andamento;
  std::vector<Andamento::Foto> fotos;
  const ResultadoDaPassada r = RestaurarCompactados(
      "1", *pasta_,
      [&](const NomeNativo&, const NomeNativo&, bool) {
        fotos.push_back(andamento.Agora());
        // The 500 files are added once, during the first entry, when the total has already been
        // set.
        if (fotos.size() == 1)
          for (int i = 0; i < 500; ++i) {
            std::string nome = "n";
            nome += std::to_string(i);
            nome += ".COMPACTADO1";
            Escrever(Em(nome), Deflate("n"));
          }
      },
      &andamento);

  EXPECT_TRUE(r.Restaurou());
  // The observer is called once for each entry tried, whether or not some of the new files were
  // among them.
  ASSERT_EQ(fotos.size(), r.tentadas);
  ASSERT_GE(r.tentadas, kAntes);
  for (const Andamento::Foto& f : fotos) {
    // The total is fixed at the start of the pass and must not move with the folder.
    EXPECT_EQ(f.total, static_cast<std::int64_t>(kAntes));
    EXPECT_LE(f.feitos, kAntes);
  }
  // The last entry has to bring the count to exactly the total, so progress ends at the full
  // amount.
  EXPECT_EQ(fotos.back().feitos, kAntes);
}

// A pass takes what the folder listed as it began: an entry made during it
// is left for the next pass, an entry gone by its turn fails as not found,
// with no restored file, and the whole counted is the entries taken.
TEST_F(Descompactar, APassadaTomaOQueAPastaListavaAoComecar) {
  for (const char* nome : {"a.COMPACTADO1", "b.COMPACTADO1", "c.COMPACTADO1", "d.COMPACTADO1"})
    Escrever(Em(nome), Deflate(nome));
  Andamento andamento;
  std::vector<std::string> vistos;
  std::vector<std::int64_t> totais;
  const ResultadoDaPassada r = RestaurarCompactados(
      "1", *pasta_,
      [&](const NomeNativo& n, const NomeNativo&, bool) {
        vistos.push_back(Utf8DoCaminho(fs::path(n)));
        totais.push_back(andamento.Agora().total);
        // The folder is changed only during the first entry. Later calls just record what they
        // see.
        if (vistos.size() > 1) return;
        // Removes the three files that have not had their turn yet. Which ones they are depends on
        // the listing, so the entry already seen is the one spared.
        for (const char* nome : {"a.COMPACTADO1", "b.COMPACTADO1", "c.COMPACTADO1", "d.COMPACTADO1"})
          if (vistos[0] != nome) fs::remove(Em(nome));
        Escrever(Em("novo.COMPACTADO1"), Deflate("novo"));
      },
      &andamento);

  EXPECT_EQ(r.tentadas, 4u);
  // The total read at each of the four entries is 4: neither the three removed files nor the new
  // one change it.
  EXPECT_EQ(totais, std::vector<std::int64_t>(4, 4));
  ASSERT_EQ(r.falhas.size(), 3u);
  for (const FalhaDeEntrada& f : r.falhas) {
    EXPECT_EQ(f.motivo, MotivoDaFalha::CompactadoNaoEncontrado);
    // Here -1 means that no restored file was written, which is different from 0, a file left
    // empty.
    EXPECT_EQ(f.bytes, -1);
    EXPECT_FALSE(Ler(*pasta_ / f.restaurado));
  }
  EXPECT_EQ(std::count(vistos.begin(), vistos.end(), "novo.COMPACTADO1"), 0);
  EXPECT_FALSE(Ler(Em("novo_1.txt")));
  // The next pass finds it.
  entradas_.clear();
  EXPECT_TRUE(Passar("1"));
  // The two are the one file spared above and the new one. The removed entries are no longer
  // listed, so they do not fail again.
  EXPECT_EQ(entradas_.size(), 2u);
  EXPECT_EQ(Ler(Em("novo_1.txt")), "novo");
}

// The second kind is listed after the first kind's box: what was put in the
// folder while it was up is restored.
TEST_F(Descompactar, OSegundoTipoVeOQueChegouDuranteACaixaDoPrimeiro) {
  Escrever(Em("a.COMPACTADO1"), Deflate("um"));
  Escrever(Em("b.COMPACTADO2"), Deflate("dois"));
  struct AvisosQueTrazemUmArquivo : AvisosGravados {
    explicit AvisosQueTrazemUmArquivo(fs::path p) : novo(std::move(p)) {}
    void MostrarInformacao(const std::u16string& t) override {
      // Writes the file during the first box only: the base class records the box afterwards, so
      // the list is still empty at this point, and no longer so at the second box.
      if (registros.empty()) Escrever(novo, Deflate("chegou"));
      AvisosGravados::MostrarInformacao(t);
    }
    fs::path novo;
  } avisos(Em("c.COMPACTADO2"));

  DescompactarTudo(*pasta_, avisos, Observador());

  EXPECT_EQ(avisos.registros, (std::vector{kCaixa, kCaixa}));
  EXPECT_EQ(Ler(Em("c_2.txt")), "chegou");
  EXPECT_EQ(Ler(Em("b_2.txt")), "dois");
}

// Every entry of the first kind comes before any of the second, each kind in
// the order the folder lists it, whatever the names.
TEST_F(Descompactar, OrdemDasEntradasEntreOsTipos) {
  // The kinds are mixed and neither the names nor their case follow the expected order, so sorting
  // by name or taking both kinds in one walk would be noticed.
  for (const char* nome : {"z.COMPACTADO2", "a.COMPACTADO1", "m.compactado2", "b.CompActado1", "c.COMPACTADO2",
                           "y.COMPACTADO1"})
    Escrever(Em(nome), Deflate(nome));
  std::vector<std::string> esperados = Listagem(*pasta_, "1");
  // The second kind's listing goes after the whole of the first, which is the order in which the
  // command runs its passes.
  for (const std::string& n : Listagem(*pasta_, "2")) esperados.push_back(n);
  AvisosGravados avisos;

  DescompactarTudo(*pasta_, avisos, Observador());

  std::vector<std::string> vistos;
  for (const Entrada& e : entradas_) vistos.push_back(e.nome);
  EXPECT_EQ(vistos, esperados);
}

}  // namespace
}  // namespace drelvano
