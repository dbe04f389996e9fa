#include "Caixas.h"

#include "Comandos.h"

#include <commctrl.h>

namespace drelvano {

namespace {

std::vector<Caixas::Caixa>* gravadas_ = nullptr;
std::function<void(const Caixas::Caixa&)> aoGravar_;

const wchar_t* Largo(const std::u16string& texto) { return reinterpret_cast<const wchar_t*>(texto.c_str()); }

// TaskDialogIndirect is in version 6 of the common controls only, which the
// manifest asks for; found at run time so that the program still starts
// where it is missing, with message boxes instead.
using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

TaskDialogIndirectFn FuncaoDeDialogo() {
  static const TaskDialogIndirectFn funcao = [] {
    HMODULE comctl = ::GetModuleHandleW(L"comctl32.dll");
    if (!comctl) comctl = ::LoadLibraryW(L"comctl32.dll");
    return comctl ? reinterpret_cast<TaskDialogIndirectFn>(
                        reinterpret_cast<void*>(::GetProcAddress(comctl, "TaskDialogIndirect")))
                  : nullptr;
  }();
  return funcao;
}

void MostrarCaixaDeMensagem(const Caixas::Caixa& caixa) {
  UINT tipo = MB_OK;
  switch (caixa.icone) {
    case Caixas::Icone::Nenhum: break;
    case Caixas::Icone::Aviso: tipo |= MB_ICONWARNING; break;
    case Caixas::Icone::Informacao: tipo |= MB_ICONINFORMATION; break;
    case Caixas::Icone::Erro: tipo |= MB_ICONERROR; break;
  }
  ::MessageBoxW(::GetActiveWindow(), Largo(caixa.texto), Largo(caixa.titulo), tipo);
}

void MostrarDialogoDeTarefa(const Caixas::Caixa& caixa) {
  const TaskDialogIndirectFn dialogo = FuncaoDeDialogo();
  if (!dialogo) {
    MostrarCaixaDeMensagem(caixa);
    return;
  }
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  // Owned by the active window (it is disabled meanwhile); the system
  // centres the box on that window's monitor.
  config.hwndParent = ::GetActiveWindow();
  // Escape and the close button close it.
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
  config.dwCommonButtons = TDCBF_OK_BUTTON;
  config.nDefaultButton = IDOK;
  config.pszWindowTitle = Largo(caixa.titulo);
  config.pszContent = Largo(caixa.texto);
  switch (caixa.icone) {
    case Caixas::Icone::Nenhum: break;
    case Caixas::Icone::Aviso: config.pszMainIcon = TD_WARNING_ICON; break;
    case Caixas::Icone::Informacao: config.pszMainIcon = TD_INFORMATION_ICON; break;
    case Caixas::Icone::Erro: config.pszMainIcon = TD_ERROR_ICON; break;
  }
  if (FAILED(dialogo(&config, nullptr, nullptr, nullptr))) MostrarCaixaDeMensagem(caixa);
}

}  // namespace

std::u16string TituloDoAplicativo(std::u16string_view caminhoDoExecutavel) {
  return TituloDoAplicativo(caminhoDoExecutavel, [](std::u16string_view texto) {
    std::u16string minusculas(texto);
    if (!minusculas.empty())
      ::CharLowerBuffW(reinterpret_cast<wchar_t*>(minusculas.data()), static_cast<DWORD>(minusculas.size()));
    return minusculas;
  });
}

std::u16string TituloDoAplicativo() {
  std::u16string caminho(MAX_PATH, u'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(caminho.data()),
                                         static_cast<DWORD>(caminho.size()));
    if (n < caminho.size()) {
      caminho.resize(n);
      break;
    }
    caminho.resize(caminho.size() * 2);
  }
  return TituloDoAplicativo(caminho);
}

void Caixas::Mensagem(const std::u16string& texto) { Mostrar({TituloDoAplicativo(), Icone::Nenhum, texto}); }
void Caixas::Aviso(const std::u16string& texto) { Mostrar({u"Warning", Icone::Aviso, texto}); }
void Caixas::Informacao(const std::u16string& texto) { Mostrar({u"Information", Icone::Informacao, texto}); }
void Caixas::Erro(const std::u16string& texto) { Mostrar({TituloDoAplicativo(), Icone::Erro, texto}); }

void Caixas::Mostrar(const Caixa& caixa) {
  if (gravadas_) {
    gravadas_->push_back(caixa);
    if (aoGravar_) aoGravar_(caixa);
    return;
  }
  // The notices are task dialogs; the error report is the system's message
  // box, as the system's own reports are.
  if (caixa.icone == Icone::Erro)
    MostrarCaixaDeMensagem(caixa);
  else
    MostrarDialogoDeTarefa(caixa);
}

void Caixas::Gravar(std::vector<Caixa>* gravadas, std::function<void(const Caixa&)> aoGravar) {
  gravadas_ = gravadas;
  aoGravar_ = gravadas ? std::move(aoGravar) : nullptr;
}

}  // namespace drelvano
