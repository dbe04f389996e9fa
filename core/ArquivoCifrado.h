#pragma once
// The encrypt and decrypt file commands, without their window.

#include "AmbienteDeTexto.h"
#include "Andamento.h"
#include "Avisos.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace drelvano {

// Encryption stopped at a line that would not come back when the result is
// deciphered: its bytes were replaced on reading, or its enciphered text
// holds a code unit that the code page cannot write, or a CR, LF or Ctrl-Z
// that would split or end the line. The message names the line and the page.
class ErroDeCriptografia : public std::runtime_error {
 public:
  ErroDeCriptografia(std::size_t linha, int paginaDeCodigo, const std::string& mensagem)
      : std::runtime_error(mensagem), Linha(linha), PaginaDeCodigo(paginaDeCodigo) {}

  std::size_t Linha;   // counted from 1
  int PaginaDeCodigo;  // Windows number
};

// Reads `original` line by line, enciphers every line with `chave` and writes
// it to `resultado` (created or emptied first), in the code page and with the
// standard streams of `ambiente`; then the plain message "Arquivo
// Criptografado.". Failures throw EInOutError, ErroDeCriptografia for a line
// that would not come back from the code page. An empty key
// is refused with std::invalid_argument before any file is opened.
// With `andamento`, the input's bytes read are counted there, and a stop
// asked for there ends the command at the next whole line: the result is
// flushed and closed with every whole line before it, and Interrompido says
// how many (MensagemDeInterrupcao).
void CriptografarArquivo(const std::u16string& original, const std::u16string& resultado,
                         const std::u16string& chave, const AmbienteDeTexto& ambiente, Avisos& avisos,
                         Andamento* andamento = nullptr);

// The same with the decipher shift and "Arquivo Descriptografado."; every
// line is written, whatever the code page makes of it.
void DescriptografarArquivo(const std::u16string& original, const std::u16string& resultado,
                            const std::u16string& chave, const AmbienteDeTexto& ambiente, Avisos& avisos,
                            Andamento* andamento = nullptr);

// What a cipher command that stopped on request says: the result (empty for
// the standard output) and the whole lines it holds.
std::string MensagemDeInterrupcao(std::u16string_view resultado, std::uint64_t linhas);

}  // namespace drelvano
