#pragma once
// The decimal and thousands separators of the user's regional settings.
// Part of the platform seam: implemented once for POSIX and once for Windows
// (posix/ and win32/, a unit of this name in each); the build picks one.

#include <string>

namespace drelvano {

// The decimal and thousands separators of the user's regional settings for
// numbers, as the system gives them (SeparadoresDe makes one unit of each).
// POSIX: the locale named by LC_ALL, else LC_NUMERIC, else LANG, read with
// the C library's locale functions (one not installed counts as "C"); no
// process-wide locale is touched. Windows: GetLocaleInfoEx of the user's
// default locale.
void SeparadoresDoUsuario(std::u16string& decimal, std::u16string& milhar);

}  // namespace drelvano
