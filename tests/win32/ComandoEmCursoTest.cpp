// A command that takes its time, as the window shows it. The command's
// reading is held block by block (a page of the test's own), so it is as
// slow as each test needs; a second thread acts meanwhile as the person and
// the desktop do. The window answers the desktop, repaints, moves and
// minimises, and its controls take no input; the progress shows in the
// title and a bar, both gone at the end; Escape and every close request ask
// whether to stop, and each answer does what it says.

#include "Esperar.h"
#include "Janela.h"

#include "Cifra.h"
#include "Wine.h"

#include <commctrl.h>
#include <oleacc.h>
#include <shlobj.h>

#include <atomic>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>

namespace drelvano::teste {
namespace {

// Lets the command's blocks through as the test says: none at first, then
// so many, then all.
class Catraca {
 public:
  Catraca() : semaforo_(::CreateSemaphoreW(nullptr, 0, LONG_MAX, nullptr)) {}
  ~Catraca() { ::CloseHandle(semaforo_); }
  Catraca(const Catraca&) = delete;
  Catraca& operator=(const Catraca&) = delete;

  // On the command's thread, before each block it reads.
  void Passar() {
    if (!aberta_) ::WaitForSingleObject(semaforo_, kLimiteMs);
    ++passados_;
  }
  void Liberar(long blocos) { ::ReleaseSemaphore(semaforo_, blocos, nullptr); }
  // Every block from now on, the one waiting included.
  void Abrir() {
    aberta_ = true;
    ::ReleaseSemaphore(semaforo_, 1, nullptr);
  }
  long Passados() const { return passados_; }

 private:
  HANDLE semaforo_;
  std::atomic<bool> aberta_ = false;
  std::atomic<long> passados_ = 0;
};

class LeitorComCatraca final : public LeitorDePagina {
 public:
  LeitorComCatraca(std::unique_ptr<LeitorDePagina> leitor, Catraca& catraca)
      : leitor_(std::move(leitor)), catraca_(catraca) {}
  char16_t* Decodificar(std::string_view pedaco, char16_t* destino, bool fim) override {
    if (!pedaco.empty()) catraca_.Passar();
    return leitor_->Decodificar(pedaco, destino, fim);
  }
  bool Exato() const override { return leitor_->Exato(); }

 private:
  std::unique_ptr<LeitorDePagina> leitor_;
  Catraca& catraca_;
};

class PaginaComCatraca final : public ConversorDePagina {
 public:
  PaginaComCatraca(std::shared_ptr<ConversorDePagina> pagina, Catraca& catraca)
      : ConversorDePagina(pagina->Numero()), pagina_(std::move(pagina)), catraca_(catraca) {}
  std::unique_ptr<LeitorDePagina> NovoLeitor() override {
    return std::make_unique<LeitorComCatraca>(pagina_->NovoLeitor(), catraca_);
  }
  std::unique_ptr<EscritorDePagina> NovoEscritor() override { return pagina_->NovoEscritor(); }

 private:
  std::shared_ptr<ConversorDePagina> pagina_;
  Catraca& catraca_;
};

// 16384 lines, 1 MiB or so: 64 blocks of whole lines.
constexpr std::size_t kLinhas = 16384;
// The shipped key, beside the executable.
constexpr std::u16string_view kChave = u"4062950731840627";

std::u16string Linha(std::size_t i) {
  const std::string n = std::to_string(100000 + i);
  return u"Linha " + std::u16string(n.begin(), n.end()) + u", com acentuação, para encher um bloco: abcdefghij";
}

const std::string& Original() {
  static const std::string texto = [] {
    std::string t;
    for (std::size_t i = 0; i < kLinhas; ++i) t += Utf8DeUtf16(Linha(i)) + "\r\n";
    return t;
  }();
  return texto;
}

// The first `linhas` lines of the result, each enciphered whole.
std::string Cifrado(std::size_t linhas = kLinhas) {
  static const std::vector<std::string> cifradas = [] {
    std::vector<std::string> c;
    for (std::size_t i = 0; i < kLinhas; ++i) c.push_back(Utf8DeUtf16(CriptografarTexto(Linha(i), kChave)) + "\r\n");
    return c;
  }();
  std::string t;
  for (std::size_t i = 0; i < linhas && i < cifradas.size(); ++i) t += cifradas[i];
  return t;
}

std::size_t LinhasDe(const std::string& texto) {
  std::size_t n = 0;
  for (std::size_t p = 0; (p = texto.find("\r\n", p)) != std::string::npos; p += 2) ++n;
  return n;
}

RECT NaArea(HWND controle) {
  RECT r;
  ::GetWindowRect(controle, &r);
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(controle), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

bool operator==(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != FALSE; }

std::wstring TextoDe(HWND janela) {
  wchar_t texto[512] = {};
  ::GetWindowTextW(janela, texto, 512);
  return texto;
}

std::wstring NomeAcessivel(HWND controle) {
  IAccessible* objeto = nullptr;
  if (FAILED(::AccessibleObjectFromWindow(controle, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&objeto))) ||
      !objeto)
    return L"(nenhum objeto)";
  VARIANT eu;
  ::VariantInit(&eu);
  eu.vt = VT_I4;
  eu.lVal = CHILDID_SELF;
  BSTR nome = nullptr;
  std::wstring texto;
  if (SUCCEEDED(objeto->get_accName(eu, &nome)) && nome) texto.assign(nome, ::SysStringLen(nome));
  ::SysFreeString(nome);
  objeto->Release();
  return texto;
}

HWND BarraDe(HWND janela) { return janela ? ::FindWindowExW(janela, nullptr, PROGRESS_CLASSW, nullptr) : nullptr; }

const Caixas::Pergunta kPergunta{TituloDoAplicativo(), u"Interromper a operação?", u"Sim", u"Não"};

// The window owned by the application's window, as wWinMain makes them.
struct ComAplicativo {
  TApplication aplicativo;
};

class ComandoEmCurso : protected ComAplicativo, public JanelaTeste {
 protected:
  ComandoEmCurso() : JanelaTeste(aplicativo.Handle) { aplicativo.JanelaPrincipal = janela.Handle; }

  void SetUp() override {
    JanelaTeste::SetUp();
    original = pasta_ / "original.txt";
    resultado = pasta_ / "cifrado.txt";
    janela.Ambiente =
        AmbienteDeTexto(std::make_shared<PaginaComCatraca>(CriarConversor(65001), catraca), FluxosPadrao{});
    Gravar(original, Original());
    ::SetWindowTextW(janela.edOriginal, original.c_str());
    ::SetWindowTextW(janela.edDescript, resultado.c_str());
    // Under a notice no progress shows: the command waits for the person.
    Caixas::Gravar(&caixas, [this](const Caixas::Caixa&) {
      if (BarraDe(janela.Handle)) ++barrasSobCaixas;
    });
    Caixas::ResponderPerguntas([this](const Caixas::Pergunta& p) {
      perguntas.push_back(p);
      perguntado = true;
      return sim;
    });
    for (const formulario::Controle& c : formulario::kControles) ociosa[c.nome] = NaArea(janela.Controle(c.nome));
  }
  void TearDown() override {
    Caixas::ResponderPerguntas(nullptr);
    JanelaTeste::TearDown();
  }

  // "Criptografar" pressed, and `roteiro` run meanwhile on a second thread.
  // Once it returns every block goes through, and any box or dialog that
  // shows up after it is closed and counted, so the command always ends.
  void Criptografar(const std::function<void()>& roteiro) {
    std::atomic<bool> acabou = false;
    std::thread ajudante([&] {
      roteiro();
      catraca.Abrir();
      Esperar([&] {
        if (HWND outra = DialogoVisivelDoProcesso()) {
          ++outrasCaixas;
          ::PostMessageW(outra, TDM_CLICK_BUTTON, IDNO, 0);
          ::PostMessageW(outra, WM_COMMAND, IDCANCEL, 0);
          Esperar([&] { return !::IsWindow(outra) || !::IsWindowVisible(outra); });
        }
        return acabou.load();
      });
    });
    ::SendMessageW(janela.Button4, BM_CLICK, 0, 0);
    acabou = true;
    ajudante.join();
    Processar();
    EXPECT_EQ(outrasCaixas, 0);
  }

  // On the second thread: the bar, once the command shows it.
  HWND EsperarABarra() {
    HWND barra = nullptr;
    Esperar([&] { return (barra = BarraDe(janela.Handle)) != nullptr && ::IsWindowVisible(barra); });
    return barra;
  }

  // Each control where it is when idle.
  bool ControlesNoLugar() const {
    for (const formulario::Controle& c : formulario::kControles)
      if (!(NaArea(janela.Controle(c.nome)) == ociosa.at(c.nome))) return false;
    return true;
  }

  // The window as when idle, after a command.
  void ConferirOciosa() {
    ASSERT_NE(janela.Handle, nullptr);
    EXPECT_EQ(TForm1::Texto(janela.Handle), formulario::kTitulo);
    EXPECT_EQ(BarraDe(janela.Handle), nullptr);
    EXPECT_TRUE(ControlesNoLugar());
    RECT area;
    ::GetClientRect(janela.Handle, &area);
    EXPECT_EQ(area.right, formulario::kLarguraDaArea);
    EXPECT_EQ(area.bottom, formulario::kAlturaDaArea);
    EXPECT_TRUE(::IsWindowEnabled(janela.Handle));
  }

  std::filesystem::path original;
  std::filesystem::path resultado;
  Catraca catraca;
  std::map<std::string_view, RECT> ociosa;
  std::vector<Caixas::Pergunta> perguntas;
  std::atomic<bool> perguntado = false;
  bool sim = false;
  std::wstring nomeDaBarra;
  int barrasSobCaixas = 0;
  NaLinhaDaJanela naLinha;
  int outrasCaixas = 0;
};

const Caixas::Caixa kCifrado{TituloDoAplicativo(), Caixas::Icone::Nenhum, u"Arquivo Criptografado."};

TEST_F(ComandoEmCurso, AJanelaViveSemTomarEntradaEOProgressoSobeESome) {
  struct {
    bool barra = false, responde = false, travada = true, barraNoLugar = false, controlesNoLugar = false;
    bool entradaTratada = false, camposIguais = false, nenhumaCaixa = false, pintou = false;
    bool moveu = false, voltou = false, minimizou = false, restaurou = false, subiu = false;
    LRESULT antes = -1, depois = -1;
    std::wstring tituloAntes, tituloDepois;
    bool atividade = true;
  } v;
  Criptografar([&] {
    HWND barra = EsperarABarra();
    if (!(v.barra = barra != nullptr)) return;
    // What a screen reader is told of it, asked on the window's thread.
    naLinha.Executar([&] { nomeDaBarra = NomeAcessivel(barra); });
    DWORD_PTR nada = 0;
    v.responde = ::SendMessageTimeoutW(janela.Handle, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &nada) != 0;
    v.travada = ::IsHungAppWindow(janela.Handle) != FALSE;
    v.atividade = (::GetWindowLongW(barra, GWL_STYLE) & PBS_MARQUEE) != 0;
    // Below every control, inside the client area.
    const RECT r = NaArea(barra);
    v.barraNoLugar = r.top >= 0 && r.left >= 0 && r.right <= formulario::kLarguraDaArea &&
                     r.bottom <= formulario::kAlturaDaArea;
    for (const auto& [nome, c] : ociosa) {
      RECT comum;
      if (::IntersectRect(&comum, &r, &c)) v.barraNoLugar = false;
    }
    // The share as it stands, in the bar and the title at once.
    auto ler = [&](LRESULT& posicao, std::wstring& titulo) {
      return Esperar([&] {
        posicao = ::SendMessageW(barra, PBM_GETPOS, 0, 0);
        titulo = TextoDe(janela.Handle);
        return ::SendMessageW(barra, PBM_GETPOS, 0, 0) == posicao;
      });
    };
    ler(v.antes, v.tituloAntes);

    // A person clicking, typing and dropping, as the system posts it: Sair,
    // the browse button, Criptografar again, Space on Sair, keys and the
    // wheel in a field, a file dropped on one.
    for (HWND botao : {janela.Button2, janela.SpeedButton1, janela.Button4}) {
      ::PostMessageW(botao, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
      ::PostMessageW(botao, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    }
    ::PostMessageW(janela.Button2, WM_KEYDOWN, VK_SPACE, 0x00390001);
    ::PostMessageW(janela.Button2, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001u));
    ::PostMessageW(janela.edDescript, WM_KEYDOWN, 'X', 0x002D0001);
    ::PostMessageW(janela.edDescript, WM_CHAR, 'x', 0x002D0001);
    ::PostMessageW(janela.edDescript, WM_KEYUP, 'X', static_cast<LPARAM>(0xC02D0001u));
    ::PostMessageW(janela.edDescript, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    const std::wstring solto = (pasta_ / "solto.txt").wstring() + L'\0' + L'\0';
    HGLOBAL soltura = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + solto.size() * sizeof(wchar_t));
    auto* arquivos = static_cast<DROPFILES*>(::GlobalLock(soltura));
    arquivos->pFiles = sizeof(DROPFILES);
    arquivos->fWide = TRUE;
    solto.copy(reinterpret_cast<wchar_t*>(arquivos + 1), solto.size());
    ::GlobalUnlock(soltura);
    ::PostMessageW(janela.edOriginal, WM_DROPFILES, reinterpret_cast<WPARAM>(soltura), 0);
    naLinha.Postar();
    v.entradaTratada = Esperar([&] { return naLinha.Feito(); });
    v.camposIguais =
        TextoDe(janela.edOriginal) == original.wstring() && TextoDe(janela.edDescript) == resultado.wstring();
    v.nenhumaCaixa = !perguntado && DialogoVisivelDoProcesso() == nullptr;

    // Repainted, moved and back, minimised and restored.
    ::InvalidateRect(janela.Handle, nullptr, TRUE);
    v.pintou = Esperar([&] { return !::GetUpdateRect(janela.Handle, nullptr, FALSE); });
    RECT lugar;
    ::GetWindowRect(janela.Handle, &lugar);
    ::SetWindowPos(janela.Handle, nullptr, lugar.left + 40, lugar.top + 30, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    v.moveu = Esperar([&] {
      RECT agora;
      ::GetWindowRect(janela.Handle, &agora);
      return agora.left == lugar.left + 40 && agora.top == lugar.top + 30;
    });
    ::SetWindowPos(janela.Handle, nullptr, lugar.left, lugar.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    v.voltou = Esperar([&] {
      RECT agora;
      ::GetWindowRect(janela.Handle, &agora);
      return agora == lugar;
    });
    // The window minimises the application's, which has the taskbar button.
    ::PostMessageW(janela.Handle, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    v.minimizou = Esperar([&] { return ::IsIconic(aplicativo.Handle) != FALSE; });
    ::PostMessageW(aplicativo.Handle, WM_SYSCOMMAND, SC_RESTORE, 0);
    v.restaurou = Esperar([&] { return !::IsIconic(aplicativo.Handle); });
    v.controlesNoLugar = ControlesNoLugar();

    // Half the blocks through: the share rises.
    catraca.Liberar(32);
    Esperar([&] { return catraca.Passados() >= 32; });
    v.subiu = Esperar([&] { return ler(v.depois, v.tituloDepois) && v.depois > v.antes; });
  });

  EXPECT_TRUE(v.barra);
  EXPECT_TRUE(v.responde);
  EXPECT_FALSE(v.travada);
  EXPECT_FALSE(v.atividade);
  EXPECT_TRUE(v.barraNoLugar);
  EXPECT_TRUE(v.controlesNoLugar);
  EXPECT_TRUE(v.entradaTratada);
  EXPECT_TRUE(v.camposIguais);
  EXPECT_TRUE(v.nenhumaCaixa);
  EXPECT_TRUE(v.pintou);
  EXPECT_TRUE(v.moveu);
  EXPECT_TRUE(v.voltou);
  EXPECT_TRUE(v.minimizou);
  EXPECT_TRUE(v.restaurou);
  EXPECT_TRUE(v.subiu) << v.antes << " -> " << v.depois;
  const std::wstring titulo = Largo(formulario::kTitulo);
  EXPECT_EQ(v.tituloAntes, std::to_wstring(v.antes) + L"% - " + titulo);
  EXPECT_EQ(v.tituloDepois, std::to_wstring(v.depois) + L"% - " + titulo);
  EXPECT_EQ(nomeDaBarra, L"Progresso");
  EXPECT_EQ(barrasSobCaixas, 0);
  // Nothing the person did started anything; the command ran to its end.
  EXPECT_TRUE(perguntas.empty());
  EXPECT_EQ(caixas, std::vector{kCifrado});
  EXPECT_EQ(Conteudo(resultado), Cifrado());
  ConferirOciosa();
}

TEST_F(ComandoEmCurso, EntradaSemTamanhoMostraSoAtividade) {
  // A named pipe as the original: its size is not known.
  const std::wstring nome = L"\\\\.\\pipe\\drelvano-teste-" + std::to_wstring(::GetCurrentProcessId());
  HANDLE cano = ::CreateNamedPipeW(nome.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED,
                                   PIPE_TYPE_BYTE | PIPE_WAIT, 1, 65536, 65536, 0, nullptr);
  ASSERT_NE(cano, INVALID_HANDLE_VALUE);
  ::SetWindowTextW(janela.edOriginal, nome.c_str());
  std::thread escritor([cano] {
    OVERLAPPED o{};
    o.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD n = 0;
    bool ligado = ::ConnectNamedPipe(cano, &o) || ::GetLastError() == ERROR_PIPE_CONNECTED;
    if (!ligado && ::GetLastError() == ERROR_IO_PENDING)
      ligado = ::WaitForSingleObject(o.hEvent, kLimiteMs) == WAIT_OBJECT_0 &&
               ::GetOverlappedResult(cano, &o, &n, FALSE);
    const std::string& texto = Original();
    for (std::size_t feito = 0; ligado && feito < texto.size(); feito += n) {
      ::ResetEvent(o.hEvent);
      const DWORD pedaco = static_cast<DWORD>(std::min<std::size_t>(texto.size() - feito, 65536));
      if (!::WriteFile(cano, texto.data() + feito, pedaco, nullptr, &o) && ::GetLastError() != ERROR_IO_PENDING) break;
      if (!::GetOverlappedResult(cano, &o, &n, TRUE)) break;
    }
    // Everything read before the end is seen.
    ::FlushFileBuffers(cano);
    ::CloseHandle(o.hEvent);
    ::CloseHandle(cano);
  });
  bool barra = false, atividade = false;
  std::wstring titulo;
  Criptografar([&] {
    HWND b = EsperarABarra();
    if (!(barra = b != nullptr)) return;
    atividade = (::GetWindowLongW(b, GWL_STYLE) & PBS_MARQUEE) != 0;
    titulo = TextoDe(janela.Handle);
  });
  escritor.join();
  EXPECT_TRUE(barra);
  EXPECT_TRUE(atividade);
  // No share: the title as when idle.
  EXPECT_EQ(titulo, Largo(formulario::kTitulo));
  EXPECT_EQ(caixas, std::vector{kCifrado});
  EXPECT_EQ(Conteudo(resultado), Cifrado());
  ConferirOciosa();
}

// What asks whether to stop: Escape in the window, and each way to close it.
enum class Pedido { Escape, AltF4, FecharEnviado, FecharPostado, FecharDoMenu, FecharNaBarra, FecharDoMenuNaBarra };

struct Caso {
  const char* nome;
  Pedido pedido;
  bool fecha;  // a close: the window goes once the command has stopped
};

void PrintTo(const Caso& c, std::ostream* saida) { *saida << c.nome; }

const Caso kPedidos[] = {
    {"Escape", Pedido::Escape, false},
    {"AltF4", Pedido::AltF4, true},
    {"WM_CLOSE_enviada", Pedido::FecharEnviado, true},
    {"WM_CLOSE_postada", Pedido::FecharPostado, true},
    {"SC_CLOSE", Pedido::FecharDoMenu, true},
    // The taskbar's Close, to the application's window.
    {"WM_CLOSE_na_barra", Pedido::FecharNaBarra, true},
    {"SC_CLOSE_na_barra", Pedido::FecharDoMenuNaBarra, true},
};

class Interromper : public ComandoEmCurso, public testing::WithParamInterface<std::tuple<Caso, bool>> {
 protected:
  void Pedir(Pedido pedido) {
    DWORD_PTR nada = 0;
    switch (pedido) {
      case Pedido::Escape:
        ::PostMessageW(janela.edOriginal, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        ::PostMessageW(janela.edOriginal, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0010001u));
        break;
      case Pedido::AltF4:
        // The key with Alt held (the context bit, 29), to the focused field.
        ::PostMessageW(janela.edOriginal, WM_SYSKEYDOWN, VK_F4, 0x203E0001);
        ::PostMessageW(janela.edOriginal, WM_SYSKEYUP, VK_F4, static_cast<LPARAM>(0xE03E0001u));
        break;
      case Pedido::FecharEnviado:
        ::SendMessageTimeoutW(janela.Handle, WM_CLOSE, 0, 0, SMTO_NORMAL, kLimiteMs, &nada);
        break;
      case Pedido::FecharPostado: ::PostMessageW(janela.Handle, WM_CLOSE, 0, 0); break;
      case Pedido::FecharDoMenu: ::PostMessageW(janela.Handle, WM_SYSCOMMAND, SC_CLOSE, 0); break;
      case Pedido::FecharNaBarra: ::PostMessageW(aplicativo.Handle, WM_CLOSE, 0, 0); break;
      case Pedido::FecharDoMenuNaBarra: ::PostMessageW(aplicativo.Handle, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    }
  }
};

TEST_P(Interromper, PerguntaESimParaNaLinhaInteiraENaoDeixaSeguir) {
  const auto& [caso, resposta] = GetParam();
  sim = resposta;
  const HWND handle = janela.Handle;
  bool barra = false, perguntou = false;
  Criptografar([&] {
    if (!(barra = EsperarABarra() != nullptr)) return;
    // Some blocks in, the command waiting for the next.
    catraca.Liberar(8);
    Esperar([&] { return catraca.Passados() >= 8; });
    Pedir(caso.pedido);
    perguntou = Esperar([&] { return perguntado.load(); });
    // The answer has been acted on once a message sent after it is.
    DWORD_PTR nada = 0;
    ::SendMessageTimeoutW(handle, WM_NULL, 0, 0, SMTO_NORMAL, kLimiteMs, &nada);
  });
  EXPECT_TRUE(barra);
  EXPECT_TRUE(perguntou);
  EXPECT_EQ(perguntas, std::vector{kPergunta});
  const std::string feito = Conteudo(resultado);
  if (!resposta) {
    EXPECT_EQ(caixas, std::vector{kCifrado});
    EXPECT_EQ(feito, Cifrado());
    ConferirOciosa();
    return;
  }
  // Stopped at a line's end: whole lines only, as many as the warning says.
  const std::size_t linhas = LinhasDe(feito);
  EXPECT_GT(linhas, 0u);
  EXPECT_LT(linhas, kLinhas);
  EXPECT_EQ(feito, Cifrado(linhas));
  const std::string n = std::to_string(linhas);
  EXPECT_EQ(caixas, (std::vector{Caixas::Caixa{u"Warning", Caixas::Icone::Aviso,
                                              u"Interrompido. O arquivo resultado \"" + resultado.u16string() +
                                                  u"\" tem " + std::u16string(n.begin(), n.end()) +
                                                  u" linhas inteiras; nenhuma linha ficou pela metade."}}));
  if (caso.fecha) {
    EXPECT_EQ(janela.Handle, nullptr);
    EXPECT_FALSE(::IsWindow(handle));
  } else {
    ConferirOciosa();
  }
}

INSTANTIATE_TEST_SUITE_P(Pedidos, Interromper, testing::Combine(testing::ValuesIn(kPedidos), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<Caso, bool>>& p) {
                           return std::string(std::get<0>(p.param).nome) + (std::get<1>(p.param) ? "_Sim" : "_Nao");
                         });

// The question as the system shows it (no recorder): what a second thread
// reads of it. A task dialog's buttons are windows under Wine only (Windows
// draws them in one surface).
struct VistaDaPergunta {
  bool abriu = false;
  std::wstring titulo, texto;
  HWND dono = nullptr;
  bool donoHabilitado = true;
  std::wstring sim, nao;
  bool naoPadrao = false;
  bool fechou = false;
};

VistaDaPergunta LerPergunta(HWND caixa) {
  VistaDaPergunta v;
  v.abriu = true;
  v.titulo = TextoDe(caixa);
  if (HWND texto = ::GetDlgItem(caixa, 0xFFFF)) v.texto = TextoDe(texto);
  v.dono = ::GetWindow(caixa, GW_OWNER);
  v.donoHabilitado = v.dono && ::IsWindowEnabled(v.dono);
  HWND sim = ::GetDlgItem(caixa, IDYES);
  HWND nao = ::GetDlgItem(caixa, IDNO);
  if (sim) v.sim = TextoDe(sim);
  if (nao) {
    v.nao = TextoDe(nao);
    v.naoPadrao = ComMolduraPadrao({sim, nao}) == std::vector{nao};
  }
  return v;
}

void ConferirPergunta(const VistaDaPergunta& v, HWND janela, bool caixaDeMensagem) {
  ASSERT_TRUE(v.abriu);
  EXPECT_EQ(v.titulo, Largo(kPergunta.titulo));
  EXPECT_EQ(v.dono, janela);
  EXPECT_FALSE(v.donoHabilitado);
  if (caixaDeMensagem) {
    EXPECT_EQ(v.texto, Largo(kPergunta.texto));
  }
  if (caixaDeMensagem || SobWine()) {
    EXPECT_EQ(v.sim, L"Sim");
    EXPECT_EQ(v.nao, L"Não");
    EXPECT_TRUE(v.naoPadrao);
  }
}

TEST_F(ComandoEmCurso, ComandoQueTerminaDuranteAPerguntaALevaEmbora) {
  Caixas::ResponderPerguntas(nullptr);
  VistaDaPergunta v;
  Criptografar([&] {
    if (!EsperarABarra()) return;
    catraca.Liberar(8);
    ::PostMessageW(janela.edOriginal, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    HWND caixa = nullptr;
    if (!Esperar([&] { return (caixa = DialogoVisivelDoProcesso()) != nullptr; })) return;
    v = LerPergunta(caixa);
    // The rest of the command goes through: its end takes the question away.
    catraca.Abrir();
    v.fechou = Esperar([&] { return !::IsWindow(caixa); });
    if (!v.fechou) ::PostMessageW(caixa, TDM_CLICK_BUTTON, IDNO, 0);
  });
  ConferirPergunta(v, janela.Handle, false);
  EXPECT_TRUE(v.fechou);
  EXPECT_EQ(caixas, std::vector{kCifrado});
  EXPECT_EQ(Conteudo(resultado), Cifrado());
  ConferirOciosa();
}

// Each kind of question box (the task dialog, and the message box where
// there is none), answered Sim with its button or taken away by
// FecharPergunta.
class PerguntaWin32 : public JanelaTeste, public testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(PerguntaWin32, SimNoBotaoENaoAoSerFechada) {
  const auto [caixaDeMensagem, fecharPergunta] = GetParam();
  ::SetForegroundWindow(janela.Handle);
  Processar();
  NaLinhaDaJanela naLinha;
  VistaDaPergunta v;
  std::thread observador([&] {
    HWND caixa = nullptr;
    if (!Esperar([&] { return (caixa = DialogoVisivelDoProcesso()) != nullptr; })) return;
    v = LerPergunta(caixa);
    if (fecharPergunta) {
      naLinha.Postar([] { Caixas::FecharPergunta(); });
    } else if (caixaDeMensagem) {
      ::PostMessageW(::GetDlgItem(caixa, IDYES), BM_CLICK, 0, 0);
    } else {
      ::PostMessageW(caixa, TDM_CLICK_BUTTON, IDYES, 0);
    }
    v.fechou = Esperar([&] { return !::IsWindow(caixa); });
    if (!v.fechou) ::PostMessageW(caixa, WM_COMMAND, IDNO, 0);
  });
  const bool resposta = Caixas::Perguntar(janela.Handle, kPergunta.texto, caixaDeMensagem);
  observador.join();
  ConferirPergunta(v, janela.Handle, caixaDeMensagem);
  EXPECT_TRUE(v.fechou);
  EXPECT_EQ(resposta, !fecharPergunta);
  EXPECT_TRUE(::IsWindowEnabled(janela.Handle));
  // Nothing open: nothing to close.
  Caixas::FecharPergunta();
}

INSTANTIATE_TEST_SUITE_P(Caixas, PerguntaWin32, testing::Combine(testing::Bool(), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<bool, bool>>& p) {
                           return std::string(std::get<0>(p.param) ? "CaixaDeMensagem" : "DialogoDeTarefa") +
                                  (std::get<1>(p.param) ? "_FecharPergunta" : "_Sim");
                         });

}  // namespace
}  // namespace drelvano::teste
