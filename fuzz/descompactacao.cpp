// Restoring arbitrary bytes as a compacted file, against zlib's own inflate
// of the same bytes in one call.
//
// The pass succeeds only for a 0-byte file (an empty restored file) and for a
// complete stream without a preset dictionary, whose restored file is exactly
// what zlib inflates. Any other file fails, and its restored file holds:
// everything zlib inflated, when the bytes stop inside the stream; else the
// whole 1024-byte pieces of what zlib inflated before the fault (nothing for
// a refused header or a dictionary).

#include "Comum.h"
#include "Descompactacao.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

namespace {

namespace fs = std::filesystem;
using drelvano::fuzz::Exigir;
using drelvano::fuzz::Mostrar;

constexpr std::size_t kPedaco = 1024;

struct Referencia {
  std::string_view saida;
  int codigo;  // what inflate returned once it had room to spare
};

// All of `bytes` given to inflate at once, into one output buffer that grows
// until inflate stops with room left. The buffer is kept for the next input.
Referencia InflarDeUmaVez(std::string_view bytes) {
  static std::unique_ptr<char[]> buffer;
  static std::size_t capacidade = 0;
  z_stream z{};
  Exigir(inflateInit2(&z, MAX_WBITS) == Z_OK, "inflateInit2");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  std::size_t feitos = 0;
  int r;
  for (;;) {
    if (capacidade == feitos) {
      std::size_t nova = std::max<std::size_t>(2 * capacidade, 1 << 20);
      auto maior = std::make_unique_for_overwrite<char[]>(nova);
      std::copy_n(buffer.get(), feitos, maior.get());
      buffer = std::move(maior);
      capacidade = nova;
    }
    z.next_out = reinterpret_cast<Bytef*>(buffer.get() + feitos);
    z.avail_out = static_cast<uInt>(capacidade - feitos);
    r = inflate(&z, Z_NO_FLUSH);
    feitos = capacidade - z.avail_out;
    if (z.avail_out > 0) break;
  }
  inflateEnd(&z);
  return {std::string_view(buffer.get(), feitos), r};
}

void Verificar(std::string_view compactado) {
  const fs::path& pasta = drelvano::fuzz::PastaDeTrabalho::Caminho();
  drelvano::fuzz::PastaDeTrabalho::Limpar();
  drelvano::fuzz::Gravar(pasta / "x.COMPACTADO1", compactado);

  const bool ok = drelvano::DescompactarArquivo("1", pasta);
  const std::optional<std::string> restaurado = drelvano::fuzz::LerTudo(pasta / "x_1.txt");
  Exigir(restaurado.has_value(), "o arquivo restaurado não foi criado");

  const Referencia ref = InflarDeUmaVez(compactado);
  // Z_OK or Z_BUF_ERROR from a call with room to spare: the bytes ran out.
  const bool cortado = ref.codigo == Z_OK || ref.codigo == Z_BUF_ERROR;
  bool okEsperado;
  std::string_view esperado;
  const char* regra;
  if (compactado.empty()) {
    okEsperado = true, esperado = {}, regra = "um arquivo de 0 bytes dá um restaurado vazio";
  } else if (ref.codigo == Z_STREAM_END) {
    okEsperado = true, esperado = ref.saida, regra = "um fluxo completo é restaurado como o zlib o infla";
  } else if (cortado) {
    okEsperado = false, esperado = ref.saida, regra = "um fluxo cortado falha e guarda tudo que seus bytes inflam";
  } else {
    okEsperado = false, esperado = ref.saida.substr(0, ref.saida.size() / kPedaco * kPedaco),
    regra = "uma falha guarda os pedaços inteiros inflados antes dela";
  }
  if (ok != okEsperado || *restaurado != esperado)
    drelvano::fuzz::Falhar(std::string(regra) + " (zlib deu " + std::to_string(ref.codigo) + " com " +
                           Mostrar(ref.saida) + "; a passada deu " + (ok ? "sucesso" : "falha") + " com " +
                           Mostrar(*restaurado) + ")");
}

// A zlib header and a stored block that is not the last, so that the input
// goes on as deflate data right where the first 64 KiB read of the file ends
// (8 bytes before it) and the inflated bytes cross the first output buffer.
std::string DepoisDeUmBlocoArmazenado(std::string_view dados) {
  static const std::string kPrefixo = [] {
    constexpr std::size_t kInicio = 65536 - 8;
    constexpr std::size_t kArmazenados = kInicio - 2 - 5;
    std::string r("\x78\x01", 2);
    r += '\0';  // BFINAL=0, BTYPE=00, up to the byte boundary
    r += static_cast<char>(kArmazenados & 0xFF);
    r += static_cast<char>(kArmazenados >> 8);
    r += static_cast<char>(~kArmazenados & 0xFF);
    r += static_cast<char>((~kArmazenados >> 8) & 0xFF);
    for (std::size_t i = 0; i < kArmazenados; ++i) r += static_cast<char>('a' + i % 26);
    return r;
  }();
  std::string r;
  r.reserve(kPrefixo.size() + dados.size());
  r.append(kPrefixo).append(dados);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  const std::string_view bytes(reinterpret_cast<const char*>(dados), tamanho);
  Verificar(bytes);
  if (!bytes.empty()) Verificar(DepoisDeUmBlocoArmazenado(bytes));
  return 0;
}
