/* The floor of the Win32 window's start: a bare window with one STATIC
 * control, the window's size (client area), title and font, nothing else.
 *   x86_64-w64-mingw32-gcc -O2 -mwindows janela_um_rotulo_win32.c */
#include <windows.h>

static LRESULT CALLBACK Procedimento(HWND janela, UINT mensagem, WPARAM w, LPARAM l) {
  if (mensagem == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(janela, mensagem, w, l);
}

int WINAPI WinMain(HINSTANCE instancia, HINSTANCE anterior, LPSTR linha, int mostrar) {
  (void)anterior;
  (void)linha;
  WNDCLASSEXW classe = {0};
  classe.cbSize = sizeof classe;
  classe.lpfnWndProc = Procedimento;
  classe.hInstance = instancia;
  classe.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
  classe.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  classe.lpszClassName = L"UmRotulo";
  RegisterClassExW(&classe);

  const DWORD estilo = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  RECT area = {0, 0, 670, 131};
  AdjustWindowRectEx(&area, estilo, FALSE, 0);
  HWND janela = CreateWindowExW(0, L"UmRotulo", L"Utilit\u00e1rio de Drelvano", estilo, CW_USEDEFAULT, CW_USEDEFAULT,
                                area.right - area.left, area.bottom - area.top, NULL, NULL, instancia, NULL);
  if (!janela) return 1;

  /* The window's face at its size: 8 points at 96 dpi. */
  LOGFONTW letra = {0};
  letra.lfHeight = -11;
  letra.lfWeight = FW_NORMAL;
  letra.lfCharSet = DEFAULT_CHARSET;
  lstrcpyW(letra.lfFaceName, L"MS Sans Serif");
  HFONT fonte = CreateFontIndirectW(&letra);
  HWND rotulo = CreateWindowExW(0, L"STATIC", L"Arquivo original", WS_CHILD | WS_VISIBLE | SS_RIGHT, 32, 13, 72, 13,
                                janela, NULL, instancia, NULL);
  SendMessageW(rotulo, WM_SETFONT, (WPARAM)fonte, FALSE);

  ShowWindow(janela, mostrar);
  UpdateWindow(janela);
  MSG m;
  while (GetMessageW(&m, NULL, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  DeleteObject(fonte);
  return 0;
}
