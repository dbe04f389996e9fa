#pragma once
// The audit value: the first line of an audit file holds eight enciphered
// characters that, deciphered with the audit key, give a whole number of
// hundredths, shown as "Valor: " and the amount with two decimals.

#include "AmbienteDeTexto.h"
#include "Avisos.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drelvano {

// The separators of the user's regional settings, one code unit each. The
// front end finds them; the logic here only uses them.
struct Separadores {
  char16_t decimal;
  char16_t milhar;
};

// A fixed-point amount: a signed count of ten-thousandths. Never floating
// point, so no digit of an amount is ever lost.
class ValorFixo {
 public:
  static constexpr std::int64_t kPorUnidade = 10000;

  constexpr ValorFixo() = default;
  static constexpr ValorFixo DeDezMilesimos(std::int64_t n) { return ValorFixo(n); }
  // Exact for every 32-bit count of hundredths.
  static constexpr ValorFixo DeCentesimos(std::int32_t n) { return ValorFixo(std::int64_t{n} * 100); }

  constexpr std::int64_t DezMilesimos() const { return dezMilesimos_; }
  constexpr bool operator==(const ValorFixo&) const = default;

 private:
  constexpr explicit ValorFixo(std::int64_t n) : dezMilesimos_(n) {}
  std::int64_t dezMilesimos_ = 0;
};

// The amount text as a signed 32-bit integer, or nothing when it is none.
// Only the part before the first U+0000 counts. Accepted: leading U+0020
// blanks, one optional "+" or "-", then either a hexadecimal prefix ("$",
// "x", "X", "0x", "0X") and one or more hexadecimal digits, or one or more
// decimal digits, and nothing after them. ASCII digits and letters only. A
// number outside the 32-bit range is none.
std::optional<std::int32_t> ConverterInteiro(std::u16string_view texto);

// The value in the form "###,###,##0.00": "-" when negative, the whole units
// with the thousands separator between groups of three, the decimal
// separator and exactly two digits. Digits past the hundredths are rounded
// half away from zero, and an amount that rounds to zero has no sign.
std::u16string FormatarValor(ValorFixo valor, Separadores separadores);

inline constexpr std::size_t kTamanhoDaLinhaDeAuditoria = 8;

// The first line is accepted when it holds exactly eight code units, at least
// one of them above U+0020.
bool LinhaDeAuditoriaAceita(std::u16string_view linha);

inline constexpr std::u16string_view kAvisoArquivoNaoEncontrado = u"Arquivo não encontrado.";
inline constexpr std::u16string_view kAvisoLinhaForaDoPadrao = u"A linha do arquivo não está no padrão.";
inline constexpr std::u16string_view kAvisoErroAoLer = u"Erro ao ler o arquivo.";

// The command: reads the first line of the audit file at `caminho`, deciphers
// it with `chave` and shows "Valor: " and the amount in an information box;
// otherwise one of the warnings above (a missing file is followed by the
// focus request). The file is read in the code page of `ambiente`, and only
// as far as decides whether its first line holds eight code units. Catches
// every failure of reading the file; only an unusable code-page setting
// (ErroDePaginaDeCodigo) leaves it, before the file is opened, and whatever
// `avisos` throws outside the read.
void MostrarValorAuditoria(std::u16string_view caminho, std::u16string_view chave, const AmbienteDeTexto& ambiente,
                           Avisos& avisos, Separadores separadores);

}  // namespace drelvano
