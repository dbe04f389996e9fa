// The Win32 window's tests: a real window on the one thread, in a
// single-threaded apartment, on whatever display Wine or Windows has.

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

int main(int argc, char* argv[]) {
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) return 1;
  INITCOMMONCONTROLSEX controles{sizeof controles, ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controles);
  ::testing::InitGoogleTest(&argc, argv);
  const int resultado = RUN_ALL_TESTS();
  ::CoUninitialize();
  return resultado;
}
