#pragma once
// The code page of the line text files, chosen once at program start.

#include <optional>

namespace drelvano {

// `numero` is a Windows code-page number (65001, 1252, 28591...); nothing
// means UTF-8 when the user's locale uses UTF-8, otherwise 1252. An unknown
// number is not refused here: the first line text file opened after it throws
// an error that names the setting PaginaDeCodigo.
void DefinirPaginaDeCodigo(std::optional<int> numero);

}  // namespace drelvano
