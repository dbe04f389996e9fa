#pragma once
// A fresh window per test, shown and active, with every box recorded and
// answered instead of shown.

#include "Arquivos.h"
#include "Caixas.h"
#include "Formulario.h"
#include "PaginaDeCodigo.h"
#include "Texto.h"
#include "untDescriptografar.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <string_view>
#include <vector>

namespace drelvano {

inline void PrintTo(const Caixas::Caixa& c, std::ostream* saida) {
  *saida << "{" << Utf8DeUtf16(c.titulo) << ", icone " << static_cast<int>(c.icone) << ", \""
         << Utf8DeUtf16(c.texto) << "\"}";
}

}  // namespace drelvano

namespace drelvano::teste {

// The first visible dialog (a box, the open dialog) of a process, this one
// unless another is named.
inline HWND DialogoVisivelDoProcesso(DWORD processo = ::GetCurrentProcessId()) {
  struct Busca {
    DWORD processo;
    HWND achada;
  } busca{processo, nullptr};
  ::EnumWindows(
      [](HWND janela, LPARAM l) -> BOOL {
        auto* b = reinterpret_cast<Busca*>(l);
        DWORD dono = 0;
        ::GetWindowThreadProcessId(janela, &dono);
        wchar_t classe[16] = {};
        ::GetClassNameW(janela, classe, 16);
        if (dono == b->processo && ::IsWindowVisible(janela) && std::wstring_view(classe) == L"#32770") {
          b->achada = janela;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&busca));
  return busca.achada;
}

// Those of `botoes` that show the default-button frame.
inline std::vector<HWND> ComMolduraPadrao(const std::vector<HWND>& botoes) {
  std::vector<HWND> achados;
  for (HWND b : botoes)
    if ((::GetWindowLongW(b, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) achados.push_back(b);
  return achados;
}

inline std::u16string U16(const wchar_t* texto) {
  return std::u16string(reinterpret_cast<const char16_t*>(texto));
}

// A message-only window of the thread that makes it (the window's): what
// another thread hands it runs there, from whatever loop that thread is in
// (a running command's, a box's).
class NaLinhaDaJanela {
 public:
  NaLinhaDaJanela() {
    static const ATOM classe = [] {
      WNDCLASSW c{};
      c.lpfnWndProc = Procedimento;
      c.hInstance = ::GetModuleHandleW(nullptr);
      c.lpszClassName = L"drelvano-teste-na-linha";
      return ::RegisterClassW(&c);
    }();
    janela_ = ::CreateWindowExW(0, MAKEINTATOM(classe), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                ::GetModuleHandleW(nullptr), this);
  }
  ~NaLinhaDaJanela() { ::DestroyWindow(janela_); }
  NaLinhaDaJanela(const NaLinhaDaJanela&) = delete;
  NaLinhaDaJanela& operator=(const NaLinhaDaJanela&) = delete;

  // Runs `f` there and returns once it has: a sent message, taken ahead of
  // the posted ones.
  void Executar(const std::function<void()>& f) {
    ::SendMessageW(janela_, WM_APP, 0, reinterpret_cast<LPARAM>(&f));
  }
  // Posts `f` (kept until it has run) behind what is posted already; once
  // Feito(), that thread's loop has handled every message posted before.
  void Postar(std::function<void()> f = [] {}) {
    postada_ = std::move(f);
    feito_ = false;
    ::PostMessageW(janela_, WM_APP + 1, 0, 0);
  }
  bool Feito() const { return feito_; }

 private:
  static LRESULT CALLBACK Procedimento(HWND janela, UINT mensagem, WPARAM w, LPARAM l) {
    if (mensagem == WM_NCCREATE)
      ::SetWindowLongPtrW(janela, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
    auto* eu = reinterpret_cast<NaLinhaDaJanela*>(::GetWindowLongPtrW(janela, GWLP_USERDATA));
    if (mensagem == WM_APP) {
      (*reinterpret_cast<const std::function<void()>*>(l))();
      return 0;
    }
    if (mensagem == WM_APP + 1 && eu) {
      eu->postada_();
      eu->feito_ = true;
      return 0;
    }
    return ::DefWindowProcW(janela, mensagem, w, l);
  }

  HWND janela_ = nullptr;
  std::function<void()> postada_;
  std::atomic<bool> feito_ = false;
};

class JanelaTeste : public ComPasta {
 protected:
  JanelaTeste() = default;
  // The window owned by `dono`, as the program owns it by the application's
  // window.
  explicit JanelaTeste(HWND dono) : janela(dono) {}

  void SetUp() override {
    ComPasta::SetUp();
    ASSERT_NE(janela.Handle, nullptr);
    // The tests compare bytes: one code page whatever the system's.
    janela.Ambiente = AmbienteDeTexto(CriarConversor(65001), FluxosPadrao{});
    Caixas::Gravar(&caixas);
    janela.Mostrar();
    ::SetForegroundWindow(janela.Handle);
    Processar();
  }
  void TearDown() override {
    Caixas::Gravar(nullptr);
    ComPasta::TearDown();
  }

  // Runs the messages waiting for this thread, as the program's loop does.
  void Processar() {
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        quit = static_cast<int>(m.wParam);
        continue;
      }
      if (janela.TratarMensagem(m)) continue;
      ::TranslateMessage(&m);
      ::DispatchMessageW(&m);
    }
  }

  // A key pressed and released on the focused control, through the loop,
  // with Shift held or not.
  void Tecla(WPARAM tecla, bool shift = false) {
    BYTE estado[256] = {};
    if (shift) estado[VK_SHIFT] = estado[VK_LSHIFT] = 0x80;
    ::SetKeyboardState(estado);
    const UINT varredura = ::MapVirtualKeyW(static_cast<UINT>(tecla), MAPVK_VK_TO_VSC);
    MSG baixo{::GetFocus(), WM_KEYDOWN, tecla, static_cast<LPARAM>(1 | (varredura << 16)), 0, {}};
    if (!janela.TratarMensagem(baixo)) {
      ::TranslateMessage(&baixo);
      ::DispatchMessageW(&baixo);
    }
    Processar();
    MSG cima{::GetFocus(), WM_KEYUP, tecla, static_cast<LPARAM>(1 | (varredura << 16) | 0xC0000000u), 0, {}};
    if (!janela.TratarMensagem(cima)) {
      ::TranslateMessage(&cima);
      ::DispatchMessageW(&cima);
    }
    Processar();
    BYTE solto[256] = {};
    ::SetKeyboardState(solto);
  }

  void Clicar(HWND botao, const std::filesystem::path& original, const std::filesystem::path& resultado) {
    ::SetWindowTextW(janela.edOriginal, original.c_str());
    ::SetWindowTextW(janela.edDescript, resultado.c_str());
    ::SendMessageW(botao, BM_CLICK, 0, 0);
    Processar();
  }

  std::vector<Caixas::Caixa> caixas;
  TForm1 janela{nullptr};
  int quit = -1;
};

}  // namespace drelvano::teste
