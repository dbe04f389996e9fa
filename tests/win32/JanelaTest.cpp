#include "Esperar.h"
#include "Janela.h"

#include "LugarInicial.h"

#include "Cifra.h"
#include "Processo.h"
#include "SeparadoresDoLocal.h"
#include "Wine.h"
#include "Zlib.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace drelvano::teste {
namespace {

namespace f = formulario;

Caixas::Caixa Mensagem(const char16_t* texto) { return {TituloDoAplicativo(), Caixas::Icone::Nenhum, texto}; }
Caixas::Caixa Erro(const char16_t* texto) { return {TituloDoAplicativo(), Caixas::Icone::Erro, texto}; }

RECT NaArea(HWND controle) {
  RECT r;
  ::GetWindowRect(controle, &r);
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(controle), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::u16string Classe(HWND janela) {
  wchar_t nome[64] = {};
  ::GetClassNameW(janela, nome, 64);
  return U16(nome);
}

LOGFONTW FonteDe(HWND controle) {
  LOGFONTW letra{};
  auto fonte = reinterpret_cast<HFONT>(::SendMessageW(controle, WM_GETFONT, 0, 0));
  ::GetObjectW(fonte, sizeof letra, &letra);
  return letra;
}

// The rule itself is tested once, in tests/comum; here, the system's lower
// case and the running executable.
TEST(TituloDoAplicativo, ComAsMinusculasDoSistemaEOExecutavelQueRoda) {
  EXPECT_EQ(TituloDoAplicativo(u"C:\\x\\ÉDIFÍCIO.exe"), u"Édifício");
  EXPECT_EQ(TituloDoAplicativo(u"C:\\Pasta.Com.Ponto\\AbcDef.Old.exe"), u"Abcdef");
  EXPECT_EQ(TituloDoAplicativo(), u"drelvano_janela_tests");
}

class JanelaWin32 : public JanelaTeste {
 protected:
  // The push buttons of the layout table, as the window made them.
  std::vector<HWND> Botoes() const {
    std::vector<HWND> botoes;
    for (const f::Controle& c : f::kControles)
      if (c.tipo == f::Tipo::Botao) botoes.push_back(janela.Controle(c.nome));
    return botoes;
  }
};

TEST_F(JanelaWin32, JanelaCentradaComAreaTituloEClasse) {
  RECT area;
  ::GetClientRect(janela.Handle, &area);
  EXPECT_EQ(area.right, f::kLarguraDaArea);
  EXPECT_EQ(area.bottom, f::kAlturaDaArea);
  EXPECT_EQ(TForm1::Texto(janela.Handle), f::kTitulo);
  EXPECT_EQ(Classe(janela.Handle), u"TForm1");
  const LONG estilo = ::GetWindowLongW(janela.Handle, GWL_STYLE);
  EXPECT_EQ(estilo & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);

  RECT r;
  ::GetWindowRect(janela.Handle, &r);
  EXPECT_LE(std::abs((r.left + r.right) / 2 - ::GetSystemMetrics(SM_CXSCREEN) / 2), 1);
  EXPECT_LE(std::abs((r.top + r.bottom) / 2 - ::GetSystemMetrics(SM_CYSCREEN) / 2), 1);
  // Both fields empty, the caret in edOriginal.
  EXPECT_EQ(TForm1::Texto(janela.edOriginal), u"");
  EXPECT_EQ(TForm1::Texto(janela.edDescript), u"");
  EXPECT_EQ(::GetFocus(), janela.edOriginal);
}

TEST_F(JanelaWin32, PostaOndeAPosicaoInicialDizNoMonitorPrincipal) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
  RECT r;
  ::GetWindowRect(janela.Handle, &r);
  const RECT& m = monitor.rcMonitor;
  const RECT& t = monitor.rcWork;
  const Ponto p = LugarInicial(r.right - r.left, r.bottom - r.top, {m.left, m.top, m.right, m.bottom},
                               {t.left, t.top, t.right, t.bottom});
  EXPECT_EQ(r.left, p.x);
  EXPECT_EQ(r.top, p.y);
}

// Against the layout table, which tests/comum/FormularioTest.cpp holds to
// the window's description.
TEST_F(JanelaWin32, ControlesNasPosicoesDaTabelaComTextosEFonte) {
  for (const f::Controle& c : f::kControles) {
    SCOPED_TRACE(std::string(c.nome));
    HWND controle = janela.Controle(c.nome);
    ASSERT_NE(controle, nullptr);
    ASSERT_TRUE(::IsWindowVisible(controle));
    const RECT r = NaArea(controle);
    EXPECT_EQ(r.top, c.topo);
    EXPECT_EQ(r.bottom - r.top, c.altura);
    if (c.tipo == f::Tipo::Rotulo) {
      // Sized to its text, the right edge fixed.
      EXPECT_EQ(r.right, f::kDireitaDosRotulos);
      EXPECT_GT(r.right - r.left, 40);
      EXPECT_TRUE(::GetWindowLongW(controle, GWL_STYLE) & SS_RIGHT);
    } else {
      EXPECT_EQ(r.left, c.esquerda);
      EXPECT_EQ(r.right - r.left, c.largura);
    }
    if (c.tipo != f::Tipo::BotaoDePasta) {
      EXPECT_EQ(TForm1::Texto(controle), c.texto);
    }

    // The layout's face, or one of its widths where the system's stand-in
    // for it would not hold the layout.
    const LOGFONTW letra = FonteDe(controle);
    const std::u16string face = U16(letra.lfFaceName);
    EXPECT_TRUE(face == f::kFonte || std::ranges::find(f::kFontesDeMesmaLargura, face) !=
                                         f::kFontesDeMesmaLargura.end())
        << std::string(face.begin(), face.end());
    EXPECT_EQ(letra.lfHeight, -f::kPixelsDaFonte);
    EXPECT_EQ(letra.lfWeight, c.nome == "Button1" ? FW_BOLD : FW_NORMAL);
  }
  // Every member is the table's control of its name.
  const std::pair<const char*, HWND> membros[] = {
      {"edOriginal", janela.edOriginal},     {"edDescript", janela.edDescript}, {"Label1", janela.Label1},
      {"Label2", janela.Label2},             {"Button1", janela.Button1},       {"Button2", janela.Button2},
      {"Button3", janela.Button3},           {"SpeedButton1", janela.SpeedButton1},
      {"SpeedButton2", janela.SpeedButton2}, {"Button4", janela.Button4},       {"Bevel1", janela.Bevel1},
      {"Button5", janela.Button5}};
  for (const auto& [nome, membro] : membros) {
    EXPECT_NE(membro, nullptr) << nome;
    EXPECT_EQ(janela.Controle(nome), membro) << nome;
  }
  // No default button.
  for (HWND b : Botoes()) EXPECT_FALSE((::GetWindowLongW(b, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
}

TEST_F(JanelaWin32, ChanfroGravadoEFiguraDaPastaComFundoTransparente) {
  ::RedrawWindow(janela.Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Processar();
  HDC dc = ::GetDC(janela.Handle);
  const COLORREF sombra = ::GetPixel(dc, 300, 72);
  const COLORREF luz = ::GetPixel(dc, 300, 73);
  const COLORREF abaixo = ::GetPixel(dc, 300, 74);
  // The picture's bottom-left corner, centred on the 24 x 25 button.
  const COLORREF canto = ::GetPixel(dc, 560 + 2, 7 + 2 + f::kLadoDaFigura - 1);
  ::ReleaseDC(janela.Handle, dc);
  EXPECT_EQ(sombra, ::GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(luz, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(abaixo, ::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(canto, ::GetSysColor(COLOR_BTNFACE));
}

TEST_F(JanelaWin32, RedimensionarNaoMoveControles) {
  ::ShowWindow(janela.Handle, SW_MAXIMIZE);
  Processar();
  EXPECT_EQ(NaArea(janela.Button2).left, f::ControleDe("Button2").esquerda);
  EXPECT_EQ(NaArea(janela.edDescript).right, 109 + 445);
}

TEST_F(JanelaWin32, TabSegueAOrdemDaTabelaEShiftTabVolta) {
  std::vector<HWND> esperados;
  for (std::string_view nome : f::OrdemDeTab()) esperados.push_back(janela.Controle(nome));
  ASSERT_EQ(::GetFocus(), esperados[0]);
  for (std::size_t i = 1; i <= esperados.size(); ++i) {
    Tecla(VK_TAB);
    EXPECT_EQ(::GetFocus(), esperados[i % esperados.size()]) << i;
  }
  for (std::size_t i = esperados.size(); i-- > 0;) {
    Tecla(VK_TAB, true);
    EXPECT_EQ(::GetFocus(), esperados[i]) << i;
  }
}

TEST_F(JanelaWin32, SoOBotaoComFocoTemAMolduraPadraoENenhumComFocoNumCampo) {
  const std::vector<HWND> botoes = Botoes();
  ASSERT_EQ(botoes.size(), 5u);
  auto comMoldura = [&] { return ComMolduraPadrao(botoes); };
  auto esperados = [&] {
    HWND foco = ::GetFocus();
    return std::find(botoes.begin(), botoes.end(), foco) != botoes.end() ? std::vector<HWND>{foco}
                                                                         : std::vector<HWND>{};
  };
  const std::size_t n = f::OrdemDeTab().size();
  for (std::size_t i = 0; i < 2 * n; ++i) {
    Tecla(VK_TAB, i >= n);
    EXPECT_EQ(comMoldura(), esperados()) << (i >= n ? "Shift+Tab " : "Tab ") << i % n;
  }
  // The focus moved without Tab: a click into "Arquivo de resultado" after
  // Tab to "Criptografar", then SetFocus on a button and on a field.
  while (::GetFocus() != janela.Button4) Tecla(VK_TAB);
  ASSERT_EQ(comMoldura(), std::vector{janela.Button4});
  const struct {
    const char* passo;
    HWND alvo;
    bool clique;
    std::vector<HWND> comMoldura;
  } passos[] = {
      {"clique em edDescript", janela.edDescript, true, {}},
      {"SetFocus em Sair", janela.Button2, false, {janela.Button2}},
      {"SetFocus em Zupreta!", janela.Button3, false, {janela.Button3}},
      {"SetFocus em edOriginal", janela.edOriginal, false, {}},
      {"clique em edDescript", janela.edDescript, true, {}},
  };
  for (const auto& p : passos) {
    if (p.clique) {
      ::SendMessageW(p.alvo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
      ::SendMessageW(p.alvo, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    } else {
      ::SetFocus(p.alvo);
    }
    Processar();
    ASSERT_EQ(::GetFocus(), p.alvo) << p.passo;
    EXPECT_EQ(comMoldura(), p.comMoldura) << p.passo;
  }
  // Enter still presses only the focused button, and nothing from a field.
  Tecla(VK_RETURN);
  EXPECT_TRUE(caixas.empty());
  ::SetFocus(janela.Button5);
  Tecla(VK_RETURN);
  EXPECT_EQ(caixas, (std::vector{Caixas::Caixa{u"Warning", Caixas::Icone::Aviso, u"Arquivo não encontrado."}}));
  EXPECT_EQ(comMoldura(), std::vector<HWND>{});
}

TEST_F(JanelaWin32, EspacoEEnterPressionamOBotaoComFocoMasEnterNoCampoNao) {
  // "Valor Auditoria" on an empty path: the warning, then the caret back in
  // edOriginal (the focus request).
  const std::vector aviso{Caixas::Caixa{u"Warning", Caixas::Icone::Aviso, u"Arquivo não encontrado."}};
  for (WPARAM tecla : {WPARAM{VK_SPACE}, WPARAM{VK_RETURN}}) {
    SCOPED_TRACE(tecla);
    caixas.clear();
    ::SetFocus(janela.Button5);
    Tecla(tecla);
    EXPECT_EQ(caixas, aviso);
    EXPECT_EQ(::GetFocus(), janela.edOriginal);
  }
  caixas.clear();
  for (WPARAM tecla : {WPARAM{VK_RETURN}, WPARAM{VK_ESCAPE}}) {
    ::SetFocus(janela.edDescript);
    Tecla(tecla);
  }
  EXPECT_TRUE(caixas.empty());
  EXPECT_TRUE(::IsWindowVisible(janela.Handle));
}

TEST_F(JanelaWin32, TeclaSeguraPressionaOBotaoUmaVezSo) {
  // "Criptografar" keeps the focus through its message. A held key: one
  // press, its repeats (bit 30, the key already down), one release.
  Gravar(pasta_ / "original.txt", "linha\r\n");
  ::SetWindowTextW(janela.edOriginal, (pasta_ / "original.txt").c_str());
  ::SetWindowTextW(janela.edDescript, (pasta_ / "cifrado.txt").c_str());
  auto enviar = [this](UINT mensagem, WPARAM tecla, bool repeticao) {
    const UINT varredura = ::MapVirtualKeyW(static_cast<UINT>(tecla), MAPVK_VK_TO_VSC);
    LPARAM l = static_cast<LPARAM>(1 | (varredura << 16));
    if (repeticao) l |= LPARAM{1} << 30;
    if (mensagem == WM_KEYUP) l |= static_cast<LPARAM>(0xC0000000u);
    MSG m{::GetFocus(), mensagem, tecla, l, 0, {}};
    if (!janela.TratarMensagem(m)) {
      ::TranslateMessage(&m);
      ::DispatchMessageW(&m);
    }
    Processar();
  };
  const struct {
    WPARAM tecla;
    bool primeira;  // the press itself, or only its repeats (held since before)
    std::size_t vezes;
  } casos[] = {{VK_RETURN, true, 1}, {VK_SPACE, true, 1}, {VK_RETURN, false, 0}, {VK_SPACE, false, 0}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.tecla) + (c.primeira ? " pressed and held" : " held since before"));
    caixas.clear();
    ::SetFocus(janela.Button4);
    if (c.primeira) enviar(WM_KEYDOWN, c.tecla, false);
    for (int i = 0; i < 6; ++i) enviar(WM_KEYDOWN, c.tecla, true);
    enviar(WM_KEYUP, c.tecla, true);
    EXPECT_EQ(caixas, std::vector<Caixas::Caixa>(c.vezes, Mensagem(u"Arquivo Criptografado.")));
    EXPECT_EQ(::GetFocus(), janela.Button4);
  }
  // A field still takes a held key: a held Space types blanks.
  ::SetWindowTextW(janela.edDescript, L"");
  ::SetFocus(janela.edDescript);
  enviar(WM_KEYDOWN, VK_SPACE, false);
  for (int i = 0; i < 3; ++i) enviar(WM_KEYDOWN, VK_SPACE, true);
  enviar(WM_KEYUP, VK_SPACE, true);
  EXPECT_EQ(TForm1::Texto(janela.edDescript), u"    ");
}

TEST_F(JanelaWin32, EnterSeguroDeVerdadePressionaOBotaoUmaVezSo) {
  // The same through the system's input (SendInput), as a keyboard sends a
  // held key: the key down again and again, then up.
  Gravar(pasta_ / "original.txt", "linha\r\n");
  ::SetWindowTextW(janela.edOriginal, (pasta_ / "original.txt").c_str());
  ::SetWindowTextW(janela.edDescript, (pasta_ / "cifrado.txt").c_str());
  ::SetFocus(janela.Button4);
  Processar();
  auto tecla = [](bool solta) {
    INPUT entrada{};
    entrada.type = INPUT_KEYBOARD;
    entrada.ki.wVk = VK_RETURN;
    entrada.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC));
    entrada.ki.dwFlags = solta ? KEYEVENTF_KEYUP : 0;
    return ::SendInput(1, &entrada, sizeof entrada) == 1;
  };
  // The next message of `tipo`, once the system has queued it, left in the
  // queue for the loop to read.
  auto proxima = [](UINT tipo, MSG& m) {
    return Esperar([&] { return ::PeekMessageW(&m, nullptr, tipo, tipo, PM_NOREMOVE) != FALSE; }, [] {});
  };
  int repeticoes = 0;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(tecla(false));
    // Each press as the loop reads it.
    MSG m{};
    if (!proxima(WM_KEYDOWN, m)) break;
    if (m.lParam & (LPARAM{1} << 30)) ++repeticoes;
    Processar();
  }
  ASSERT_TRUE(tecla(true));
  MSG solta{};
  if (proxima(WM_KEYUP, solta)) Processar();
  if (repeticoes == 0) GTEST_SKIP() << "the system's input gave no key repeat here";
  EXPECT_EQ(repeticoes, 4);
  EXPECT_EQ(caixas, std::vector{Mensagem(u"Arquivo Criptografado.")});
}

TEST_F(JanelaWin32, CriptografarEDescriptografarOsArquivosDosCampos) {
  const std::string texto = "Primeira linha\r\nSegunda, com acentuação\r\n";
  Gravar(pasta_ / "original.txt", texto);
  Clicar(janela.Button4, pasta_ / "original.txt", pasta_ / "cifrado.txt");
  EXPECT_EQ(caixas, std::vector{Mensagem(u"Arquivo Criptografado.")});
  // The shipped key, beside the executable.
  const std::u16string chave = u"4062950731840627";
  EXPECT_EQ(Conteudo(pasta_ / "cifrado.txt"),
            Utf8DeUtf16(CriptografarTexto(u"Primeira linha", chave)) + "\r\n" +
                Utf8DeUtf16(CriptografarTexto(u"Segunda, com acentuação", chave)) + "\r\n");

  caixas.clear();
  Clicar(janela.Button1, pasta_ / "cifrado.txt", pasta_ / "decifrado.txt");
  EXPECT_EQ(caixas, std::vector{Mensagem(u"Arquivo Descriptografado.")});
  EXPECT_EQ(Conteudo(pasta_ / "decifrado.txt"), texto);
  // The fields are only read.
  EXPECT_EQ(TForm1::Texto(janela.edOriginal), (pasta_ / "cifrado.txt").u16string());
}

TEST_F(JanelaWin32, ValorAuditoriaEZupretaDaPastaDoPrograma) {
  // The shipped audit key; the separators of the user's regional settings.
  Gravar(pasta_ / "auditoria.txt", Utf8DeUtf16(CriptografarTexto(u"12345678", u"8102733591026380")) + "\r\n");
  const Separadores s = SeparadoresDoLocal();
  const std::u16string valor = u"Valor: 123" + std::u16string(1, s.milhar) + u"456" + std::u16string(1, s.decimal) + u"78";
  Clicar(janela.Button5, pasta_ / "auditoria.txt", pasta_ / "ignorado");
  EXPECT_EQ(caixas, (std::vector{Caixas::Caixa{u"Information", Caixas::Icone::Informacao, valor}}));

  caixas.clear();
  const auto programa = PastaDoPrograma();
  const std::wstring stem = L"janela-win32-" + std::to_wstring(::GetCurrentProcessId());
  Gravar(programa / (stem + L".COMPACTADO1"), Deflate("restaurado"));
  ::SendMessageW(janela.Button3, BM_CLICK, 0, 0);
  Processar();
  EXPECT_EQ(Conteudo(programa / (stem + L"_1.txt")), "restaurado");
  std::filesystem::remove(programa / (stem + L".COMPACTADO1"));
  std::filesystem::remove(programa / (stem + L"_1.txt"));
  EXPECT_EQ(caixas, (std::vector{Caixas::Caixa{u"Information", Caixas::Icone::Informacao,
                                               u"Arquivo descompactado com sucesso."}}));
}

// The report's cases are the shared adapters' (tests/comum/LigacaoTest.cpp);
// here, that the real window's boundary shows one and stays.
TEST_F(JanelaWin32, RelatorioDeErroComPontoFinalEAJanelaContinua) {
  caixas.clear();
  janela.ExecutarComando([&] { throw std::runtime_error("File access denied"); });
  EXPECT_EQ(caixas, std::vector{Erro(u"File access denied.")});
  // An empty result path fails at its creation, inside the boundary.
  caixas.clear();
  Gravar(pasta_ / "a.txt", "x\r\n");
  Clicar(janela.Button4, pasta_ / "a.txt", {});
  EXPECT_EQ(caixas, std::vector{Erro(u"I/O error 105.")});
  EXPECT_TRUE(::IsWindowVisible(janela.Handle));
  EXPECT_EQ(TForm1::Texto(janela.edOriginal), (pasta_ / "a.txt").u16string());
}

TEST_F(JanelaWin32, PedidoDeFocoPoeOCursorEmEdOriginal) {
  ::SetFocus(janela.Button2);
  janela.AvisosDaJanela().FocarArquivoOriginal();
  EXPECT_EQ(::GetFocus(), janela.edOriginal);
}

TEST_F(JanelaWin32, AvisosDaJanelaPelasCaixas) {
  Avisos& avisos = janela.AvisosDaJanela();
  avisos.MostrarMensagem(u"m");
  avisos.MostrarAviso(u"a");
  avisos.MostrarInformacao(u"i");
  EXPECT_EQ(caixas, (std::vector<Caixas::Caixa>{Mensagem(u"m"), {u"Warning", Caixas::Icone::Aviso, u"a"},
                                                {u"Information", Caixas::Icone::Informacao, u"i"}}));
}

TEST_F(JanelaWin32, SairFechaAJanelaEEncerraOLaco) {
  janela.Principal = true;
  ::SendMessageW(janela.Button2, BM_CLICK, 0, 0);
  Processar();
  EXPECT_EQ(janela.Handle, nullptr);
  EXPECT_EQ(quit, 0);
  EXPECT_TRUE(caixas.empty());
}

}  // namespace
}  // namespace drelvano::teste
