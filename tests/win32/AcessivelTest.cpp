// What a screen reader is told of each control, through MSAA as it asks:
// the control's accessible object (AccessibleObjectFromWindow), its name
// and its role.

#include "Janela.h"
#include "Wine.h"

#include <oleacc.h>

#include <string>

namespace drelvano::teste {
namespace {

struct Acessivel {
  HRESULT obtido = E_FAIL;
  std::wstring nome;
  long papel = 0;
};

Acessivel PeloMsaa(HWND controle) {
  Acessivel a;
  IAccessible* objeto = nullptr;
  a.obtido = ::AccessibleObjectFromWindow(controle, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&objeto));
  if (FAILED(a.obtido) || !objeto) return a;
  VARIANT eu;
  ::VariantInit(&eu);
  eu.vt = VT_I4;
  eu.lVal = CHILDID_SELF;
  BSTR nome = nullptr;
  if (SUCCEEDED(objeto->get_accName(eu, &nome)) && nome) a.nome.assign(nome, ::SysStringLen(nome));
  ::SysFreeString(nome);
  VARIANT papel;
  ::VariantInit(&papel);
  if (SUCCEEDED(objeto->get_accRole(eu, &papel)) && papel.vt == VT_I4) a.papel = papel.lVal;
  ::VariantClear(&papel);
  objeto->Release();
  return a;
}

using AcessivelWin32 = JanelaTeste;

TEST_F(AcessivelWin32, CadaControleTemONomeQueOLeitorDeTelaDiz) {
  const struct {
    const char* controle;
    const wchar_t* nome;
    long papel;
  } casos[] = {
      {"edOriginal", L"Arquivo original", ROLE_SYSTEM_TEXT},
      {"edDescript", L"Arquivo de resultado", ROLE_SYSTEM_TEXT},
      {"SpeedButton1", L"Escolher o arquivo original", ROLE_SYSTEM_PUSHBUTTON},
      {"SpeedButton2", L"Escolher o arquivo de resultado", ROLE_SYSTEM_PUSHBUTTON},
      {"Button1", L"Descriptografar", ROLE_SYSTEM_PUSHBUTTON},
      {"Button2", L"Sair", ROLE_SYSTEM_PUSHBUTTON},
      {"Button3", L"Zupreta!", ROLE_SYSTEM_PUSHBUTTON},
      {"Button4", L"Criptografar", ROLE_SYSTEM_PUSHBUTTON},
      {"Button5", L"Valor Auditoria (Tessmora)", ROLE_SYSTEM_PUSHBUTTON},
      {"Label1", L"Arquivo original", ROLE_SYSTEM_STATICTEXT},
      {"Label2", L"Arquivo de resultado", ROLE_SYSTEM_STATICTEXT},
  };
  // A field is named by its label, not by what is typed in it.
  ::SetWindowTextW(janela.edOriginal, L"C:\\entrada.txt");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.controle);
    const Acessivel a = PeloMsaa(janela.Controle(c.controle));
    ASSERT_EQ(a.obtido, S_OK);
    EXPECT_EQ(a.nome, c.nome);
    // Wine's standard objects of a BUTTON and a STATIC give the role of a
    // plain client area; Windows's give each its kind.
    wchar_t classe[16] = {};
    ::GetClassNameW(janela.Controle(c.controle), classe, 16);
    const std::wstring_view sistema(classe);
    if (!SobWine() || (sistema != L"Button" && sistema != L"Static")) {
      EXPECT_EQ(a.papel, c.papel);
    }
  }
}

TEST_F(AcessivelWin32, ORotuloVemLogoAntesDoSeuCampoETabNaoMuda) {
  // The label rule of the system: the STATIC right before the edit in the
  // Z order.
  EXPECT_EQ(::GetWindow(janela.edOriginal, GW_HWNDPREV), janela.Label1);
  EXPECT_EQ(::GetWindow(janela.edDescript, GW_HWNDPREV), janela.Label2);
  std::vector<HWND> esperados;
  for (std::string_view nome : formulario::OrdemDeTab()) esperados.push_back(janela.Controle(nome));
  for (std::size_t i = 1; i <= esperados.size(); ++i) {
    Tecla(VK_TAB);
    EXPECT_EQ(::GetFocus(), esperados[i % esperados.size()]) << i;
  }
}

}  // namespace
}  // namespace drelvano::teste
