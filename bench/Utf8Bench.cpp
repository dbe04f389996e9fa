// The UTF-8 transcoder against the C library's iconv, both directions, on
// the kinds of line the cipher commands see: ASCII, Portuguese, and both
// enciphered. Speeds are in UTF-8 bytes per second for either direction.
//
//   cmake -S . -B build -DDRELVANO_BENCH=ON && cmake --build build --target drelvano_utf8_bench
//   build/bin/drelvano_utf8_bench

#include "Cifra.h"
#include "OraculoUtf8.h"
#include "PaginaDeCodigo.h"
#include "Utf8.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace drelvano {
namespace {

constexpr std::size_t kTamanho = 2 << 20;  // of each kind, in UTF-8 bytes
const std::u16string kChave = u"4062950731";

struct Linhas {
  std::vector<std::string> bytes;
  std::vector<std::u16string> texto;
  std::size_t total = 0;
};

// ASCII lines of 0 to 200 characters.
std::vector<std::u16string> LinhasAscii() {
  const std::u16string alfabeto = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:-";
  std::mt19937 g(1);
  std::vector<std::u16string> linhas;
  for (std::size_t total = 0; total < kTamanho;) {
    std::u16string l(std::uniform_int_distribution<std::size_t>(0, 200)(g), u' ');
    for (char16_t& c : l) c = alfabeto[std::uniform_int_distribution<std::size_t>(0, alfabeto.size() - 1)(g)];
    total += l.size() + 2;
    linhas.push_back(std::move(l));
  }
  return linhas;
}

// Portuguese words, lines of 60 to 120 bytes on average.
std::vector<std::u16string> LinhasPortugues() {
  const char16_t* palavras[] = {
      u"ação",     u"coração", u"informação", u"não",    u"são",       u"então",     u"também",   u"órgão",
      u"pão",      u"mão",     u"irmã",       u"lição",  u"razão",     u"opção",     u"atenção",  u"função",
      u"avô",      u"avó",     u"café",       u"você",   u"português", u"relatório", u"auditoria", u"município",
      u"saúde",    u"educação", u"orçamento", u"exercício", u"receita", u"despesa",  u"crédito",  u"débito",
      u"número",   u"código",  u"após",       u"até",    u"já",        u"só",        u"há",       u"é",
      u"três",     u"mês",     u"país",       u"índice", u"útil",      u"de",        u"que",      u"o",
      u"a",        u"para",    u"com",        u"uma",    u"os",        u"no",        u"se",       u"na",
      u"por",      u"mais",    u"as",         u"dos",    u"como",      u"mas",       u"foi",      u"ao",
      u"ele",      u"das",     u"tem",        u"seu",    u"sua",       u"ou",        u"ser",      u"quando",
      u"muito",    u"nos",     u"estão",      u"também", u"pelo",      u"pela",      u"até",      u"isso",
      u"ela",      u"entre",   u"depois",     u"sem",    u"mesmo",     u"aos",       u"ter",      u"seus",
  };
  std::mt19937 g(2);
  std::vector<std::u16string> linhas;
  for (std::size_t total = 0; total < kTamanho;) {
    std::u16string l;
    const std::size_t alvo = std::uniform_int_distribution<std::size_t>(30, 150)(g);
    while (l.size() < alvo) {
      if (!l.empty()) l += std::uniform_int_distribution<int>(0, 9)(g) ? u" " : u", ";
      l += palavras[std::uniform_int_distribution<std::size_t>(0, std::size(palavras) - 1)(g)];
    }
    l += u'.';
    total += l.size() + 2;
    linhas.push_back(std::move(l));
  }
  return linhas;
}

Linhas Preparar(std::vector<std::u16string> texto, bool cifrar) {
  teste::OraculoUtf8 oraculo;
  Linhas l;
  for (std::u16string& t : texto) {
    if (cifrar) t = CriptografarTexto(t, kChave);
    std::string b;
    oraculo.Codificar(t, b);
    l.total += b.size();
    l.bytes.push_back(std::move(b));
    l.texto.push_back(std::move(t));
  }
  return l;
}

const Linhas& Tipo(int tipo) {
  static const Linhas tipos[] = {
      Preparar(LinhasAscii(), false),
      Preparar(LinhasPortugues(), false),
      Preparar(LinhasAscii(), true),
      Preparar(LinhasPortugues(), true),
  };
  return tipos[tipo];
}

const char* kNomes[] = {"ascii", "portugues", "ascii_cifrado", "portugues_cifrado"};

// Line by line, through a buffer kept from line to line, as the program does.
template <class Decodificar>
void Leitura(benchmark::State& estado, int tipo, Decodificar decodificar) {
  const Linhas& l = Tipo(tipo);
  std::u16string destino;
  for (auto _ : estado)
    for (const std::string& b : l.bytes) {
      decodificar(b, destino);
      benchmark::DoNotOptimize(destino.data());
    }
  estado.SetBytesProcessed(estado.iterations() * static_cast<std::int64_t>(l.total));
}

template <class Codificar>
void Escrita(benchmark::State& estado, int tipo, Codificar codificar) {
  const Linhas& l = Tipo(tipo);
  std::string destino;
  for (auto _ : estado)
    for (const std::u16string& t : l.texto) {
      destino.clear();
      codificar(t, destino);
      benchmark::DoNotOptimize(destino.data());
    }
  estado.SetBytesProcessed(estado.iterations() * static_cast<std::int64_t>(l.total));
}

// The raw transcoder over all the lines as one text in 64 KiB pieces, into
// a buffer of its own: no string in between.
void LeituraEmPedacos(benchmark::State& estado, int tipo) {
  const Linhas& l = Tipo(tipo);
  std::string tudo;
  for (const std::string& b : l.bytes) tudo += b;
  constexpr std::size_t kPedaco = 64 << 10;
  std::vector<char16_t> saida(DecodificadorUtf8::MaximoDeUnidades(kPedaco));
  DecodificadorUtf8 d;
  for (auto _ : estado)
    for (std::size_t i = 0; i < tudo.size(); i += kPedaco) {
      const std::size_t n = std::min(kPedaco, tudo.size() - i);
      benchmark::DoNotOptimize(d.Decodificar(std::string_view(tudo).substr(i, n), saida.data(), i + n == tudo.size()));
    }
  estado.SetBytesProcessed(estado.iterations() * static_cast<std::int64_t>(tudo.size()));
}

void EscritaEmPedacos(benchmark::State& estado, int tipo) {
  const Linhas& l = Tipo(tipo);
  std::u16string tudo;
  for (const std::u16string& t : l.texto) tudo += t;
  constexpr std::size_t kPedaco = 32 << 10;
  std::vector<char> saida(CodificadorUtf8::MaximoDeBytes(kPedaco));
  CodificadorUtf8 c;
  for (auto _ : estado)
    for (std::size_t i = 0; i < tudo.size(); i += kPedaco) {
      const std::size_t n = std::min(kPedaco, tudo.size() - i);
      benchmark::DoNotOptimize(c.Codificar(std::u16string_view(tudo).substr(i, n), saida.data(), i + n == tudo.size()));
    }
  estado.SetBytesProcessed(estado.iterations() * static_cast<std::int64_t>(l.total));
}

const bool kRegistrados = [] {
  static teste::OraculoUtf8 iconv;
  static std::shared_ptr<ConversorDePagina> pagina = CriarConversor(65001);
  for (int tipo = 0; tipo < 4; ++tipo) {
    const std::string nome = kNomes[tipo];
    benchmark::RegisterBenchmark(("ler/" + nome + "/proprio").c_str(), [tipo](benchmark::State& e) {
      Leitura(e, tipo, [](std::string_view b, std::u16string& d) { return DecodificarUtf8(b, d); });
    });
    benchmark::RegisterBenchmark(("ler/" + nome + "/pagina65001").c_str(), [tipo](benchmark::State& e) {
      Leitura(e, tipo, [](std::string_view b, std::u16string& d) { return pagina->Decodificar(b, d); });
    });
    benchmark::RegisterBenchmark(("ler/" + nome + "/iconv").c_str(), [tipo](benchmark::State& e) {
      Leitura(e, tipo, [](std::string_view b, std::u16string& d) { return iconv.Decodificar(b, d); });
    });
    benchmark::RegisterBenchmark(("ler/" + nome + "/pedacos").c_str(),
                                 [tipo](benchmark::State& e) { LeituraEmPedacos(e, tipo); });
    benchmark::RegisterBenchmark(("escrever/" + nome + "/proprio").c_str(), [tipo](benchmark::State& e) {
      Escrita(e, tipo, [](std::u16string_view t, std::string& d) { return CodificarUtf8(t, d); });
    });
    benchmark::RegisterBenchmark(("escrever/" + nome + "/pagina65001").c_str(), [tipo](benchmark::State& e) {
      Escrita(e, tipo, [](std::u16string_view t, std::string& d) { return pagina->Codificar(t, d); });
    });
    benchmark::RegisterBenchmark(("escrever/" + nome + "/iconv").c_str(), [tipo](benchmark::State& e) {
      Escrita(e, tipo, [](std::u16string_view t, std::string& d) { return iconv.Codificar(t, d); });
    });
    benchmark::RegisterBenchmark(("escrever/" + nome + "/pedacos").c_str(),
                                 [tipo](benchmark::State& e) { EscritaEmPedacos(e, tipo); });
  }
  return true;
}();

}  // namespace
}  // namespace drelvano

BENCHMARK_MAIN();
