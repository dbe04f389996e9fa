#pragma once
// The number separators of the window, from Qt's system locale, with the
// fallback rule every front end shares.

#include "Auditoria.h"
#include "SeparadoresDoLocal.h"

#include <QString>

namespace drelvano {

// The decimal and thousands separators of the user's LC_NUMERIC (LC_ALL
// first, then LC_NUMERIC, then LANG), as Qt's system locale gives them.
Separadores SeparadoresRegionais();

// SeparadoresDe on Qt's texts.
Separadores SeparadoresDe(const QString& decimal, const QString& milhar);

}  // namespace drelvano
