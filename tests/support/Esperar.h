#pragma once
// Waiting for what a test needs, with one generous limit for every wait: a
// machine with every core busy makes a test slower, never failed. A wait
// ends on the event it waits for; the limit only keeps a broken product from
// hanging the run.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace drelvano::teste {

inline constexpr std::chrono::milliseconds kLimiteDeEspera{60000};

#ifdef _WIN32

// The limit as the system's wait functions take it.
inline constexpr DWORD kLimiteMs = static_cast<DWORD>(kLimiteDeEspera.count());

// Runs the messages waiting for this thread: a thread that owns windows must
// answer what others send to them while it waits, or they wait on it.
inline void DespacharMensagens() {
  MSG m;
  while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&m);
    ::DispatchMessageW(&m);
  }
}

// Until `condicao()` holds, kLimiteDeEspera at most; whether it held. Each
// time the thread wakes, `atender()` handles its messages (leaving them in
// the queue is for a test that reads them itself). It wakes for each new
// message and, through a WinEvent hook, for each change of a window on the
// desktop (shown, hidden, destroyed, activated, focused, moved): the events
// these tests wait for. What no event announces (a process gone idle, the
// focus of another thread when Wine sends none) is asked again after at most
// 50 ms.
template <class Condicao, class Atender = void (*)()>
bool Esperar(Condicao&& condicao, Atender&& atender = DespacharMensagens) {
  // Out of context, the hook's calls come through this thread's messages:
  // they only wake it, and the condition says what happened.
  HWINEVENTHOOK gancho = ::SetWinEventHook(
      EVENT_MIN, EVENT_MAX, nullptr, [](HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {}, 0, 0,
      WINEVENT_OUTOFCONTEXT);
  const auto limite = std::chrono::steady_clock::now() + kLimiteDeEspera;
  bool vale = false;
  for (;;) {
    atender();
    if ((vale = condicao())) break;
    const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
    if (falta.count() <= 0) break;
    ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::min<long long>(falta.count(), 50)), QS_ALLINPUT,
                                  0);
  }
  if (gancho) ::UnhookWinEvent(gancho);
  return vale;
}

// Until `caminho` exists, kLimiteDeEspera at most: woken by the folder's
// change notification, asked again after at most 100 ms where the file
// system gives none.
inline bool EsperarArquivo(const std::filesystem::path& caminho) {
  HANDLE mudanca =
      ::FindFirstChangeNotificationW(caminho.parent_path().c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
  const auto limite = std::chrono::steady_clock::now() + kLimiteDeEspera;
  bool existe = false;
  for (;;) {
    std::error_code erro;
    if ((existe = std::filesystem::exists(caminho, erro))) break;
    const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
    if (falta.count() <= 0) break;
    const DWORD espera = static_cast<DWORD>(std::min<long long>(falta.count(), 100));
    if (mudanca == INVALID_HANDLE_VALUE) {
      ::Sleep(espera);
    } else if (::WaitForSingleObject(mudanca, espera) == WAIT_OBJECT_0) {
      ::FindNextChangeNotification(mudanca);
    }
  }
  if (mudanca != INVALID_HANDLE_VALUE) ::FindCloseChangeNotification(mudanca);
  return existe;
}

#else

// Until `condicao()` holds, kLimiteDeEspera at most; whether it held. For a
// state that no descriptor announces (another process blocked in a call),
// asked again every few milliseconds.
template <class Condicao>
bool Esperar(Condicao&& condicao) {
  const auto limite = std::chrono::steady_clock::now() + kLimiteDeEspera;
  while (!condicao()) {
    if (std::chrono::steady_clock::now() >= limite) return condicao();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

#endif

}  // namespace drelvano::teste
