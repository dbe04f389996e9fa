#!/bin/sh
# Adiciona o Utilitário de Drelvano ao menu de aplicativos do usuário atual,
# apontando para esta pasta. Depois de mover a pasta, rode-o de novo.
# Para tirar: remover-atalho.sh.
set -eu

pasta=$(cd "$(dirname "$0")" && pwd -P)
case $pasta in
  *'
'*) echo "instalar-atalho: o caminho da pasta tem uma quebra de linha; mova a pasta para outro lugar." >&2
      exit 1 ;;
esac
if [ ! -x "$pasta/drelvano" ] || [ ! -f "$pasta/drelvano.desktop" ]; then
  echo "instalar-atalho: drelvano ou drelvano.desktop não estão em $pasta." >&2
  exit 1
fi

dados=${XDG_DATA_HOME:-}
case $dados in /*) ;; *) dados=$HOME/.local/share ;; esac

temporaria=$(mktemp -d)
trap 'rm -rf "$temporaria"' EXIT

# Exec takes the path in double quotes, where \ " ` and $ need a backslash;
# the entry's string escapes then double every backslash, and % is doubled.
exec_entre_aspas=$(printf '%s' "$pasta/drelvano" |
  sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')
EXEC="\"$exec_entre_aspas\"" awk '
  /^Exec=/ { print "Exec=" ENVIRON["EXEC"]; next }
  { print }' "$pasta/drelvano.desktop" > "$temporaria/drelvano.desktop"

# xdg-utils leaves its paths unquoted, so it is used only where none has a
# blank; elsewhere, and where it is missing, the files go in by hand.
usar_xdg=sim
command -v xdg-desktop-menu >/dev/null 2>&1 || usar_xdg=nao
command -v xdg-icon-resource >/dev/null 2>&1 || usar_xdg=nao
# DRELVANO_SEM_XDG_UTILS=1 asks for the way by hand (the package tests do).
[ -z "${DRELVANO_SEM_XDG_UTILS:-}" ] || usar_xdg=nao
for parte in "$dados" "${XDG_CONFIG_HOME:-}" "$HOME" "$temporaria"; do
  case $parte in *[[:blank:]]*) usar_xdg=nao ;; esac
done

for icone in "$pasta"/icones/*/apps/drelvano.png; do
  [ -f "$icone" ] || continue
  tamanho=$(basename "$(dirname "$(dirname "$icone")")")
  if [ "$usar_xdg" = sim ]; then
    cp "$icone" "$temporaria/drelvano.png"
    XDG_DATA_HOME=$dados xdg-icon-resource install --noupdate --novendor --mode user \
      --size "${tamanho%%x*}" "$temporaria/drelvano.png" drelvano
  else
    mkdir -p "$dados/icons/hicolor/$tamanho/apps"
    cp "$icone" "$dados/icons/hicolor/$tamanho/apps/drelvano.png"
  fi
done

if [ "$usar_xdg" = sim ]; then
  XDG_DATA_HOME=$dados xdg-icon-resource forceupdate --mode user
  XDG_DATA_HOME=$dados xdg-desktop-menu install --novendor --mode user "$temporaria/drelvano.desktop"
else
  mkdir -p "$dados/applications"
  cp "$temporaria/drelvano.desktop" "$dados/applications/drelvano.desktop"
  # Desktops watch the folder's time to see new icons.
  touch "$dados/icons/hicolor"
  if command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database -q "$dados/applications" 2>/dev/null || true
  fi
fi
echo "Atalho do Utilitário de Drelvano adicionado: $dados/applications/drelvano.desktop"
