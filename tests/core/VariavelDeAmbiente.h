#pragma once
// Sets or clears an environment variable for one scope and puts back what
// was there, so that a test binary run whole sees the environment it started
// with.

#include <cstdlib>
#include <optional>
#include <string>

namespace drelvano::teste {

class VariavelDeAmbiente {
 public:
#ifdef _WIN32
  // The C runtime's copy of the environment, which getenv reads; an empty
  // value clears the variable there.
  static void Definir(const char* nome, const char* valor) { ::_putenv_s(nome, valor); }
  static void Limpar(const char* nome) { ::_putenv_s(nome, ""); }
#else
  static void Definir(const char* nome, const char* valor) { ::setenv(nome, valor, 1); }
  static void Limpar(const char* nome) { ::unsetenv(nome); }
#endif

  // nullptr clears the variable.
  VariavelDeAmbiente(const char* nome, const char* valor) : nome_(nome) {
    if (const char* antes = std::getenv(nome)) anterior_ = antes;
    if (valor)
      Definir(nome, valor);
    else
      Limpar(nome);
  }
  ~VariavelDeAmbiente() {
    if (anterior_)
      Definir(nome_.c_str(), anterior_->c_str());
    else
      Limpar(nome_.c_str());
  }
  VariavelDeAmbiente(const VariavelDeAmbiente&) = delete;
  VariavelDeAmbiente& operator=(const VariavelDeAmbiente&) = delete;

 private:
  std::string nome_;
  std::optional<std::string> anterior_;
};

}  // namespace drelvano::teste
