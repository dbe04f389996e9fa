#pragma once
// What a path field takes from a drop, for both windows: the full path of
// the first dropped item that is a local file and not a folder (a folder is
// no file to name), as a choice confirmed in odAbrir would give it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace drelvano {

// `itens`: the dropped items in their order, each the full path of a local
// file or folder, or nothing for one that is not on this machine (another
// host's, a web address). `ehPasta` tells a folder; a path it cannot tell
// about is taken as a file. Nothing when no item will do.
std::optional<std::u16string> CaminhoSolto(const std::vector<std::optional<std::u16string>>& itens,
                                           const std::function<bool(const std::u16string&)>& ehPasta);

}  // namespace drelvano
