#!/bin/sh
# Tira do menu do usuário atual o atalho que instalar-atalho.sh adicionou.
set -eu

pasta=$(cd "$(dirname "$0")" && pwd -P)
dados=${XDG_DATA_HOME:-}
case $dados in /*) ;; *) dados=$HOME/.local/share ;; esac

# The same choice as instalar-atalho.sh: xdg-utils only where no path has a
# blank.
usar_xdg=sim
command -v xdg-desktop-menu >/dev/null 2>&1 || usar_xdg=nao
command -v xdg-icon-resource >/dev/null 2>&1 || usar_xdg=nao
# DRELVANO_SEM_XDG_UTILS=1 asks for the way by hand (the package tests do).
[ -z "${DRELVANO_SEM_XDG_UTILS:-}" ] || usar_xdg=nao
for parte in "$dados" "${XDG_CONFIG_HOME:-}" "$HOME"; do
  case $parte in *[[:blank:]]*) usar_xdg=nao ;; esac
done

for icone in "$pasta"/icones/*/apps/drelvano.png; do
  [ -f "$icone" ] || continue
  tamanho=$(basename "$(dirname "$(dirname "$icone")")")
  if [ "$usar_xdg" = sim ]; then
    XDG_DATA_HOME=$dados xdg-icon-resource uninstall --noupdate --mode user \
      --size "${tamanho%%x*}" drelvano
  fi
  # By hand too: a blank in a path may have sent the install down that way.
  rm -f "$dados/icons/hicolor/$tamanho/apps/drelvano.png"
done

if [ "$usar_xdg" = sim ]; then
  XDG_DATA_HOME=$dados xdg-icon-resource forceupdate --mode user
  XDG_DATA_HOME=$dados xdg-desktop-menu uninstall --mode user drelvano.desktop
fi
rm -f "$dados/applications/drelvano.desktop"
if [ -d "$dados/icons/hicolor" ]; then
  touch "$dados/icons/hicolor"
fi
if command -v update-desktop-database >/dev/null 2>&1 && [ -d "$dados/applications" ]; then
  update-desktop-database -q "$dados/applications" 2>/dev/null || true
fi
echo "Atalho do Utilitário de Drelvano removido."
