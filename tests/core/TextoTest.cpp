/*
 * Checks the text helpers behind error messages: conversion between UTF-8 and UTF-16, the wording
 * of errno values and exceptions, and the closing full stop. Utf8DeUtf16 puts U+FFFD for a lone
 * surrogate and goes on, while Utf16DeUtf8 gives no text at all for ill-formed bytes. The full
 * stop test uses the pair to run both overloads on the same cases.
 */
#include "RelatorioDeErro.h"
#include "ErrosDoSistema.h"
#include "Texto.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include <cerrno>

namespace drelvano {
namespace {

TEST(Utf8DeUtf16, ParesViramUmCaractereESurrogatesSoltosViramSubstituto) {
  EXPECT_EQ(Utf8DeUtf16(u"ação €"), "ação €");
  EXPECT_EQ(Utf8DeUtf16(u"\U0001D11E"), "\xF0\x9D\x84\x9E");
  // A message is always printable, whatever its code units.
  const std::u16string soltos = {u'a', 0xD800, u'b', 0xDC80, 0xDBFF};
  // DC80 before DBFF is the wrong order for a pair, so the two give one U+FFFD each. The literal
  // is split because the b would otherwise be read as one more hex digit of the escape.
  EXPECT_EQ(Utf8DeUtf16(soltos), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(Utf8DeUtf16(std::u16string(1, u'\0')), std::string(1, '\0'));
}

TEST(Utf16DeUtf8, SoUtf8BemFormado) {
  const struct {
    const char* nome;
    std::string bytes;
  } aceitos[] = {
      {"vazio", ""},
      {"ASCII", "abc"},
      {"dois bytes", "\xC3\xA7"},
      {"tres bytes", "\xE2\x82\xAC"},
      {"quatro bytes", "\xF0\x9D\x84\x9E"},
      {"o maior", "\xF4\x8F\xBF\xBF"},
      {"zero", std::string(1, '\0')},
  };
  for (const auto& c : aceitos) {
    auto texto = Utf16DeUtf8(c.bytes);
    ASSERT_TRUE(texto) << c.nome;
    EXPECT_EQ(Utf8DeUtf16(*texto), c.bytes) << c.nome;
  }
  // U+1D11E less 10000 is D11E: its upper ten bits, 34, are added to D800 and its lower ten, 11E,
  // to DC00.
  EXPECT_EQ(Utf16DeUtf8("\xF0\x9D\x84\x9E"), std::u16string({0xD834, 0xDD1E}));

  // One bad sequence refuses the whole text. C0 AF and E0 80 AF both spell U+002F in more bytes
  // than it needs, and F4 90 80 80 would be U+110000.
  const struct {
    const char* nome;
    const char* bytes;
  } recusados[] = {
      {"Latin-1", "r\xE9s"},
      {"continuação solta", "\x80"},
      {"cortado", "\xE2\x82"},
      {"forma longa", "\xC0\xAF"},
      {"forma longa de tres", "\xE0\x80\xAF"},
      {"surrogate", "\xED\xA0\x80"},
      {"acima de U+10FFFF", "\xF4\x90\x80\x80"},
      {"byte F5", "\xF5\x80\x80\x80"},
      {"falta continuação", "\xC3" "a"},
  };
  for (const auto& c : recusados) EXPECT_FALSE(Utf16DeUtf8(c.bytes)) << c.nome;
}

TEST(MotivoDoErrno, EmPortugues) {
  EXPECT_EQ(MotivoDoErrno(EACCES), "permissão negada");
  EXPECT_EQ(MotivoDoErrno(ENOSPC), "disco cheio");
  EXPECT_EQ(MotivoDoErrno(EISDIR), "é uma pasta");
  EXPECT_EQ(MotivoDoErrno(9999), "erro 9999 do sistema");
}

TEST(TextoDoRelatorioDeErro, PontoFinalQuandoOUltimoCaractereVemDepoisDoPonto) {
  // The code of the last character decides: "2" (32) comes after the full stop (2E) and gets one,
  // while ")" (29) and the full stop itself do not. Empty text stays empty.
  const struct {
    const char* mensagem;
    const char* texto;
  } casos[] = {
      {"File access denied", "File access denied."},
      {"I/O error 32", "I/O error 32."},
      {"Já termina.", "Já termina."},
      {"Exclamação!", "Exclamação!"},
      {"(entre parênteses)", "(entre parênteses)"},
      {"vírgula,", "vírgula,"},
      {"espaço ", "espaço "},
      {"hífen-", "hífen-"},   // U+002D comes before "."
      {"barra/", "barra/."},  // U+002F after it
      {"não", "não."},        // a character beyond ASCII
      {"", ""},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(TextoDoRelatorioDeErro(std::string_view(c.mensagem)), c.texto) << c.mensagem;
    const std::u16string mensagem = *Utf16DeUtf8(c.mensagem);
    EXPECT_EQ(Utf8DeUtf16(TextoDoRelatorioDeErro(std::u16string_view(mensagem))), c.texto) << c.mensagem;
  }
}

// Memory that ran out is said in words, not as the library's type name.
TEST(MensagemDaFalha, EmPalavras) {
  EXPECT_EQ(MensagemDaFalha(std::make_exception_ptr(std::runtime_error("I/O error 32"))), "I/O error 32");
  const std::string memoria = MensagemDaFalha(std::make_exception_ptr(std::bad_alloc()));
  EXPECT_NE(memoria.find("memória"), std::string::npos) << memoria;
  // An int is no std::exception and has no what(), so a fixed text is given.
  EXPECT_EQ(MensagemDaFalha(std::make_exception_ptr(42)), "Erro desconhecido");
}

}  // namespace
}  // namespace drelvano
