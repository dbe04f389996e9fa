// The audit value's integer conversion, line acceptance and output form,
// each against a reference written from its rules alone.

#include "Auditoria.h"
#include "Comum.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

using drelvano::fuzz::Falhar;

std::string Unidades(std::u16string_view texto) {
  std::string r;
  char hex[8];
  for (char16_t c : texto) {
    std::snprintf(hex, sizeof hex, "%04x ", static_cast<unsigned>(c));
    r += hex;
  }
  return "[" + r + "]";
}

// --- Integer conversion -------------------------------------------------------

bool DigitoDecimal(char16_t c) { return c >= u'0' && c <= u'9'; }
bool DigitoHexadecimal(char16_t c) { return DigitoDecimal(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// Blanks, one sign, a prefix and digits, nothing else; the text before the
// first U+0000 only. The digits are read by the standard library.
std::optional<std::int32_t> ConverterReferencia(std::u16string_view texto) {
  if (auto nulo = texto.find(u'\0'); nulo != texto.npos) texto = texto.substr(0, nulo);
  std::size_t inicio = 0;
  while (inicio < texto.size() && texto[inicio] == u' ') ++inicio;
  texto.remove_prefix(inicio);

  bool negativo = false;
  if (!texto.empty() && (texto[0] == u'-' || texto[0] == u'+')) {
    negativo = texto[0] == u'-';
    texto.remove_prefix(1);
  }

  int base = 10;
  for (std::u16string_view prefixo : {u"0x", u"0X", u"$", u"x", u"X"}) {
    if (texto.starts_with(prefixo)) {
      base = 16;
      texto.remove_prefix(prefixo.size());
      break;
    }
  }
  if (texto.empty()) return std::nullopt;
  if (!std::all_of(texto.begin(), texto.end(), base == 16 ? DigitoHexadecimal : DigitoDecimal)) return std::nullopt;

  std::string ascii(texto.begin(), texto.end());  // ASCII by now
  std::uint64_t magnitude = 0;
  auto [fim, erro] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), magnitude, base);
  if (erro != std::errc() || fim != ascii.data() + ascii.size()) return std::nullopt;  // beyond 64 bits
  if (magnitude > (negativo ? 2147483648u : 2147483647u)) return std::nullopt;
  const std::int64_t valor = static_cast<std::int64_t>(magnitude);
  return static_cast<std::int32_t>(negativo ? -valor : valor);
}

// --- Output form ------------------------------------------------------------------

// The decimal `digitos` with `milhar` between groups of three from the right.
std::u16string Agrupar(std::string_view digitos, char16_t milhar) {
  std::u16string r;
  for (std::size_t i = 0; i < digitos.size(); ++i) {
    if (i > 0 && (digitos.size() - i) % 3 == 0) r += milhar;
    r += static_cast<char16_t>(digitos[i]);
  }
  return r;
}

// Rounded to hundredths, half away from zero, by printf's integer output.
std::u16string FormatarReferencia(std::int64_t dezMilesimos, drelvano::Separadores s) {
  const std::uint64_t absoluto =
      dezMilesimos < 0 ? ~static_cast<std::uint64_t>(dezMilesimos) + 1 : static_cast<std::uint64_t>(dezMilesimos);
  const std::uint64_t centesimos = (absoluto + 50) / 100;
  char unidades[32];
  char fracao[8];
  std::snprintf(unidades, sizeof unidades, "%llu", static_cast<unsigned long long>(centesimos / 100));
  std::snprintf(fracao, sizeof fracao, "%02u", static_cast<unsigned>(centesimos % 100));
  std::u16string r = dezMilesimos < 0 && centesimos > 0 ? u"-" : u"";
  r += Agrupar(unidades, s.milhar);
  r += s.decimal;
  r += static_cast<char16_t>(fracao[0]);
  r += static_cast<char16_t>(fracao[1]);
  return r;
}

// A whole count of hundredths, from printf's "%d": the last two digits after
// the decimal separator.
std::u16string FormatarCentesimos(std::int32_t centesimos, drelvano::Separadores s) {
  char texto[16];
  std::snprintf(texto, sizeof texto, "%lld", static_cast<long long>(centesimos));
  std::string digitos = texto[0] == '-' ? texto + 1 : texto;
  while (digitos.size() < 3) digitos.insert(0, 1, '0');
  std::u16string r = centesimos < 0 ? u"-" : u"";
  r += Agrupar(std::string_view(digitos).substr(0, digitos.size() - 2), s.milhar);
  r += s.decimal;
  r += static_cast<char16_t>(digitos[digitos.size() - 2]);
  r += static_cast<char16_t>(digitos[digitos.size() - 1]);
  return r;
}

void VerificarTexto(std::u16string_view texto) {
  const auto obtido = drelvano::ConverterInteiro(texto);
  const auto esperado = ConverterReferencia(texto);
  if (obtido != esperado)
    Falhar("ConverterInteiro de " + Unidades(texto) + " deu " + (obtido ? std::to_string(*obtido) : "nada") +
           ", esperado " + (esperado ? std::to_string(*esperado) : "nada"));

  const bool aceita = texto.size() == 8 && std::count_if(texto.begin(), texto.end(), [](char16_t c) {
                                             return c <= u' ';
                                           }) < 8;
  if (drelvano::LinhaDeAuditoriaAceita(texto) != aceita) Falhar("LinhaDeAuditoriaAceita de " + Unidades(texto));
}

void VerificarValor(std::int64_t dezMilesimos, drelvano::Separadores s) {
  const std::u16string obtido = drelvano::FormatarValor(drelvano::ValorFixo::DeDezMilesimos(dezMilesimos), s);
  if (obtido != FormatarReferencia(dezMilesimos, s))
    Falhar("FormatarValor de " + std::to_string(dezMilesimos) + " deu " + Unidades(obtido));
}

void VerificarCentesimos(std::int32_t centesimos, drelvano::Separadores s) {
  const std::u16string obtido = drelvano::FormatarValor(drelvano::ValorFixo::DeCentesimos(centesimos), s);
  if (obtido != FormatarCentesimos(centesimos, s))
    Falhar("FormatarValor de " + std::to_string(centesimos) + " centésimos deu " + Unidades(obtido));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  // The bytes as code units one by one (ASCII is where the rules live), and
  // in pairs (any code unit at all).
  std::u16string porByte(dados, dados + tamanho);
  std::u16string porPar(tamanho / 2, u'\0');
  for (std::size_t i = 0; i < porPar.size(); ++i)
    porPar[i] = static_cast<char16_t>(dados[2 * i] | dados[2 * i + 1] << 8);
  VerificarTexto(porByte);
  VerificarTexto(porPar);

  static constexpr drelvano::Separadores kSeparadores[] = {
      {u',', u'.'}, {u'.', u','}, {u',', u' '}, {u',', u'\u00A0'}, {u'.', u'\''}, {u',', u'\u202F'}};
  std::int64_t dezMilesimos = 0;
  std::memcpy(&dezMilesimos, dados, std::min(tamanho, sizeof dezMilesimos));
  std::int32_t centesimos = 0;
  std::memcpy(&centesimos, dados, std::min(tamanho, sizeof centesimos));
  drelvano::Separadores doTexto{porPar.size() > 4 ? porPar[4] : u',', porPar.size() > 5 ? porPar[5] : u'.'};
  for (const auto& s : kSeparadores) {
    VerificarValor(dezMilesimos, s);
    VerificarCentesimos(centesimos, s);
  }
  VerificarValor(dezMilesimos, doTexto);
  VerificarCentesimos(centesimos, doTexto);
  // Amounts that the conversion gives, as the command shows them.
  if (auto v = ConverterReferencia(porByte)) VerificarCentesimos(*v, kSeparadores[0]);
  return 0;
}
