#pragma once
// The encrypt and decrypt file commands, without their window.

#include "Avisos.h"

#include <string>

namespace drelvano {

// Reads `original` line by line, enciphers every line with `chave` and writes
// it to `resultado` (created or emptied first); then the plain message
// "Arquivo Criptografado.". Failures throw EInOutError (or the refusal of a
// line that would not come back from the code page).
void CriptografarArquivo(const std::u16string& original, const std::u16string& resultado,
                         const std::u16string& chave, Avisos& avisos);

// The same with the decipher shift and "Arquivo Descriptografado.".
void DescriptografarArquivo(const std::u16string& original, const std::u16string& resultado,
                            const std::u16string& chave, Avisos& avisos);

}  // namespace drelvano
