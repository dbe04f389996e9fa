#pragma once
// Restoring the compacted files of a folder: each "*.COMPACTADO1" or
// "*.COMPACTADO2" holds one zlib stream, inflated into stem + "_" + kind
// digit + ".txt" beside it.

#include "Andamento.h"
#include "Avisos.h"
#include "TextosDeCaminho.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace drelvano {

// Shown after each pass that restored every compacted file it found.
inline constexpr char16_t kTextoDescompactado[] = u"Arquivo descompactado com sucesso.";

// Told of each entry once it has been tried: its name and the restored name,
// both without folder and as the file system spells them (bytes on POSIX,
// UTF-16 on Windows), and whether the restore ran to its end.
using ObservadorDeEntrada =
    std::function<void(const NomeNativo& nome, const NomeNativo& restaurado, bool ok)>;

// Why an entry was not restored. The first ones are about the compacted file,
// then its data, then the restored file.
enum class MotivoDaFalha : std::uint8_t {
  CompactadoNaoEncontrado,  // 2, 3: gone since the listing, a link without target
  SemPermissaoParaLer,      // 5
  CompactadoEhPasta,
  CompactadoEmUso,          // 32: another program writes it
  ErroAoLer,                // any other I/O code, in `codigo`
  Danificado,               // not a zlib stream, bad data, needs a dictionary
  Incompleto,               // the file ends inside its stream
  SemMemoria,
  SemPermissaoParaGravar,   // 5
  RestauradoEhPasta,
  RestauradoEmUso,          // 32: another program holds it
  DiscoCheio,               // 112
  ErroAoGravar,             // any other I/O code, in `codigo`
};

// One entry that was not restored, and how it left its restored file.
struct FalhaDeEntrada {
  NomeNativo nome;        // without folder, as in ObservadorDeEntrada
  NomeNativo restaurado;
  MotivoDaFalha motivo;
  int codigo = 0;         // the I/O code, for the I/O causes
  // The bytes the restored file was left with; -1 when it was never created
  // (a file of that name stays as it was).
  std::int64_t bytes = -1;
};

// What one pass did.
struct ResultadoDaPassada {
  std::uint64_t tentadas = 0;  // entries found and tried
  std::vector<FalhaDeEntrada> falhas;
  // The pass found at least one entry and restored every one.
  bool Restaurou() const { return tentadas > 0 && falhas.empty(); }
};

// Whether a folder entry named `nome` is a compacted file of kind `ls_Comp`:
// the name ends in ".COMPACTADO" + `ls_Comp`, ASCII letters in any case.
bool EhCompactado(std::string_view nome, std::string_view ls_Comp);
bool EhCompactado(std::wstring_view nome, std::string_view ls_Comp);

// The name a compacted file is restored to: its name up to the first ".",
// then "_", the kind digit and ".txt".
std::string NomeRestaurado(std::string_view nome, std::string_view ls_Comp);
std::wstring NomeRestaurado(std::wstring_view nome, std::string_view ls_Comp);

// One pass for kind `ls_Comp` ("1" or "2") over the entries of `pasta`, each
// taken once in the order the folder lists them, listed once as the pass
// begins: an entry made during the pass is left for the next one, an entry
// gone by its turn fails as not found. A failed entry (unreadable,
// a folder, not a whole zlib stream, a write that does not go through) is no
// exception, only a failure in the result; the pass goes on with the next
// one. With `andamento`, the entries listed are the whole (Unidade::Entradas)
// and each one tried is counted done; a stop asked for there takes effect
// before the next entry, never inside one: Interrompido, with
// MensagemDeInterrupcaoDaPassada.
ResultadoDaPassada RestaurarCompactados(std::string_view ls_Comp, const std::filesystem::path& pasta,
                                        const ObservadorDeEntrada& observador = {}, Andamento* andamento = nullptr);

// The same, true when the pass found at least one entry and restored every one.
bool DescompactarArquivo(std::string_view ls_Comp, const std::filesystem::path& pasta,
                         const ObservadorDeEntrada& observador = {}, Andamento* andamento = nullptr);

// What the person is told of failed entries, the same in the window and on
// the command line.
//
// One failed entry, one line: "x.COMPACTADO1: dados danificados; x_1.txt
// ficou só com parte dos dados (2048 bytes)."
std::u16string TextoDaFalha(const FalhaDeEntrada& falha);
// How many failed entries a notice lists; the rest are counted.
inline constexpr std::size_t kFalhasNoAviso = 20;
// The warning after a pass with failures: how many of how many, then a line
// for each of the first kFalhasNoAviso failures, then "e mais N.".
std::u16string TextoDasFalhas(std::string_view ls_Comp, const ResultadoDaPassada& resultado);
// What a pass stopped on request says: how many were restored of how many
// found (`encontradas`, at least the ones tried and the next), that the rest
// were not tried, and the failures among those tried.
std::string MensagemDeInterrupcaoDaPassada(std::string_view ls_Comp, const ResultadoDaPassada& resultado,
                                           std::uint64_t encontradas);

// The notice after one pass: the information box when it restored every
// entry, the warning (TextoDasFalhas) when any failed, nothing when it found
// none.
void AvisarDaPassada(std::string_view ls_Comp, const ResultadoDaPassada& resultado, Avisos& avisos);

// The "Zupreta!" command over any pass: `passo("1")`, then `passo("2")`,
// with the notice after each (AvisarDaPassada). The second pass starts only
// once the first notice has returned.
void DescompactarTudo(const std::function<ResultadoDaPassada(std::string_view ls_Comp)>& passo, Avisos& avisos);

// The same over passes that only say whether they restored everything: the
// information box after each one that returns true, nothing otherwise.
void DescompactarTudo(const std::function<bool(std::string_view ls_Comp)>& passo, Avisos& avisos);

// The same with the passes of RestaurarCompactados over `pasta`.
void DescompactarTudo(const std::filesystem::path& pasta, Avisos& avisos,
                      const ObservadorDeEntrada& observador = {}, Andamento* andamento = nullptr);

}  // namespace drelvano
