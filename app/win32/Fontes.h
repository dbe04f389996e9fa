#pragma once
// The window's font and its bold, as the system will draw them.

#include <windows.h>

namespace drelvano {

// The layout's face (formulario::kFonte) at its size, or, where the fixed
// layout does not hold in it, the first face of the same widths in which it
// does; and its bold, drawn the way the plain face is drawn.
class FontesDaJanela {
 public:
  FontesDaJanela();
  ~FontesDaJanela();
  FontesDaJanela(const FontesDaJanela&) = delete;
  FontesDaJanela& operator=(const FontesDaJanela&) = delete;

  HFONT Normal() const { return normal_; }
  HFONT Negrito() const { return negrito_; }

 private:
  HFONT normal_ = nullptr;
  HFONT negrito_ = nullptr;
};

}  // namespace drelvano
