#include "Soltura.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace drelvano::teste {
namespace {

TEST(CaminhoSolto, OPrimeiroArquivoLocalQueNaoEPasta) {
  // The fake file system: these are folders, every other path a file.
  const std::set<std::u16string> pastas{u"/pasta", u"C:\\Pasta"};
  auto ehPasta = [&](const std::u16string& c) { return pastas.contains(c); };
  using Itens = std::vector<std::optional<std::u16string>>;
  const struct {
    const char* caso;
    Itens itens;
    std::optional<std::u16string> esperado;
  } casos[] = {
      {"um arquivo", {u"/a.txt"}, u"/a.txt"},
      {"o primeiro de dois", {u"/a.txt", u"/b.txt"}, u"/a.txt"},
      {"a pasta fica de fora", {u"/pasta", u"/b.txt"}, u"/b.txt"},
      {"so uma pasta", {u"C:\\Pasta"}, std::nullopt},
      {"de outra maquina, depois um local", {std::nullopt, u"C:\\x\\b.txt"}, u"C:\\x\\b.txt"},
      {"so de outra maquina", {std::nullopt}, std::nullopt},
      {"um caminho vazio nao nomeia nada", {u"", u"/b.txt"}, u"/b.txt"},
      {"nada solto", {}, std::nullopt},
      {"que nao existe: um arquivo", {u"/sumiu.txt"}, u"/sumiu.txt"},
  };
  for (const auto& c : casos) EXPECT_EQ(CaminhoSolto(c.itens, ehPasta), c.esperado) << c.caso;
}

TEST(CaminhoSolto, PerguntaSoAteAcharOArquivo) {
  std::vector<std::u16string> perguntados;
  auto ehPasta = [&](const std::u16string& c) {
    perguntados.push_back(c);
    return c == u"/pasta";
  };
  EXPECT_EQ(CaminhoSolto({u"/pasta", u"/a.txt", u"/b.txt"}, ehPasta), u"/a.txt");
  EXPECT_EQ(perguntados, (std::vector<std::u16string>{u"/pasta", u"/a.txt"}));
}

}  // namespace
}  // namespace drelvano::teste
