#include "BarraDeTarefas.h"

#include "Aplicativo.h"

namespace drelvano {

BarraDeTarefas::~BarraDeTarefas() {
  if (lista_) lista_->Release();
}

UINT BarraDeTarefas::MensagemDoBotao() {
  static const UINT mensagem = ::RegisterWindowMessageW(L"TaskbarButtonCreated");
  return mensagem;
}

void BarraDeTarefas::AceitarMensagemDoBotao(HWND janela) {
  // An elevated process does not take messages from the (not elevated)
  // shell unless they are let in.
  if (janela && MensagemDoBotao()) ::ChangeWindowMessageFilterEx(janela, MensagemDoBotao(), MSGFLT_ALLOW, nullptr);
}

void BarraDeTarefas::BotaoCriado() {
  if (lista_) lista_->Release();
  lista_ = nullptr;
  mostrado_ = -2;
  PrepararCom();
  ITaskbarList3* lista = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                reinterpret_cast<void**>(&lista))))
    return;
  if (FAILED(lista->HrInit())) {
    lista->Release();
    return;
  }
  lista_ = lista;
}

void BarraDeTarefas::Mostrar(HWND janela, bool visivel, int percentual) {
  const int agora = visivel ? (percentual < 0 ? -1 : percentual) : -2;
  if (!lista_ || !janela || agora == mostrado_) return;
  if (agora == -2) {
    lista_->SetProgressState(janela, TBPF_NOPROGRESS);
  } else if (agora == -1) {
    lista_->SetProgressState(janela, TBPF_INDETERMINATE);
  } else {
    if (mostrado_ < 0) lista_->SetProgressState(janela, TBPF_NORMAL);
    lista_->SetProgressValue(janela, static_cast<ULONGLONG>(agora), 100);
  }
  mostrado_ = agora;
}

}  // namespace drelvano
