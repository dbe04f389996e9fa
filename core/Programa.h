#pragma once

#include <filesystem>

namespace drelvano {

// Folder of the running executable (not the current directory).
std::filesystem::path PastaDoPrograma();

}  // namespace drelvano
