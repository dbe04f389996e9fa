#pragma once
// The number separators of the user's regional settings, from the C
// library's locales (no Qt), and the fallback rule every front end shares.

#include "Auditoria.h"

#include <string_view>

namespace drelvano {

// One code unit each. A separator that is not one code unit falls back: the
// decimal one to ".", the thousands one to "," after a decimal "." and to "."
// otherwise (the C and POSIX locales have no thousands separator).
Separadores SeparadoresDe(std::u16string_view decimal, std::u16string_view milhar);

// The separators of the locale named by LC_ALL, else LC_NUMERIC, else LANG,
// read with the C library's locale functions and decoded from that locale's
// character set. A locale that is not installed counts as "C". Touches no
// process-wide locale.
Separadores SeparadoresDoLocal();

}  // namespace drelvano
