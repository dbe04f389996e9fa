#include "AberturaDeArquivo.h"
#include "CodigosDeES.h"
#include "TextosDeCaminho.h"

#include "Arquivos.h"
#include "Wine.h"

#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace drelvano
