#pragma once
// Which file a handle reaches, as the system names it: the volume and the
// file's identifier, in the 128-bit form (FileIdInfo) and the older 64-bit
// one (GetFileInformationByHandle). Two handles reach one file when both
// agree in one form.
//
// Apart from the file layer so that a test can compare identities of its
// own making: Wine gives a Unix descriptor it wraps (a file a Linux shell
// redirected) the volume serial number 0, which only a Linux shell can show.

#include <windows.h>

#include <cstring>

namespace drelvano {

struct Identidade {
  bool longa = false;
  FILE_ID_INFO id{};
  bool curta = false;
  DWORD volume = 0;
  ULONGLONG indice = 0;
};

enum class Comparacao { Mesmo, Outro, Incerto };

namespace detalhe {

inline Comparacao CompararForma(bool idIgual, bool idConhecido, ULONGLONG volumeA, ULONGLONG volumeB) {
  if (!idConhecido) return Comparacao::Incerto;
  if (!idIgual) return Comparacao::Outro;
  if (volumeA == volumeB) return Comparacao::Mesmo;
  // A volume of 0 is none Wine could name: the file may be the other.
  return volumeA == 0 || volumeB == 0 ? Comparacao::Incerto : Comparacao::Outro;
}

inline bool Zero(const FILE_ID_128& id) {
  static constexpr FILE_ID_128 kZero{};
  return std::memcmp(&id, &kZero, sizeof id) == 0;
}

}  // namespace detalhe

// Mesmo or Outro where the identities tell; Incerto where they do not: one
// is missing, the two have no form in common, an identifier is 0, or one
// volume is 0 and the identifiers agree.
inline Comparacao Comparar(const Identidade& a, const Identidade& b) {
  if (a.longa && b.longa) {
    const bool igual = std::memcmp(&a.id.FileId, &b.id.FileId, sizeof a.id.FileId) == 0;
    const bool conhecido = !detalhe::Zero(a.id.FileId) && !detalhe::Zero(b.id.FileId);
    const Comparacao c =
        detalhe::CompararForma(igual, conhecido, a.id.VolumeSerialNumber, b.id.VolumeSerialNumber);
    if (c != Comparacao::Incerto || !(a.curta && b.curta)) return c;
  }
  if (a.curta && b.curta)
    return detalhe::CompararForma(a.indice == b.indice, a.indice != 0 && b.indice != 0, a.volume, b.volume);
  return Comparacao::Incerto;
}

}  // namespace drelvano
