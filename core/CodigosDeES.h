#pragma once
// The I/O codes of the file layer, with their messages: Windows' own codes,
// which the POSIX side reaches from errno.

#include "EInOutError.h"

#include <string>

namespace drelvano {

// I/O codes met by the commands.
inline constexpr int kErroArquivoNaoEncontrado = 2;
inline constexpr int kErroCaminhoInvalido = 3;
inline constexpr int kErroMuitosArquivos = 4;
inline constexpr int kErroAcessoNegado = 5;
inline constexpr int kErroIdentificadorInvalido = 6;  // also reading a missing standard input
inline constexpr int kErroSemOutraPonta = 21;  // a FIFO or device without its other end
inline constexpr int kErroCompartilhamento = 32;
inline constexpr int kErroDiscoCheio = 112;
inline constexpr int kErroNomeInvalido = 123;

// The run-time library's codes for a file used in the wrong state.
inline constexpr int kErroArquivoFechado = 103;
inline constexpr int kErroNaoEhParaLeitura = 104;
// Also an empty result path in a process without standard output: there is
// no file open for writing.
inline constexpr int kErroNaoEhParaEscrita = 105;

// The message of an EInOutError with this code.
std::string MensagemDeErro(int codigo);

[[noreturn]] void LancarErroES(int codigo);

}  // namespace drelvano
