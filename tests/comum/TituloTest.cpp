#include "Comandos.h"
#include "Texto.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace drelvano::teste {
namespace {

// Lower case for ASCII alone: the system's own is the windows' to give.
std::u16string MinusculasAscii(std::u16string_view texto) {
  std::u16string saida(texto);
  for (char16_t& c : saida)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return saida;
}

TEST(TituloDoAplicativo, NomeDoExecutavelSemPastaCortadoNoPrimeiroPonto) {
  const struct {
    const char16_t* caminho;
    const char16_t* titulo;
  } casos[] = {
      {u"AbcDef.Old.exe", u"Abcdef"},
      {u"/opt/Pasta.Com.Ponto/AbcDef.Old.exe", u"Abcdef"},
      {u"/usr/bin/drelvano", u"drelvano"},
      {u"C:/x/drelvano.exe", u"drelvano"},
      {u"DRELVANO", u"Drelvano"},
      {u"DRELVANO.EXE", u"Drelvano"},
      {u"/x/.oculto", u""},
      {u"", u""},
#ifdef _WIN32
      {u"C:\\Pasta.Com.Ponto\\AbcDef.Old.exe", u"Abcdef"},
      {u"C:\\x\\.oculto", u""},
#else
      // "\" is a character of a POSIX name, no folder's end.
      {u"/x/Pasta\\AbcDef.exe", u"Pasta\\abcdef"},
#endif
  };
  for (const auto& c : casos)
    EXPECT_EQ(TituloDoAplicativo(c.caminho, MinusculasAscii), c.titulo) << Utf8DeUtf16(c.caminho);
}

// The first character stays as it is; only the rest goes through the
// system's lower case.
TEST(TituloDoAplicativo, SoODepoisDoPrimeiroCaractereVaiAsMinusculas) {
  std::vector<std::u16string> pedidos;
  auto minusculas = [&](std::u16string_view texto) {
    pedidos.emplace_back(texto);
    return std::u16string(u"xyz");
  };
  EXPECT_EQ(TituloDoAplicativo(u"/a/ÉDIFÍCIO.bin", minusculas), u"Éxyz");
  EXPECT_EQ(pedidos, std::vector<std::u16string>{u"DIFÍCIO"});
}

}  // namespace
}  // namespace drelvano::teste
