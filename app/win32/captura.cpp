// Writes the window's client area to a 24-bit BMP file, so that it can be
// looked at without Windows (under Wine on a virtual display):
//   drelvano-captura.exe janela.bmp

#include "FluxosETravas.h"
#include "untDescriptografar.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <cstdio>
#include <vector>

namespace {

bool GravarBmp(const wchar_t* caminho, HDC origem, int largura, int altura) {
  BITMAPINFOHEADER cabecalho{};
  cabecalho.biSize = sizeof cabecalho;
  cabecalho.biWidth = largura;
  cabecalho.biHeight = altura;  // bottom row first
  cabecalho.biPlanes = 1;
  cabecalho.biBitCount = 24;
  cabecalho.biCompression = BI_RGB;
  const DWORD linha = static_cast<DWORD>((largura * 3 + 3) & ~3);
  cabecalho.biSizeImage = linha * static_cast<DWORD>(altura);
  std::vector<unsigned char> pontos(cabecalho.biSizeImage);

  void* bits = nullptr;
  HBITMAP imagem = ::CreateDIBSection(origem, reinterpret_cast<BITMAPINFO*>(&cabecalho), DIB_RGB_COLORS, &bits,
                                      nullptr, 0);
  if (!imagem) return false;
  HDC memoria = ::CreateCompatibleDC(origem);
  HGDIOBJ antiga = ::SelectObject(memoria, imagem);
  ::BitBlt(memoria, 0, 0, largura, altura, origem, 0, 0, SRCCOPY);
  ::GdiFlush();
  std::copy_n(static_cast<unsigned char*>(bits), pontos.size(), pontos.begin());
  ::SelectObject(memoria, antiga);
  ::DeleteDC(memoria);
  ::DeleteObject(imagem);

  BITMAPFILEHEADER arquivo{};
  arquivo.bfType = 0x4D42;
  arquivo.bfOffBits = sizeof arquivo + sizeof cabecalho;
  arquivo.bfSize = arquivo.bfOffBits + cabecalho.biSizeImage;
  FILE* saida = ::_wfopen(caminho, L"wb");
  if (!saida) return false;
  bool ok = std::fwrite(&arquivo, sizeof arquivo, 1, saida) == 1 &&
            std::fwrite(&cabecalho, sizeof cabecalho, 1, saida) == 1 &&
            std::fwrite(pontos.data(), 1, pontos.size(), saida) == pontos.size();
  ok = std::fclose(saida) == 0 && ok;
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  if (argc != 2) {
    std::fputs("uso: drelvano-captura.exe arquivo.bmp\n", stderr);
    return 2;
  }
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  INITCOMMONCONTROLSEX controles{sizeof controles, ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controles);
  drelvano::PrepararFluxosPadrao();
  drelvano::TForm1 janela(nullptr);
  if (!janela.Handle) return 1;
  janela.Mostrar();
  ::SetForegroundWindow(janela.Handle);
  // Until every control has painted itself.
  for (int i = 0; i < 20; ++i) {
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&m);
      ::DispatchMessageW(&m);
    }
    ::Sleep(25);
  }
  RECT area;
  ::GetClientRect(janela.Handle, &area);
  HDC dc = ::GetDC(janela.Handle);
  const bool ok = GravarBmp(argv[1], dc, area.right, area.bottom);
  ::ReleaseDC(janela.Handle, dc);
  if (!ok) {
    std::fwprintf(stderr, L"drelvano-captura: não foi possível gravar %ls\n", argv[1]);
    return 1;
  }
  return 0;
}
