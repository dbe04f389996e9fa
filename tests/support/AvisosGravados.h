#pragma once
// Notices that record what a command said, in order, for the tests to check.

#include "Avisos.h"
#include "Texto.h"

#include <ostream>
#include <string>
#include <vector>

namespace drelvano::teste {

struct AvisosGravados : Avisos {
  enum class Tipo { Mensagem, Aviso, Informacao, Foco };
  struct Registro {
    Tipo tipo;
    std::u16string texto;
    bool operator==(const Registro&) const = default;
    friend void PrintTo(const Registro& r, std::ostream* os) {
      static const char* const kTipos[] = {"Mensagem", "Aviso", "Informacao", "Foco"};
      *os << kTipos[static_cast<int>(r.tipo)] << " \"" << Utf8DeUtf16(r.texto) << "\"";
    }
  };

  void MostrarMensagem(const std::u16string& t) override { registros.push_back({Tipo::Mensagem, t}); }
  void MostrarAviso(const std::u16string& t) override { registros.push_back({Tipo::Aviso, t}); }
  void MostrarInformacao(const std::u16string& t) override { registros.push_back({Tipo::Informacao, t}); }
  void FocarArquivoOriginal() override { registros.push_back({Tipo::Foco, {}}); }

  std::vector<Registro> registros;
};

}  // namespace drelvano::teste
