#pragma once
// For tests only: the file layer's system calls replaced, to meet faults on
// purpose. The program itself always runs on the real calls.

#include "ChamadasDoSistema.h"

namespace drelvano {

// Every call of the file layer goes to `chamadas` until RestaurarChamadas;
// `chamadas` must outlive that. Changed only while no command runs.
void TrocarChamadas(const ChamadasDoSistema& chamadas);
void RestaurarChamadas();

}  // namespace drelvano
