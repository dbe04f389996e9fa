#pragma once
// The C library's UTF-8 converter (glibc iconv), as the program used it
// before it had a transcoder of its own: the answer the transcoder must give,
// byte for byte and flag for flag. Linux only; for tests and fuzzing.

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace drelvano::teste {

class OraculoUtf8 {
 public:
  OraculoUtf8() : leitura_(Abrir(Utf16(), "UTF-8")), escrita_(Abrir("UTF-8", Utf16())) {}
  ~OraculoUtf8() {
    ::iconv_close(leitura_);
    ::iconv_close(escrita_);
  }
  OraculoUtf8(const OraculoUtf8&) = delete;
  OraculoUtf8& operator=(const OraculoUtf8&) = delete;

  // Replaces `destino` with the text of `bytes`; each stop of iconv becomes
  // one U+FFFD for the longest well-formed start there. True when nothing
  // was replaced.
  bool Decodificar(std::string_view bytes, std::u16string& destino) {
    destino.assign(bytes.size(), u'\0');  // never more units than bytes
    bool exato = true;
    const char* entrada = bytes.data();
    std::size_t resta = bytes.size();
    char* saida = reinterpret_cast<char*>(destino.data());
    std::size_t livre = destino.size() * sizeof(char16_t);
    Reiniciar(leitura_);
    while (resta > 0) {
      if (Converter(leitura_, entrada, resta, saida, livre) != static_cast<std::size_t>(-1)) break;
      if (errno != EILSEQ && errno != EINVAL) throw std::runtime_error("iconv falhou ao ler UTF-8");
      const std::size_t k = SubparteMaxima(reinterpret_cast<const unsigned char*>(entrada), resta);
      entrada += k;
      resta -= k;
      const char16_t substituto = 0xFFFD;
      std::memcpy(saida, &substituto, sizeof substituto);
      saida += sizeof substituto;
      livre -= sizeof substituto;
      exato = false;
      Reiniciar(leitura_);
    }
    destino.resize(static_cast<std::size_t>(reinterpret_cast<char16_t*>(saida) - destino.data()));
    return exato;
  }

  // Appends the UTF-8 of `texto` to `destino`; an unpaired surrogate becomes
  // EF BF BD. True when no unit was replaced.
  bool Codificar(std::u16string_view texto, std::string& destino) {
    const std::size_t inicio = destino.size();
    destino.resize(inicio + 3 * texto.size());  // at most 3 bytes a unit
    bool exato = true;
    const char* entrada = reinterpret_cast<const char*>(texto.data());
    std::size_t resta = texto.size() * sizeof(char16_t);
    char* saida = destino.data() + inicio;
    std::size_t livre = 3 * texto.size();
    Reiniciar(escrita_);
    while (resta > 0) {
      if (Converter(escrita_, entrada, resta, saida, livre) != static_cast<std::size_t>(-1)) break;
      if (errno != EILSEQ && errno != EINVAL) throw std::runtime_error("iconv falhou ao escrever UTF-8");
      entrada += sizeof(char16_t);  // an unpaired surrogate
      resta -= sizeof(char16_t);
      std::memcpy(saida, "\xEF\xBF\xBD", 3);
      saida += 3;
      livre -= 3;
      exato = false;
      Reiniciar(escrita_);
    }
    destino.resize(static_cast<std::size_t>(saida - destino.data()));
    return exato;
  }

  // How many bytes one U+FFFD stands for where the decoder stopped: the
  // longest start of a well-formed sequence, at least one byte.
  static std::size_t SubparteMaxima(const unsigned char* s, std::size_t n) {
    unsigned char c = s[0];
    std::size_t faltam = 0;
    unsigned char minimo = 0x80, maximo = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      faltam = 1;
    } else if (c == 0xE0) {
      faltam = 2, minimo = 0xA0;
    } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
      faltam = 2;
    } else if (c == 0xED) {
      faltam = 2, maximo = 0x9F;
    } else if (c == 0xF0) {
      faltam = 3, minimo = 0x90;
    } else if (c >= 0xF1 && c <= 0xF3) {
      faltam = 3;
    } else if (c == 0xF4) {
      faltam = 3, maximo = 0x8F;
    } else {
      return 1;
    }
    std::size_t i = 1;
    for (; i <= faltam && i < n; ++i) {
      if (s[i] < minimo || s[i] > maximo) break;
      minimo = 0x80, maximo = 0xBF;
    }
    return i;
  }

 private:
  static const char* Utf16() { return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE"; }

  static iconv_t Abrir(const char* para, const char* de) {
    iconv_t cd = ::iconv_open(para, de);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open falhou");
    return cd;
  }

  static std::size_t Converter(iconv_t cd, const char*& entrada, std::size_t& resta, char*& saida,
                               std::size_t& livre) {
    char* e = const_cast<char*>(entrada);  // iconv's signature predates const
    const std::size_t r = ::iconv(cd, &e, &resta, &saida, &livre);
    entrada = e;
    return r;
  }

  static void Reiniciar(iconv_t cd) { ::iconv(cd, nullptr, nullptr, nullptr, nullptr); }

  iconv_t leitura_;
  iconv_t escrita_;
};

}  // namespace drelvano::teste
