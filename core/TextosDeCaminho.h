#pragma once
// Path texts and the names the system takes: the same rules on both
// systems, but for NomeDoCaminho, which each side of the file layer
// (posix/Arquivo.cpp, win32/Arquivo.cpp) has its own of.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace drelvano {

// The longest path text a file is opened with, in UTF-16 code units.
inline constexpr std::size_t kTamanhoMaximoCaminho = 259;

// A name as the system takes it: bytes on POSIX, UTF-16 on Windows.
using NomeNativo = std::filesystem::path::string_type;

// Names are bytes to the file system. A path text carries a byte that is not
// part of well-formed UTF-8 as the lone code unit U+DC00 + byte (U+DC80 to
// U+DCFF), so that every name, whatever its bytes, has exactly one text and
// comes back byte for byte.
std::u16string TextoDeCaminhoNativo(std::string_view bytes);

// A path text as a POSIX file system takes it (UTF-8, U+DC80 to U+DCFF back
// to their bytes), or nothing when it holds U+0000 or any other unpaired
// surrogate. No length limit.
std::optional<std::string> CaminhoBemFormado(std::u16string_view caminho);

// A path text as the system takes it, or nothing when the system cannot name
// it: on POSIX CaminhoBemFormado; on Windows the code units themselves (an
// unpaired surrogate is a unit like any other there), only U+0000 refused.
// No length limit.
std::optional<NomeNativo> NomeDoCaminho(std::u16string_view caminho);

// A path text as the system takes it. Refuses, before anything is touched, a
// text over 259 code units (3) and one that NomeDoCaminho refuses (123). The
// empty text stays empty.
NomeNativo CaminhoNativo(std::u16string_view caminho);

}  // namespace drelvano
