#pragma once
// The characters that end a folder's name in a path text: "/" on POSIX, "/"
// and "\" on Windows. Each side of the file layer has its own.

#include <string_view>

namespace drelvano {

std::u16string_view SeparadoresDePasta();

}  // namespace drelvano
