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
  // nullptr clears the variable.
  VariavelDeAmbiente(const char* nome, const char* valor) : nome_(nome) {
    if (const char* antes = std::getenv(nome)) anterior_ = antes;
    if (valor)
      ::setenv(nome, valor, 1);
    else
      ::unsetenv(nome);
  }
  ~VariavelDeAmbiente() {
    if (anterior_)
      ::setenv(nome_.c_str(), anterior_->c_str(), 1);
    else
      ::unsetenv(nome_.c_str());
  }
  VariavelDeAmbiente(const VariavelDeAmbiente&) = delete;
  VariavelDeAmbiente& operator=(const VariavelDeAmbiente&) = delete;

 private:
  std::string nome_;
  std::optional<std::string> anterior_;
};

}  // namespace drelvano::teste
