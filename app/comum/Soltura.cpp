#include "Soltura.h"

namespace drelvano {

std::optional<std::u16string> CaminhoSolto(const std::vector<std::optional<std::u16string>>& itens,
                                           const std::function<bool(const std::u16string&)>& ehPasta) {
  for (const std::optional<std::u16string>& item : itens)
    if (item && !item->empty() && !ehPasta(*item)) return *item;
  return std::nullopt;
}

}  // namespace drelvano
