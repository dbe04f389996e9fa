// The line text file's reader against a reference splitter of the line
// rules and reference code pages, under 65001 and 1252, with and without a
// filler that puts the data across the end of the first 64 KiB read.

#include "Linhas.h"

namespace fuzz = drelvano::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  const auto entrada = fuzz::LerEntrada(dados, tamanho);
  if (!entrada) return 0;
  const auto& pasta = fuzz::PastaDeTrabalho::Caminho();
  fuzz::PastaDeTrabalho::Limpar();
  fuzz::Gravar(pasta / "o.txt", entrada->bytes);

  const std::vector<fuzz::LinhaLida> lidas = fuzz::LerLinhas(pasta / "o.txt", entrada->pagina);
  const std::vector<std::string> esperadas = fuzz::Separar(entrada->bytes);
  const std::string pagina = " na página " + std::to_string(entrada->pagina);
  fuzz::Exigir(lidas.size() == esperadas.size(), std::to_string(lidas.size()) + " linhas lidas, esperadas " +
                                                     std::to_string(esperadas.size()) + pagina);
  for (std::size_t i = 0; i < lidas.size(); ++i) {
    bool exata = false;
    const std::u16string texto = fuzz::Decodificar(entrada->pagina, esperadas[i], exata);
    if (lidas[i].texto != texto || lidas[i].exata != exata)
      fuzz::Falhar(std::string(lidas[i].texto != texto ? "texto" : "exatidão") + " da linha " + std::to_string(i + 1) +
                   " " + fuzz::Mostrar(esperadas[i]) + pagina);
  }
  return 0;
}
