#include "Auditoria.h"

#include "AberturaDeArquivo.h"
#include "ArquivoTexto.h"
#include "Cifra.h"
#include "PaginaDeCodigo.h"

#include <algorithm>

namespace drelvano {
namespace {

// The value of an ASCII digit in `base` (10 or 16), or -1.
int Digito(char16_t c, unsigned base) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (base == 16) {
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  }
  return -1;
}

}  // namespace

std::optional<std::int32_t> ConverterInteiro(std::u16string_view texto) {
  texto = texto.substr(0, texto.find(u'\0'));
  const std::size_t n = texto.size();
  std::size_t i = 0;
  while (i < n && texto[i] == u' ') ++i;

  bool negativo = false;
  if (i < n && (texto[i] == u'+' || texto[i] == u'-')) {
    negativo = texto[i] == u'-';
    ++i;
  }

  unsigned base = 10;
  if (i < n && (texto[i] == u'$' || texto[i] == u'x' || texto[i] == u'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && texto[i] == u'0' && (texto[i + 1] == u'x' || texto[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  if (i == n) return std::nullopt;  // no digit

  // The magnitude stays within 2^31, so it never wraps however long the text.
  const std::uint64_t limite = negativo ? 0x80000000u : 0x7FFFFFFFu;
  std::uint64_t magnitude = 0;
  for (; i < n; ++i) {
    int d = Digito(texto[i], base);
    if (d < 0) return std::nullopt;
    magnitude = magnitude * base + static_cast<unsigned>(d);
    if (magnitude > limite) return std::nullopt;
  }
  std::int64_t numero = static_cast<std::int64_t>(magnitude);
  return static_cast<std::int32_t>(negativo ? -numero : numero);
}

std::u16string FormatarValor(ValorFixo valor, Separadores separadores) {
  const std::int64_t n = valor.DezMilesimos();
  // Unsigned, so that the most negative count has an absolute value too.
  const std::uint64_t absoluto = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  const std::uint64_t centesimos = absoluto / 100 + (absoluto % 100 >= 50 ? 1 : 0);
  std::uint64_t unidades = centesimos / 100;
  const unsigned resto = static_cast<unsigned>(centesimos % 100);

  // Built from the right, then turned around.
  std::u16string r;
  r.push_back(static_cast<char16_t>(u'0' + resto % 10));
  r.push_back(static_cast<char16_t>(u'0' + resto / 10));
  r.push_back(separadores.decimal);
  int noGrupo = 0;
  do {
    if (noGrupo == 3) {
      r.push_back(separadores.milhar);
      noGrupo = 0;
    }
    r.push_back(static_cast<char16_t>(u'0' + unidades % 10));
    unidades /= 10;
    ++noGrupo;
  } while (unidades > 0);
  if (n < 0 && centesimos > 0) r.push_back(u'-');
  std::reverse(r.begin(), r.end());
  return r;
}

bool LinhaDeAuditoriaAceita(std::u16string_view linha) {
  return linha.size() == kTamanhoDaLinhaDeAuditoria && std::any_of(linha.begin(), linha.end(), [](char16_t c) { return c > u' '; });
}

void MostrarValorAuditoria(std::u16string_view caminho, std::u16string_view chave, const AmbienteDeTexto& ambiente,
                           Avisos& avisos, Separadores separadores) {
  // No length limit here: a long path to an existing file exists, and the
  // open that follows reports it.
  if (!ExisteArquivo(caminho)) {
    avisos.MostrarAviso(std::u16string(kAvisoArquivoNaoEncontrado));
    avisos.FocarArquivoOriginal();
    return;
  }

  std::optional<ValorFixo> valor;
  try {
    ArquivoTexto arquivo(ambiente);
    arquivo.AbrirLeitura(caminho);
    std::u16string linha;
    // Only the first line, and of it no more than tells whether it is 8 long.
    if (!arquivo.Fim()) arquivo.LerInicioDaLinha(linha, kTamanhoDaLinhaDeAuditoria);
    std::optional<std::int32_t> inteiro;
    if (LinhaDeAuditoriaAceita(linha)) inteiro = ConverterInteiro(DescriptografarTexto(linha, chave));
    // An amount that is no integer is refused like a line out of pattern,
    // rather than shown as zero.
    if (inteiro)
      valor = ValorFixo::DeCentesimos(*inteiro);
    else
      avisos.MostrarAviso(std::u16string(kAvisoLinhaForaDoPadrao));
    arquivo.Fechar();
  } catch (const ErroDePaginaDeCodigo&) {
    // A setting to mend, not a file that failed: its own message says which.
    throw;
  } catch (...) {
    // Whatever went wrong, the person sees one fixed warning and no value.
    valor.reset();
    avisos.MostrarAviso(std::u16string(kAvisoErroAoLer));
  }
  if (valor) avisos.MostrarInformacao(u"Valor: " + FormatarValor(*valor, separadores));
}

}  // namespace drelvano
