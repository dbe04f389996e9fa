#pragma once
// The I/O error of the line text file: a Windows-style numeric code and the
// message that goes with it.

#include <stdexcept>
#include <string>

namespace drelvano {

class EInOutError : public std::runtime_error {
 public:
  EInOutError(int codigo, const std::string& mensagem)
      : std::runtime_error(mensagem), ErrorCode(codigo) {}

  int ErrorCode;
};

}  // namespace drelvano
