#pragma once
// A temporary folder per test and whole-file helpers, for tests that read and
// write real files.

#include "EInOutError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace drelvano::teste {

inline void Gravar(const std::filesystem::path& caminho, const std::string& bytes) {
  std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string Conteudo(const std::filesystem::path& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The I/O code that `acao` fails with, 0 when it does not fail.
inline int CodigoDe(auto&& acao) {
  try {
    acao();
  } catch (const EInOutError& e) {
    return e.ErrorCode;
  }
  return 0;
}

// A result the command did not empty, all 'X' before and longer than what
// the command wrote, after a long line was refused: the lines before it,
// then pieces of the refused line, then the file's own bytes, none lost.
inline void ConferirPedacosDaLinhaRecusada(const std::string& depois, const std::string& antes,
                                          std::size_t tamanho) {
  ASSERT_EQ(depois.size(), tamanho);
  EXPECT_TRUE(depois.starts_with(antes));
  const std::size_t x = depois.find('X');
  ASSERT_NE(x, std::string::npos);
  EXPECT_GT(x, antes.size()) << "the pieces of the refused line stay";
  EXPECT_EQ(depois.find_first_not_of('X', x), std::string::npos);
}

// The path as a path text of the commands.
inline std::u16string Texto(const std::filesystem::path& caminho) { return caminho.u16string(); }

// Removes a folder whole, with what a test made read-only in it: Windows
// deletes no read-only file, and a folder a run left behind would fail the
// next run that gets the same process id (Wine hands out the same few).
// Links are not followed.
inline void ApagarPasta(const std::filesystem::path& pasta) {
  namespace fs = std::filesystem;
  std::error_code erro;
  fs::permissions(pasta, fs::perms::owner_all, fs::perm_options::add, erro);
  for (fs::recursive_directory_iterator it(pasta, erro), fim; !erro && it != fim; it.increment(erro)) {
    std::error_code ignorado;
    if (!it->is_symlink(ignorado)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignorado);
  }
  fs::remove_all(pasta, erro);
}

class ComPasta : public testing::Test {
 protected:
  void SetUp() override {
    const auto* teste = testing::UnitTest::GetInstance()->current_test_info();
    std::string nome = std::string(teste->test_suite_name()) + "-" + teste->name();
    for (char& c : nome)
      if (c == '/') c = '_';
    pasta_ = std::filesystem::temp_directory_path() / ("drelvano-" + std::to_string(::getpid()) + "-" + nome);
    ApagarPasta(pasta_);
    ASSERT_FALSE(std::filesystem::exists(pasta_)) << "could not remove " << pasta_.string();
    std::filesystem::create_directories(pasta_);
  }
  void TearDown() override { ApagarPasta(pasta_); }

  std::filesystem::path pasta_;
};

}  // namespace drelvano::teste
