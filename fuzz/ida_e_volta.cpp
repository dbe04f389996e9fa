// Deciphering any file, and encrypting and then decrypting it, under 65001
// and 1252, with and
// without a filler that puts the data across the end of the first 64 KiB
// read. Encryption succeeds exactly when every line comes back: when its
// bytes read exactly and its enciphered text writes exactly, without CR, LF
// or Ctrl-Z. Then decrypting gives the lines back, each with CR LF. A
// refusal names the first line that would not, and the result holds the
// enciphered lines before it.

#include "Linhas.h"

#include "Cifra.h"

namespace {

namespace fuzz = drelvano::fuzz;

const std::u16string kChaves[] = {u"4062",        u"0731",   u"9",     u"1234567890",
                                  u"\u00e7h@ve", u"\uFFFF\u0001", u"\u20AC", u"~"};

std::u16string Cifrar(std::u16string texto, std::u16string_view chave) {
  for (std::size_t i = 0; i < texto.size(); ++i)
    texto[i] = static_cast<char16_t>((texto[i] + chave[i % chave.size()]) & 0xFFFF);
  return texto;
}

bool TemMarcaDeLinha(std::string_view bytes) { return bytes.find_first_of("\r\n\x1A") != bytes.npos; }

// Deciphering any bytes gives what deciphering its lines one at a time
// through the line API gives, each written with CR LF: the many lines taken
// at once must read each line as the line path reads it.
void DecifrarComoUmaAUma(const std::filesystem::path& pasta, const std::u16string& chave, int pagina,
                         const std::string& contexto) {
  std::string esperado;
  const auto conversor = drelvano::CriarConversor(pagina);
  for (const fuzz::LinhaLida& l : fuzz::LerLinhas(pasta / "o.txt", pagina)) {
    conversor->Codificar(drelvano::DescriptografarTexto(l.texto, chave), esperado);
    esperado += "\r\n";
  }
  fuzz::AvisosEmTexto avisos;
  fuzz::Descriptografar(pasta / "o.txt", pasta / "d.txt", chave, pagina, avisos);
  fuzz::Exigir(avisos.texto == u"mensagem: Arquivo Descriptografado.\n", "o aviso da decifração" + contexto);
  const auto decifrado = fuzz::LerTudo(pasta / "d.txt");
  if (decifrado != esperado)
    fuzz::Falhar("decifrado " + fuzz::Mostrar(decifrado.value_or("")) + ", linha a linha " + fuzz::Mostrar(esperado) +
                 contexto);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  const auto entrada = fuzz::LerEntrada(dados, tamanho);
  if (!entrada) return 0;
  const std::u16string& chave = kChaves[entrada->chave];
  const int pagina = entrada->pagina;
  const auto& pasta = fuzz::PastaDeTrabalho::Caminho();
  fuzz::PastaDeTrabalho::Limpar();
  fuzz::Gravar(pasta / "o.txt", entrada->bytes);
  DecifrarComoUmaAUma(pasta, chave, pagina, " na página " + std::to_string(pagina) + ", chave " +
                                                std::to_string(entrada->chave));

  // What the reference expects: the enciphered lines up to the first one
  // that would not come back.
  const std::vector<std::string> linhas = fuzz::Separar(entrada->bytes);
  std::string cifrado, devolvido;
  std::size_t recusada = 0;
  for (std::size_t i = 0; i < linhas.size() && recusada == 0; ++i) {
    bool exata = false;
    const std::u16string texto = fuzz::Decodificar(pagina, linhas[i], exata);
    const auto bytes = fuzz::Codificar(pagina, Cifrar(texto, chave));
    if (!exata || !bytes || TemMarcaDeLinha(*bytes)) {
      recusada = i + 1;
    } else {
      cifrado += *bytes + "\r\n";
      devolvido += linhas[i] + "\r\n";
    }
  }

  const std::string contexto = " na página " + std::to_string(pagina) + ", chave " + std::to_string(entrada->chave);
  fuzz::AvisosEmTexto avisos;
  std::size_t linhaDoErro = 0;
  try {
    fuzz::Criptografar(pasta / "o.txt", pasta / "r.txt", chave, pagina, avisos);
  } catch (const drelvano::ErroDeCriptografia& e) {
    linhaDoErro = e.Linha;
    fuzz::Exigir(e.PaginaDeCodigo == pagina, "a recusa nomeia a página" + contexto);
  }
  fuzz::Exigir(linhaDoErro == recusada, "recusada a linha " + std::to_string(linhaDoErro) + ", esperada " +
                                            std::to_string(recusada) + contexto);
  fuzz::Exigir(avisos.texto == (recusada ? u"" : u"mensagem: Arquivo Criptografado.\n"), "o aviso" + contexto);
  const auto resultado = fuzz::LerTudo(pasta / "r.txt");
  if (resultado != cifrado)
    fuzz::Falhar("o resultado " + fuzz::Mostrar(resultado.value_or("")) + ", esperado " + fuzz::Mostrar(cifrado) +
                 contexto);
  if (recusada) return 0;

  fuzz::AvisosEmTexto avisosDeVolta;
  fuzz::Descriptografar(pasta / "r.txt", pasta / "v.txt", chave, pagina, avisosDeVolta);
  fuzz::Exigir(avisosDeVolta.texto == u"mensagem: Arquivo Descriptografado.\n", "o aviso de volta" + contexto);
  fuzz::Exigir(fuzz::LerTudo(pasta / "v.txt") == devolvido, "as linhas de volta" + contexto);
  return 0;
}
