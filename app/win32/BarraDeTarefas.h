#pragma once
// A running command's progress on the taskbar button (ITaskbarList3), on the
// window's thread, which is a single-threaded apartment.

#include <windows.h>
#include <shobjidl.h>

namespace drelvano {

class BarraDeTarefas {
 public:
  BarraDeTarefas() = default;
  ~BarraDeTarefas();
  BarraDeTarefas(const BarraDeTarefas&) = delete;
  BarraDeTarefas& operator=(const BarraDeTarefas&) = delete;

  // The message the taskbar sends the window of a button once the button is
  // there ("TaskbarButtonCreated"); registered once.
  static UINT MensagemDoBotao();
  // Lets that message in to `janela` also when the program runs elevated.
  static void AceitarMensagemDoBotao(HWND janela);

  // The button is there (again, after the taskbar was made anew): the
  // taskbar's object is made now, as no method may be called before.
  void BotaoCriado();

  // On the button of `janela` (the window that has it): nothing when not
  // `visivel`, the share `percentual` of 100, or activity alone for -1.
  // Without the taskbar's object (no button yet, no COM), nothing.
  void Mostrar(HWND janela, bool visivel, int percentual);

 private:
  ITaskbarList3* lista_ = nullptr;
  // What the button shows now: -2 nothing.
  int mostrado_ = -2;
};

}  // namespace drelvano
