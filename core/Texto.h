#pragma once
// Small text conversions for messages and settings, without Qt.

#include "RegrasUtf8.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace drelvano {


// UTF-16 to UTF-8 for printing. Never fails: an unpaired surrogate becomes
// U+FFFD, so a message is always shown.
std::string Utf8DeUtf16(std::u16string_view texto);

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF) to UTF-16; nothing when any byte breaks that.
std::optional<std::u16string> Utf16DeUtf8(std::string_view bytes);

// A path for a message, which is UTF-8: the bytes of a POSIX name as they
// stand, a Windows name from its UTF-16. For std::filesystem::path.
template <class Caminho>
std::string Utf8DoCaminho(const Caminho& caminho) {
  if constexpr (std::is_same_v<typename Caminho::value_type, char>)
    return caminho.native();
  else
    return Utf8DeUtf16(caminho.u16string());
}

}  // namespace drelvano
