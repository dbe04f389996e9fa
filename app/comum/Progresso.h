#pragma once
// What a window shows of a running command's progress, the same in both
// windows: nothing for the first half second, then the share done (of the
// input's bytes, or of the entries of a restore pass) in the title and a bar,
// or activity alone when the input has no size (a pipe).

#include "Andamento.h"

#include <chrono>
#include <string>
#include <string_view>

namespace drelvano {

// A command quicker than this shows no progress at all.
inline constexpr std::chrono::milliseconds kAtrasoDoProgresso{500};
// How often a window looks at the progress while a command runs.
inline constexpr std::chrono::milliseconds kIntervaloDoProgresso{100};

struct Progresso {
  bool visivel = false;
  // 0..100, or -1: activity without a share (the bar moves on its own).
  int percentual = -1;
  // The window's title meanwhile: "37% - " before the idle title when there
  // is a share, the idle title as it is without one.
  std::u16string titulo;
  // What a screen reader says of the bar beside its value: "37%", or
  // "3 de 8 arquivos" for a restore pass, "em andamento" without a share.
  std::u16string descricao;
  bool operator==(const Progresso&) const = default;
};

// The progress to show now, `decorrido` after the command started; `titulo`
// is the window's idle title (and what a hidden progress leaves it at).
Progresso ProgressoDe(const Andamento::Foto& foto, std::chrono::steady_clock::duration decorrido,
                      std::u16string_view titulo);

}  // namespace drelvano
