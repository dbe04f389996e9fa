#include "Progresso.h"


#include <string>

namespace drelvano {

namespace {

std::u16string Numero(std::uint64_t n) {
  const std::string s = std::to_string(n);
  return {s.begin(), s.end()};
}

}  // namespace

Progresso ProgressoDe(const Andamento::Foto& foto, std::chrono::steady_clock::duration decorrido,
                      std::u16string_view titulo) {
  Progresso p;
  p.titulo = std::u16string(titulo);
  if (decorrido < kAtrasoDoProgresso) return p;
  p.visivel = true;
  p.percentual = foto.Percentual();
  if (p.percentual < 0) {
    p.descricao = u"em andamento";
    return p;
  }
  const std::u16string porcento = Numero(static_cast<std::uint64_t>(p.percentual)) + u"%";
  p.titulo = porcento + u" - " + p.titulo;
  p.descricao = foto.unidade == Andamento::Unidade::Entradas
                    ? Numero(foto.feitos) + u" de " + Numero(static_cast<std::uint64_t>(foto.total)) + u" arquivos"
                    : porcento;
  return p;
}

}  // namespace drelvano
