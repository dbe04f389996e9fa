#include "ChamadasDoSistema.h"
#include "TrocaDeChamadas.h"

#include <atomic>

namespace drelvano {
namespace {

// Not constexpr: an imported function's address is known only once loaded.
const ChamadasDoSistema kReais{::CreateFileW, ::ReadFile, ::WriteFile, ::SetEndOfFile, ::CloseHandle};

std::atomic<const ChamadasDoSistema*> gAtuais{&kReais};

}  // namespace

const ChamadasDoSistema& ChamadasReais() { return kReais; }

const ChamadasDoSistema& Sistema() { return *gAtuais.load(std::memory_order_acquire); }

void TrocarChamadas(const ChamadasDoSistema& chamadas) { gAtuais.store(&chamadas, std::memory_order_release); }

void RestaurarChamadas() { gAtuais.store(&kReais, std::memory_order_release); }

}  // namespace drelvano
