#pragma once
// The settings shared by every front end: the two cipher keys and the code
// page of the text files. Read anew each time a command starts.
//
// The files are read by a small reader of its own, never Qt's INI dialect,
// so that a key may hold any characters. One setting a line:
//
//   name=value
//
// - The value is every byte after the first "=" up to the line end (LF or
//   CR LF). Nothing in it is special: "," ";" "#" "\" and further "=" are
//   plain characters, and there are no escapes.
// - Blanks (spaces and tabs) around the name and at both ends of the value
//   are dropped, so "ChaveArquivo = 123" holds "123". A value that starts and
//   ends with a double quote, after that, is taken between the two quotes
//   exactly as it stands, blanks and any inner quotes included:
//   ChaveArquivo=" 12 " holds " 12 ", ChaveArquivo="" is empty.
// - A line whose first byte other than a blank is ";" or "#" is a comment;
//   blank lines are ignored, and so is a line that has no "=".
// - "[Name]" starts a section. Only [General] counts; lines before the first
//   section header count as [General] as well.
// - A UTF-8 byte-order mark at the start of the file is skipped.
//
// A value must be UTF-8, and a setting may stand once in a file; a file that
// exists but cannot be read (no permission, a folder, a read error) fails
// every setting looked up in it or in a file after it, rather than letting a
// later file's key stand in silently. A missing file is skipped. Messages
// name the setting or the file and the reason, never a value.

#include "AmbienteDeTexto.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace drelvano {

// A setting that a command needs is missing, empty or malformed, or a
// settings file cannot be read. The message names the setting or the file,
// never a value.
class ErroDeConfiguracao : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kChaveArquivo = "ChaveArquivo";
inline constexpr const char* kChaveAuditoria = "ChaveAuditoria";
inline constexpr const char* kPaginaDeCodigo = "PaginaDeCodigo";

class Configuracao {
 public:
  // The usual places, first match wins: the user's
  // $XDG_CONFIG_HOME/Drelvano/drelvano.ini (XDG_CONFIG_HOME when it is set
  // and absolute, else $HOME/.config), then drelvano.ini beside the
  // executable.
  static std::vector<std::filesystem::path> ArquivosPadrao();

  // Reads the usual files.
  Configuracao();
  // Reads the given files, first match wins key by key. A file that cannot
  // be read is not refused here but by the lookups that reach it.
  explicit Configuracao(const std::vector<std::filesystem::path>& arquivos);

  // The key setting `nome` (kChaveArquivo, kChaveAuditoria); throws
  // ErroDeConfiguracao when it is missing or empty, or cannot be read.
  std::u16string Chave(const char* nome) const;

  // The code-page number, or nothing when unset or empty; throws
  // ErroDeConfiguracao when it is set but not a whole number above 0, or
  // cannot be read.
  std::optional<int> PaginaDeCodigo() const;

 private:
  struct Entrada {
    std::string nome;
    std::string valor;  // the bytes, quotes and blanks already taken off
    std::size_t linha;
  };
  struct Arquivo {
    std::filesystem::path caminho;
    std::optional<std::string> erro;  // why it could not be read
    std::vector<Entrada> entradas;    // those of [General], in file order
  };

  static Arquivo Ler(const std::filesystem::path& caminho);
  std::optional<std::u16string> Valor(const char* nome) const;

  std::vector<Arquivo> arquivos_;
};

// What the text files of every command take, made once at start from the
// code-page setting and the standard streams of the process. A setting that
// cannot be used is not thrown here: like an unknown page number, it fails
// every command that opens a text file, with a message naming the setting
// (or the file that could not be read).
AmbienteDeTexto AmbienteDaConfiguracao(const Configuracao& configuracao, FluxosPadrao fluxos);

}  // namespace drelvano
