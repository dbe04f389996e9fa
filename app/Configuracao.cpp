#include "Configuracao.h"

#include "PaginaDeCodigo.h"
#include "Programa.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace drelvano {

QStringList Configuracao::ArquivosPadrao() {
  QString usuario = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  QString programa = QString::fromStdString(PastaDoPrograma().string());
  return {QDir(usuario).filePath(QStringLiteral("Drelvano/drelvano.ini")),
          QDir(programa).filePath(QStringLiteral("drelvano.ini"))};
}

Configuracao::Configuracao(QStringList arquivos) : arquivos_(std::move(arquivos)) {}

std::optional<QString> Configuracao::Valor(const char* nome) const {
  const QString chave = QString::fromLatin1(nome);
  for (const QString& arquivo : arquivos_) {
    if (!QFileInfo(arquivo).isFile()) continue;
    QSettings ini(arquivo, QSettings::IniFormat);
    if (ini.contains(chave)) return ini.value(chave).toString();
  }
  return std::nullopt;
}

std::u16string Configuracao::Chave(const char* nome) const {
  auto valor = Valor(nome);
  if (!valor || valor->isEmpty())
    throw ErroDeConfiguracao(std::string("A configuração ") + nome + " está ausente ou vazia.");
  return valor->toStdU16String();
}

std::optional<int> Configuracao::PaginaDeCodigo() const {
  auto valor = Valor(kPaginaDeCodigo);
  if (!valor || valor->trimmed().isEmpty()) return std::nullopt;
  bool ok = false;
  int numero = valor->trimmed().toInt(&ok);
  if (!ok || numero <= 0)
    throw ErroDeConfiguracao(std::string("A configuração ") + kPaginaDeCodigo +
                             " não é um número de página de código.");
  return numero;
}

AmbienteDeTexto AmbienteDaConfiguracao(const Configuracao& configuracao, FluxosPadrao fluxos) {
  std::optional<int> numero;
  try {
    numero = configuracao.PaginaDeCodigo();
  } catch (const ErroDeConfiguracao& erro) {
    return AmbienteDeTexto::ComPaginaInvalida(erro.what(), fluxos);
  }
  return AmbienteDeTexto::DaPagina(numero, fluxos);
}

}  // namespace drelvano
