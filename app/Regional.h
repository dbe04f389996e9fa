#pragma once
// The number separators of the user's regional settings, shared by every
// front end that shows an amount.

#include "Auditoria.h"

#include <QString>

namespace drelvano {

// The decimal and thousands separators of the user's LC_NUMERIC (LC_ALL
// first, then LC_NUMERIC, then LANG), as Qt's system locale gives them.
Separadores SeparadoresRegionais();

// One code unit each. A separator that is not one code unit falls back: the
// decimal one to ".", the thousands one to "," after a decimal "." and to "."
// otherwise (the C and POSIX locales have no thousands separator).
Separadores SeparadoresDe(const QString& decimal, const QString& milhar);

}  // namespace drelvano
