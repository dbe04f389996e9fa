#pragma once
// Restoring the compacted files of a folder: each "*.COMPACTADO1" or
// "*.COMPACTADO2" holds one zlib stream, inflated into stem + "_" + kind
// digit + ".txt" beside it.

#include "Avisos.h"
#include "TextosDeCaminho.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace drelvano {

// Shown after each pass that restored every compacted file it found.
inline constexpr char16_t kTextoDescompactado[] = u"Arquivo descompactado com sucesso.";

// Told of each entry once it has been tried: its name and the restored name,
// both without folder and as the file system spells them (bytes on POSIX,
// UTF-16 on Windows), and whether the restore ran to its end.
using ObservadorDeEntrada =
    std::function<void(const NomeNativo& nome, const NomeNativo& restaurado, bool ok)>;

// Whether a folder entry named `nome` is a compacted file of kind `ls_Comp`:
// the name ends in ".COMPACTADO" + `ls_Comp`, ASCII letters in any case.
bool EhCompactado(std::string_view nome, std::string_view ls_Comp);
bool EhCompactado(std::wstring_view nome, std::string_view ls_Comp);

// The name a compacted file is restored to: its name up to the first ".",
// then "_", the kind digit and ".txt".
std::string NomeRestaurado(std::string_view nome, std::string_view ls_Comp);
std::wstring NomeRestaurado(std::wstring_view nome, std::string_view ls_Comp);

// One pass for kind `ls_Comp` ("1" or "2") over the entries of `pasta`, each
// taken once in the order the folder lists them. A failed entry (unreadable,
// a folder, not a whole zlib stream, a write that does not go through) is no
// exception, only a false outcome; the pass goes on with the next one. True
// when the pass found at least one entry and restored every one it tried.
bool DescompactarArquivo(std::string_view ls_Comp, const std::filesystem::path& pasta,
                         const ObservadorDeEntrada& observador = {});

// The "Zupreta!" command over any pass: `passo("1")`, then `passo("2")`,
// with the information box after each one that returns true. The second pass
// starts only once the first box has returned.
void DescompactarTudo(const std::function<bool(std::string_view ls_Comp)>& passo, Avisos& avisos);

// The same with the passes of DescompactarArquivo over `pasta`.
void DescompactarTudo(const std::filesystem::path& pasta, Avisos& avisos,
                      const ObservadorDeEntrada& observador = {});

}  // namespace drelvano
