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

// The path as a path text of the commands.
inline std::u16string Texto(const std::filesystem::path& caminho) { return caminho.u16string(); }

class ComPasta : public testing::Test {
 protected:
  void SetUp() override {
    const auto* teste = testing::UnitTest::GetInstance()->current_test_info();
    std::string nome = std::string(teste->test_suite_name()) + "-" + teste->name();
    for (char& c : nome)
      if (c == '/') c = '_';
    pasta_ = std::filesystem::temp_directory_path() / ("drelvano-" + std::to_string(::getpid()) + "-" + nome);
    std::filesystem::remove_all(pasta_);
    std::filesystem::create_directories(pasta_);
  }
  void TearDown() override {
    std::error_code erro;
    std::filesystem::permissions(pasta_, std::filesystem::perms::owner_all, erro);
    std::filesystem::remove_all(pasta_, erro);
  }

  std::filesystem::path pasta_;
};

}  // namespace drelvano::teste
