#pragma once
// The text of the general error report, shared by every front end.

#include <exception>
#include <string>
#include <string_view>

namespace drelvano {

// The message of a failure that left a command, in UTF-8: its own, or for
// memory that ran out and for a failure with no message, plain words.
std::string MensagemDaFalha(std::exception_ptr falha);

// The failure's message, with a "." appended when it ends in a character
// above "." (a letter or a digit), as the system's reports always are.
std::u16string TextoDoRelatorioDeErro(std::u16string_view mensagem);

// The same on UTF-8 bytes (an exception's what()). A character above "."
// always ends in a byte above it, so both give the same text.
std::string TextoDoRelatorioDeErro(std::string_view mensagem);

}  // namespace drelvano
