#pragma once
// The number separators of the user's regional settings, from the system
// (no Qt), and the fallback rule every front end shares.

#include "Auditoria.h"

#include <string_view>

namespace drelvano {

// One code unit each. A separator that is not one code unit falls back: the
// decimal one to ".", the thousands one to "," after a decimal "." and to "."
// otherwise (the C and POSIX locales have no thousands separator).
Separadores SeparadoresDe(std::u16string_view decimal, std::u16string_view milhar);

// The separators of the user's regional settings (SeparadoresDoUsuario):
// POSIX the locale named by LC_ALL, else LC_NUMERIC, else LANG, decoded from
// that locale's character set (one that is not installed counts as "C");
// Windows GetLocaleInfoEx. Touches no process-wide locale.
Separadores SeparadoresDoLocal();

}  // namespace drelvano
