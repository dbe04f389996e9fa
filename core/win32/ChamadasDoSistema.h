#pragma once
// The system calls of the file layer (Arquivo.cpp), through one table: the
// real calls, unless a test put others in their place (TrocaDeChamadas.h)
// to meet the faults a real disk seldom gives: a short write, a disk that
// fills at a given byte, a failing read, cut or close.

#include <windows.h>

namespace drelvano {

struct ChamadasDoSistema {
  HANDLE(WINAPI* CreateFileW)(LPCWSTR nome, DWORD acesso, DWORD compartilhamento, LPSECURITY_ATTRIBUTES seguranca,
                              DWORD criacao, DWORD atributos, HANDLE modelo);
  BOOL(WINAPI* ReadFile)(HANDLE h, LPVOID destino, DWORD pedido, LPDWORD lidos, LPOVERLAPPED sobreposto);
  BOOL(WINAPI* WriteFile)(HANDLE h, LPCVOID origem, DWORD pedido, LPDWORD escritos, LPOVERLAPPED sobreposto);
  BOOL(WINAPI* SetEndOfFile)(HANDLE h);
  BOOL(WINAPI* CloseHandle)(HANDLE h);
};

// The system's own calls.
const ChamadasDoSistema& ChamadasReais();

// The calls the file layer makes now.
const ChamadasDoSistema& Sistema();

}  // namespace drelvano
