#pragma once
// The settings shared by every front end: the two cipher keys and the code
// page of the text files. Read anew each time a command starts.

#include "ArquivoTexto.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string>

namespace drelvano {

// A setting that a command needs is missing, empty or malformed. The message
// names the setting, never its value.
class ErroDeConfiguracao : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kChaveArquivo = "ChaveArquivo";
inline constexpr const char* kChaveAuditoria = "ChaveAuditoria";
inline constexpr const char* kPaginaDeCodigo = "PaginaDeCodigo";

class Configuracao {
 public:
  // The usual places, first match wins: the user's drelvano.ini, then the one
  // shipped beside the executable.
  static QStringList ArquivosPadrao();

  // Reads the given files, first match wins key by key.
  explicit Configuracao(QStringList arquivos = ArquivosPadrao());

  // The key setting `nome` (kChaveArquivo, kChaveAuditoria); throws
  // ErroDeConfiguracao when it is missing or empty.
  std::u16string Chave(const char* nome) const;

  // The code-page number, or nothing when unset; throws ErroDeConfiguracao
  // when it is set but not a whole number.
  std::optional<int> PaginaDeCodigo() const;

 private:
  std::optional<QString> Valor(const char* nome) const;

  QStringList arquivos_;
};

// What the text files of every command take, made once at start from the
// code-page setting and the standard streams of the process. A value that is
// not a number is not thrown here: like an unknown page number, it fails
// every command that opens a text file, with a message naming the setting.
AmbienteDeTexto AmbienteDaConfiguracao(const Configuracao& configuracao, FluxosPadrao fluxos);

}  // namespace drelvano
