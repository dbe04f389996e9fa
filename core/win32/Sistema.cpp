// The rest of the platform seam on Windows: the module's path, the ANSI code
// page and its conversions, the user's regional settings, %APPDATA%, the
// file search.

#include "Sistema.h"

#include "Arquivo.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <string>

namespace drelvano {

std::filesystem::path PastaDoPrograma() {
  std::wstring caminho(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, caminho.data(), static_cast<DWORD>(caminho.size()));
    if (n == 0)
      throw std::filesystem::filesystem_error(
          "Pasta do programa desconhecida",
          std::error_code(static_cast<int>(::GetLastError()), std::system_category()));
    if (n < caminho.size()) {
      caminho.resize(n);
      return std::filesystem::path(caminho).parent_path();
    }
    caminho.resize(caminho.size() * 2);
  }
}

// ---------------------------------------------------------------------------
// Code pages.

int PaginaDeCodigoDoLocal() { return static_cast<int>(::GetACP()); }

struct PaginaDoSistema::Estado {
  UINT numero;
};

PaginaDoSistema::PaginaDoSistema(int numero) {
  const UINT pagina = static_cast<UINT>(numero);
  CPINFO info{};
  if (numero <= 0 || !::IsValidCodePage(pagina) || !::GetCPInfo(pagina, &info) || info.MaxCharSize != 1)
    throw PaginaIndisponivel(numero);
  estado_ = std::make_unique<Estado>(Estado{pagina});
}

PaginaDoSistema::~PaginaDoSistema() = default;

void PaginaDoSistema::PreencherLeitura(char16_t (&tabela)[256]) {
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    wchar_t unidades[2] = {};
    // A byte the page does not define is refused here, and read as the unit
    // of its own value.
    const int n = ::MultiByteToWideChar(estado_->numero, MB_ERR_INVALID_CHARS, &byte, 1, unidades, 2);
    tabela[b] = n == 1 ? static_cast<char16_t>(unidades[0]) : static_cast<char16_t>(b);
  }
}

std::optional<unsigned char> PaginaDoSistema::Byte(const char16_t* unidades, std::size_t quantas, bool aproximado) {
  char bytes[4];
  BOOL padrao = FALSE;
  // No flags is the system's best fit; a character without one takes the
  // page's default character, which is no look-alike.
  const int n = ::WideCharToMultiByte(estado_->numero, aproximado ? 0 : WC_NO_BEST_FIT_CHARS,
                                      reinterpret_cast<LPCWCH>(unidades), static_cast<int>(quantas), bytes,
                                      sizeof bytes, nullptr, &padrao);
  if (n != 1 || padrao) return std::nullopt;
  return static_cast<unsigned char>(bytes[0]);
}

// ---------------------------------------------------------------------------
// Regional separators.

namespace {

std::u16string InformacaoDoLocal(LCTYPE tipo) {
  wchar_t texto[16];
  const int n = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, tipo, texto, 16);
  if (n <= 1) return {};
  return std::u16string(texto, texto + n - 1);  // without the closing U+0000
}

}  // namespace

void SeparadoresDoUsuario(std::u16string& decimal, std::u16string& milhar) {
  decimal = InformacaoDoLocal(LOCALE_SDECIMAL);
  milhar = InformacaoDoLocal(LOCALE_STHOUSAND);
}

// ---------------------------------------------------------------------------
// Settings files.

std::filesystem::path PastaDeConfiguracaoDoUsuario() {
  PWSTR caminho = nullptr;
  std::filesystem::path pasta;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &caminho)) && caminho)
    pasta = std::filesystem::path(caminho);
  ::CoTaskMemFree(caminho);
  return pasta;
}

ArquivoPequeno LerArquivoPequeno(const std::filesystem::path& caminho, std::size_t maximo) {
  ArquivoPequeno arquivo;
  // Others may keep writing it: an editor that holds the file open stops
  // nothing.
  const ArquivoAberto dono(reinterpret_cast<Identificador>(::CreateFileW(
      caminho.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
      FILE_ATTRIBUTE_NORMAL, nullptr)));
  const HANDLE h = reinterpret_cast<HANDLE>(dono.Descritor());
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD erro = ::GetLastError();
    if (erro == ERROR_FILE_NOT_FOUND || erro == ERROR_PATH_NOT_FOUND) return arquivo;
    arquivo.existe = true;
    const DWORD atributos = ::GetFileAttributesW(caminho.c_str());
    if (atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY) != 0)
      arquivo.motivo = "é uma pasta";
    else
      arquivo.motivo = MotivoDoErroDoSistema(static_cast<int>(erro));
    return arquivo;
  }
  arquivo.existe = true;
  const DWORD tipo = ::GetFileType(h);
  if (tipo != FILE_TYPE_DISK && tipo != FILE_TYPE_PIPE) {
    arquivo.motivo = "não é um arquivo comum";
    return arquivo;
  }
  char bloco[8192];
  for (;;) {
    std::size_t n = 0;
    try {
      n = LerDoDescritor(dono.Descritor(), bloco, sizeof bloco);
    } catch (const EInOutError& erro) {
      arquivo.motivo = MotivoDoErroDoSistema(erro.ErrorCode);
      return arquivo;
    }
    if (n == 0) break;
    arquivo.bytes.append(bloco, n);
    if (arquivo.bytes.size() > maximo) {
      arquivo.motivo = "é grande demais para um arquivo de configuração";
      return arquivo;
    }
  }
  return arquivo;
}

// ---------------------------------------------------------------------------
// Folder search.

struct BuscaNaPasta::Estado {
  HANDLE busca = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW dados{};
  bool tem = false;
};

BuscaNaPasta::BuscaNaPasta(const std::filesystem::path& pasta) : estado_(std::make_unique<Estado>()) {
  // Every entry, whatever its attributes; the long names only, so that a
  // pattern never matches a short 8.3 name.
  std::wstring padrao = pasta.native();
  if (!padrao.empty() && padrao.back() != L'\\' && padrao.back() != L'/') padrao += L'\\';
  padrao += L'*';
  estado_->busca =
      ::FindFirstFileExW(padrao.c_str(), FindExInfoBasic, &estado_->dados, FindExSearchNameMatch, nullptr, 0);
  if (estado_->busca == INVALID_HANDLE_VALUE) {
    const DWORD erro = ::GetLastError();
    if (erro != ERROR_FILE_NOT_FOUND) erro_ = erro != 0 ? static_cast<int>(erro) : 31;
    return;
  }
  estado_->tem = true;
}

BuscaNaPasta::~BuscaNaPasta() {
  if (estado_->busca != INVALID_HANDLE_VALUE) ::FindClose(estado_->busca);
}

bool BuscaNaPasta::Proxima(NomeNativo& nome) {
  Estado& e = *estado_;
  while (e.tem) {
    nome = e.dados.cFileName;
    // A listing that fails part way ends here, as at its end.
    e.tem = ::FindNextFileW(e.busca, &e.dados) != 0;
    if (nome != L"." && nome != L"..") return true;
  }
  return false;
}

std::string MotivoDoErroDoSistema(int codigo) {
  switch (codigo) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "não existe";
    case ERROR_ACCESS_DENIED: return "permissão negada";
    case ERROR_TOO_MANY_OPEN_FILES: return "arquivos abertos demais";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return "memória insuficiente";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "o arquivo está em uso por outro programa";
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return "disco cheio";
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return "a outra ponta foi fechada";
    case ERROR_INVALID_NAME: return "nome inválido";
    case ERROR_FILENAME_EXCED_RANGE: return "nome longo demais";
    case ERROR_DIRECTORY: return "um componente do caminho não é uma pasta";
    case ERROR_INVALID_HANDLE: return "descritor fechado";
    case ERROR_WRITE_PROTECT: return "sistema de arquivos somente leitura";
    case ERROR_IO_DEVICE:
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT: return "erro de entrada e saída";
    default: return "erro " + std::to_string(codigo) + " do sistema";
  }
}

std::optional<std::string> VariavelDeAmbiente(const char* nome) {
  const std::wstring largo(nome, nome + std::char_traits<char>::length(nome));
  std::wstring valor(64, L'\0');
  for (;;) {
    const DWORD n = ::GetEnvironmentVariableW(largo.c_str(), valor.data(), static_cast<DWORD>(valor.size()));
    if (n == 0) {
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (n < valor.size()) {
      valor.resize(n);
      break;
    }
    valor.resize(n);
  }
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, valor.data(), static_cast<int>(valor.size()), nullptr, 0,
                                          nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, valor.data(), static_cast<int>(valor.size()), utf8.data(), bytes, nullptr,
                        nullptr);
  return utf8;
}

}  // namespace drelvano
