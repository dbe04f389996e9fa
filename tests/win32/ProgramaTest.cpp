// drelvano.exe itself: its resources read back from the file, and its end
// through each way of closing, as a separate process.

#include "Esperar.h"
#include "Formulario.h"
#include "Janela.h"
#include "Processo.h"
#include "Wine.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace drelvano::teste {
namespace {

std::wstring Executavel() { return (PastaDoPrograma() / L"drelvano.exe").wstring(); }

class Modulo {
 public:
  Modulo() : h(::LoadLibraryExW(Executavel().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~Modulo() {
    if (h) ::FreeLibrary(h);
  }
  std::string_view Recurso(const wchar_t* nome, const wchar_t* tipo) const {
    HRSRC r = ::FindResourceW(h, nome, tipo);
    if (!r) return {};
    HGLOBAL g = ::LoadResource(h, r);
    return {static_cast<const char*>(::LockResource(g)), ::SizeofResource(h, r)};
  }
  HMODULE h;
};

// Starts the program with nothing asked of its show state, as a plain
// CreateProcess does.
bool IniciarPrograma(PROCESS_INFORMATION& pi) {
  std::wstring linha = L"\"" + Executavel() + L"\"";
  STARTUPINFOW inicio{};
  inicio.cb = sizeof inicio;
  return ::CreateProcessW(nullptr, linha.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &inicio, &pi) != FALSE;
}

#pragma pack(push, 2)
struct EntradaDoGrupo {
  BYTE largura, altura, cores, reservado;
  WORD planos, bits;
  DWORD bytes;
  WORD id;
};
struct Grupo {
  WORD reservado, tipo, quantas;
  EntradaDoGrupo entradas[1];
};
#pragma pack(pop)

// The started program ends by itself, with exit code `esperado`; its
// handles are closed.
void EsperarFimComCodigo(PROCESS_INFORMATION& pi, DWORD esperado = 0) {
  const DWORD espera = ::WaitForSingleObject(pi.hProcess, kLimiteMs);
  if (espera != WAIT_OBJECT_0) ::TerminateProcess(pi.hProcess, 99);
  EXPECT_EQ(espera, WAIT_OBJECT_0);
  DWORD codigo = 99;
  ::GetExitCodeProcess(pi.hProcess, &codigo);
  EXPECT_EQ(codigo, esperado);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
}

TEST(Programa, IconeMAINICONDe32x32Em16Cores) {
  Modulo m;
  ASSERT_NE(m.h, nullptr);
  const std::string_view grupo = m.Recurso(L"MAINICON", RT_GROUP_ICON);
  ASSERT_GE(grupo.size(), sizeof(Grupo));
  const auto* g = reinterpret_cast<const Grupo*>(grupo.data());
  ASSERT_EQ(g->quantas, 1);
  EXPECT_EQ(g->entradas[0].largura, 32);
  EXPECT_EQ(g->entradas[0].altura, 32);
  EXPECT_EQ(g->entradas[0].cores, 16);
}

TEST(Programa, ManifestoDosControlesComunsV6ComoQuemOChama) {
  Modulo m;
  const std::string manifesto(m.Recurso(MAKEINTRESOURCEW(1), RT_MANIFEST));
  ASSERT_FALSE(manifesto.empty());
  for (const char* trecho : {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                             "level=\"asInvoker\" uiAccess=\"false\""})
    EXPECT_NE(manifesto.find(trecho), std::string::npos) << trecho;
  // Not aware of the display's dots per inch.
  EXPECT_EQ(manifesto.find("dpiAware"), std::string::npos);
}

TEST(Programa, VersaoDoArquivoEDoProduto1000SemOutrosTextos) {
  const std::wstring exe = Executavel();
  DWORD nada = 0;
  const DWORD tamanho = ::GetFileVersionInfoSizeW(exe.c_str(), &nada);
  ASSERT_GT(tamanho, 0u);
  std::string dados(tamanho, '\0');
  ASSERT_TRUE(::GetFileVersionInfoW(exe.c_str(), 0, tamanho, dados.data()));
  VS_FIXEDFILEINFO* fixa = nullptr;
  UINT n = 0;
  ASSERT_TRUE(::VerQueryValueW(dados.data(), L"\\", reinterpret_cast<void**>(&fixa), &n));
  EXPECT_EQ(fixa->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixa->dwFileVersionLS, 0u);
  EXPECT_EQ(fixa->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixa->dwProductVersionLS, 0u);

  struct Traducao {
    WORD lingua, pagina;
  }* traducao = nullptr;
  ASSERT_TRUE(::VerQueryValueW(dados.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&traducao), &n));
  wchar_t bloco[64];
  auto valor = [&](const wchar_t* nome) -> std::wstring {
    swprintf(bloco, 64, L"\\StringFileInfo\\%04x%04x\\%ls", traducao->lingua, traducao->pagina, nome);
    wchar_t* texto = nullptr;
    if (!::VerQueryValueW(dados.data(), bloco, reinterpret_cast<void**>(&texto), &n) || !texto) return L"<nenhum>";
    return texto;
  };
  EXPECT_EQ(valor(L"FileVersion"), L"1.0.0.0");
  EXPECT_EQ(valor(L"ProductVersion"), L"1.0.0.0");
  for (const wchar_t* nome : {L"CompanyName", L"ProductName", L"FileDescription"}) EXPECT_EQ(valor(nome), L"<nenhum>");
}

// The program's main window, when it is shown.
HWND JanelaVisivelDoProcesso(DWORD processo) {
  const std::wstring titulo(formulario::kTitulo.begin(), formulario::kTitulo.end());
  HWND janela = nullptr;
  while ((janela = ::FindWindowExW(nullptr, janela, L"TForm1", titulo.c_str())) != nullptr) {
    DWORD dono = 0;
    ::GetWindowThreadProcessId(janela, &dono);
    if (dono == processo && ::IsWindowVisible(janela)) return janela;
  }
  return nullptr;
}

// The program's main window, once it is shown.
HWND JanelaDoProcesso(DWORD processo) {
  HWND janela = nullptr;
  Esperar([&] { return (janela = JanelaVisivelDoProcesso(processo)) != nullptr; });
  return janela;
}

// The window of `classe` that `processo` has made, shown or not.
HWND JanelaDaClasse(DWORD processo, const wchar_t* classe) {
  HWND janela = nullptr;
  while ((janela = ::FindWindowExW(nullptr, janela, classe, nullptr)) != nullptr) {
    DWORD dono = 0;
    ::GetWindowThreadProcessId(janela, &dono);
    if (dono == processo) return janela;
  }
  return nullptr;
}

// The restored placement in screen coordinates (GetWindowPlacement gives
// those of the work area).
RECT PosicaoNormal(HWND janela) {
  WINDOWPLACEMENT p{};
  p.length = sizeof p;
  ::GetWindowPlacement(janela, &p);
  RECT area{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  ::OffsetRect(&p.rcNormalPosition, area.left, area.top);
  return p.rcNormalPosition;
}

// Centred on the screen, of the size that holds a client area of 670 x 131.
void EsperarCentradaDoTamanhoDoProjeto(const RECT& r) {
  RECT esperado{0, 0, formulario::kLarguraDaArea, formulario::kAlturaDaArea};
  ::AdjustWindowRectEx(&esperado, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, FALSE, 0);
  EXPECT_EQ(r.right - r.left, esperado.right - esperado.left);
  EXPECT_EQ(r.bottom - r.top, esperado.bottom - esperado.top);
  EXPECT_LE(std::abs((r.left + r.right) / 2 - ::GetSystemMetrics(SM_CXSCREEN) / 2), 1);
  EXPECT_LE(std::abs((r.top + r.bottom) / 2 - ::GetSystemMetrics(SM_CYSCREEN) / 2), 1);
}

TEST(Programa, IniciaComoPedeQuemOInicia) {
  // `start /min`, `start /max` and a shortcut's "Run" give the show state in
  // STARTUPINFO; a plain start gives none.
  const struct {
    const char* nome;
    bool comEstado;
    WORD estado;
    bool minimizado;
    bool maximizado;
  } casos[] = {
      {"SW_SHOWMINNOACTIVE", true, SW_SHOWMINNOACTIVE, true, false},
      {"SW_SHOWMINIMIZED", true, SW_SHOWMINIMIZED, true, false},
      {"SW_SHOWMAXIMIZED", true, SW_SHOWMAXIMIZED, false, true},
      {"SW_SHOWNORMAL", true, SW_SHOWNORMAL, false, false},
      {"nenhum", false, 0, false, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    std::wstring linha = L"\"" + Executavel() + L"\"";
    STARTUPINFOW inicio{};
    inicio.cb = sizeof inicio;
    if (c.comEstado) {
      inicio.dwFlags = STARTF_USESHOWWINDOW;
      inicio.wShowWindow = c.estado;
    }
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(::CreateProcessW(nullptr, linha.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &inicio, &pi));
    // Shown once the program waits in its message loop.
    EXPECT_EQ(::WaitForInputIdle(pi.hProcess, kLimiteMs), 0u);
    HWND aplicativo = nullptr;
    HWND janela = nullptr;
    EXPECT_TRUE(Esperar([&] {
      aplicativo = JanelaDaClasse(pi.dwProcessId, L"TApplication");
      janela = JanelaDaClasse(pi.dwProcessId, L"TForm1");
      return aplicativo && janela && ::IsWindowVisible(aplicativo);
    }));
    if (aplicativo && janela) {
      // Minimised, it is the application's taskbar button; the window
      // shows when that is restored.
      EXPECT_EQ(::IsIconic(aplicativo) != FALSE, c.minimizado);
      EXPECT_EQ(::IsWindowVisible(janela) != FALSE, !c.minimizado);
      EXPECT_FALSE(::IsIconic(janela));
      EXPECT_EQ(::IsZoomed(janela) != FALSE, c.maximizado);
      // Maximised, where it is restored to is Windows's to check: on a
      // display without a window manager Wine reads another process's
      // maximised window's placement as where it is now, and a restored
      // window can stay maximised for it.
      const bool restauravel = !c.maximizado || !SobWine();
      if (restauravel) {
        SCOPED_TRACE("GetWindowPlacement");
        EsperarCentradaDoTamanhoDoProjeto(PosicaoNormal(janela));
      }
      if (c.maximizado && restauravel) {
        ::PostMessageW(janela, WM_SYSCOMMAND, SC_RESTORE, 0);
        EXPECT_TRUE(Esperar([&] { return !::IsZoomed(janela); }));
      }
      if (c.minimizado) {
        ::PostMessageW(aplicativo, WM_SYSCOMMAND, SC_RESTORE, 0);
        EXPECT_TRUE(Esperar([&] { return ::IsWindowVisible(janela) != FALSE; }));
        EXPECT_FALSE(::IsIconic(aplicativo));
        EXPECT_FALSE(::IsZoomed(janela));
        // Active, the caret in edOriginal (the first field).
        HWND edOriginal = ::FindWindowExW(janela, nullptr, L"Edit", nullptr);
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        Esperar([&] {
          return ::GetGUIThreadInfo(pi.dwThreadId, &info) && info.hwndActive == janela && info.hwndFocus == edOriginal;
        });
        EXPECT_EQ(info.hwndActive, janela);
        EXPECT_EQ(info.hwndFocus, edOriginal);
      }
      if (restauravel) {
        RECT r;
        ::GetWindowRect(janela, &r);
        EsperarCentradaDoTamanhoDoProjeto(r);
        RECT area;
        ::GetClientRect(janela, &area);
        EXPECT_EQ(area.right, formulario::kLarguraDaArea);
        EXPECT_EQ(area.bottom, formulario::kAlturaDaArea);
      }
      ::PostMessageW(janela, WM_CLOSE, 0, 0);
    }
    EsperarFimComCodigo(pi);
  }
}

TEST(Programa, SairFecharEAltF4TerminamComCodigo0) {
  enum class Modo { Sair, Fechar, MenuDoSistema };
  for (Modo modo : {Modo::Sair, Modo::Fechar, Modo::MenuDoSistema}) {
    SCOPED_TRACE(static_cast<int>(modo));
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(IniciarPrograma(pi));
    HWND janela = JanelaDoProcesso(pi.dwProcessId);
    EXPECT_NE(janela, nullptr);
    if (janela) {
      HWND sair = ::FindWindowExW(janela, nullptr, L"Button", L"Sair");
      EXPECT_NE(sair, nullptr);
      switch (modo) {
        case Modo::Sair: ::PostMessageW(sair, BM_CLICK, 0, 0); break;
        case Modo::Fechar: ::PostMessageW(janela, WM_CLOSE, 0, 0); break;
        // Alt+F4 and the system menu's Close both come as SC_CLOSE.
        case Modo::MenuDoSistema: ::PostMessageW(janela, WM_SYSCOMMAND, SC_CLOSE, 0); break;
      }
    }
    EsperarFimComCodigo(pi);
  }
}

// A screen reader in another process, as one is: the program answers with
// its own object (a push button, where the system's would say "client"),
// though it begins COM and loads the accessibility libraries only then.
TEST(Programa, LeitorDeTelaDeOutroProcesso) {
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(IniciarPrograma(pi));
  HWND janela = JanelaDoProcesso(pi.dwProcessId);
  EXPECT_NE(janela, nullptr);
  if (janela) {
    HWND pasta = ::FindWindowExW(janela, nullptr, nullptr, L"Escolher o arquivo original");
    ASSERT_NE(pasta, nullptr);
    IAccessible* objeto = nullptr;
    ASSERT_HRESULT_SUCCEEDED(::AccessibleObjectFromWindow(pasta, static_cast<DWORD>(OBJID_CLIENT),
                                                          __uuidof(IAccessible), reinterpret_cast<void**>(&objeto)));
    ASSERT_NE(objeto, nullptr);
    VARIANT eu;
    ::VariantInit(&eu);
    eu.vt = VT_I4;
    eu.lVal = CHILDID_SELF;
    VARIANT papel;
    ::VariantInit(&papel);
    EXPECT_HRESULT_SUCCEEDED(objeto->get_accRole(eu, &papel));
    EXPECT_EQ(papel.vt, VT_I4);
    EXPECT_EQ(papel.lVal, ROLE_SYSTEM_PUSHBUTTON);
    ::VariantClear(&papel);
    BSTR nome = nullptr;
    EXPECT_HRESULT_SUCCEEDED(objeto->get_accName(eu, &nome));
    EXPECT_EQ(std::wstring(nome ? nome : L""), L"Escolher o arquivo original");
    ::SysFreeString(nome);
    objeto->Release();
    ::PostMessageW(janela, WM_CLOSE, 0, 0);
  }
  EsperarFimComCodigo(pi);
}

// A level of vectors forced in DRELVANO_VETORES that cannot stand: the
// error report with the reason, no window, and exit code 1 once it is
// closed.
TEST(Programa, NivelDeVetoresRecusadoNoRelatorioDeErro) {
  ASSERT_TRUE(::SetEnvironmentVariableW(L"DRELVANO_VETORES", L"xyz"));
  PROCESS_INFORMATION pi{};
  const bool criado = IniciarPrograma(pi);
  ::SetEnvironmentVariableW(L"DRELVANO_VETORES", nullptr);
  ASSERT_TRUE(criado);
  HWND caixa = nullptr;
  Esperar([&] { return (caixa = DialogoVisivelDoProcesso(pi.dwProcessId)) != nullptr; });
  EXPECT_NE(caixa, nullptr);
  if (caixa) {
    wchar_t titulo[64] = {}, texto[256] = {};
    ::GetWindowTextW(caixa, titulo, 64);
    ::GetDlgItemTextW(caixa, 0xFFFF, texto, 256);
    EXPECT_EQ(std::wstring_view(titulo), L"drelvano");  // the executable's name
    EXPECT_EQ(std::wstring_view(texto),
              L"DRELVANO_VETORES=\"xyz\" n\u00E3o \u00E9 um n\u00EDvel de vetores: use portatil, sse2, ssse3, avx2 ou avx512.");
    EXPECT_EQ(JanelaVisivelDoProcesso(pi.dwProcessId), nullptr);
    ::PostMessageW(caixa, WM_COMMAND, IDOK, 0);
  }
  EsperarFimComCodigo(pi, 1);
}

}  // namespace
}  // namespace drelvano::teste
