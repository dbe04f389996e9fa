#pragma once
// Whether the tests run under Wine, which differs from Windows in a few known
// ways; a test written to Windows's behaviour is skipped there, saying why.

#ifdef _WIN32
#include <windows.h>
#endif

namespace drelvano::teste {

inline bool SobWine() {
#ifdef _WIN32
  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace drelvano::teste
