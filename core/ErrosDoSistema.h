#pragma once
// The reasons of the system's error codes, in Portuguese.
// Part of the platform seam: implemented once for POSIX and once for Windows
// (posix/ and win32/, a unit of this name in each); the build picks one.

#include <string>

namespace drelvano {

// Why a call failed with this code of the system (GetLastError, errno), in
// Portuguese, in lower case and without a full stop: "permissão negada".
std::string MotivoDoErroDoSistema(int codigo);

// The same for an errno value, on every system (the C library's own codes,
// which std::filesystem also gives); one source for both, MotivoDoErrno.cpp.
std::string MotivoDoErrno(int numero);

}  // namespace drelvano
