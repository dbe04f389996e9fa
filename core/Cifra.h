#pragma once
// Key-cycling character cipher over 16-bit code units.

#include <string>
#include <string_view>

namespace drelvano {

// Shifts every code unit of `texto` up by the key's code units taken in turn,
// modulo 65536; the key starts over at its first unit on every call.
// Throws std::invalid_argument when `chave` is empty and `texto` is not.
std::u16string CriptografarTexto(std::u16string_view texto, std::u16string_view chave);

// The inverse shift: (c - k) mod 65536.
std::u16string DescriptografarTexto(std::u16string_view texto, std::u16string_view chave);

// In-place forms for callers that already own a buffer (one line of a file).
void CriptografarNoLugar(std::u16string& texto, std::u16string_view chave);
void DescriptografarNoLugar(std::u16string& texto, std::u16string_view chave);

}  // namespace drelvano
