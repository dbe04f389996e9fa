#include "ChamadasDoSistema.h"
#include "TrocaDeChamadas.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>

namespace drelvano {
namespace {

// open(2) takes its mode as a variadic argument: not a pointer to take.
int AbrirReal(const char* caminho, int flags, mode_t modo) { return ::open(caminho, flags, modo); }

constexpr ChamadasDoSistema kReais{AbrirReal, ::read, ::write, ::ftruncate, ::close, ::fstat};

std::atomic<const ChamadasDoSistema*> gAtuais{&kReais};

}  // namespace

const ChamadasDoSistema& ChamadasReais() { return kReais; }

const ChamadasDoSistema& Sistema() { return *gAtuais.load(std::memory_order_acquire); }

void TrocarChamadas(const ChamadasDoSistema& chamadas) { gAtuais.store(&chamadas, std::memory_order_release); }

void RestaurarChamadas() { gAtuais.store(&kReais, std::memory_order_release); }

}  // namespace drelvano
