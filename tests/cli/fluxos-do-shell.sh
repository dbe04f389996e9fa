#!/usr/bin/env bash
# drelvano-cli.exe under Wine with the standard streams a Linux shell makes:
# Unix descriptors that Wine wraps, which its own processes never get. A
# pipe and a FIFO as the input end where their writer closes them, and a
# file redirected in or out that is also the command's other file is
# refused with 32 and left whole.
#   fluxos-do-shell.sh PROGRAM.exe WINE-RUN SCRATCH-FOLDER
# The scratch folder lies in the build tree, on the disk the sources are on:
# under Wine the identity of a redirected file differs by file system.
set -uo pipefail
exe=$1
wine_run=$2
pasta=$(mktemp -d "$3/fluxos-do-shell.XXXXXX")
trap 'rm -rf "$pasta"' EXIT
cd "$pasta" || exit 1

# A command that reads its own output stops at 100 MiB, not at a full disk.
ulimit -f 102400
printf '[General]\r\nChaveArquivo=4062950731840627\r\nPaginaDeCodigo=1252\r\n' > c.ini
# A wait that never ends fails the test instead of the run.
rodar() { timeout 60 "$wine_run" "$exe" --configuracao c.ini "$@"; }

falhas=0
falha() {
  echo "FALHOU: $*"
  falhas=$((falhas + 1))
}
# NAME EXPECTED-EXIT-CODE EXIT-CODE
codigo() { [ "$3" = "$2" ] || falha "$1: código $3, esperado $2: $(cat erro.txt)"; }
# NAME FILE EXPECTED-FILE
igual() { cmp -s "$2" "$3" || falha "$1: $2 ($(stat -c%s "$2" 2>/dev/null || echo ausente) bytes) não é $3"; }

printf 'ABC\n0123 FED\n' > original.txt
rodar criptografar original.txt esperado.txt > /dev/null 2> erro.txt
codigo "arquivo com nome" 0 $?

# The pipe's end and the FIFO's end are the input's end.
printf 'ABC\n0123 FED\n' | rodar criptografar - cano.txt > /dev/null 2> erro.txt
codigo "cano" 0 $?
igual "cano" cano.txt esperado.txt

mkfifo fifo
(printf 'ABC\n0123 FED\n' > fifo) &
rodar criptografar - fifo.txt < fifo > /dev/null 2> erro.txt
codigo "fifo" 0 $?
igual "fifo" fifo.txt esperado.txt
wait

# The same file on both sides, one of them redirected by the shell.
cp original.txt copia.txt
rodar criptografar - original.txt < original.txt > /dev/null 2> erro.txt
codigo "entrada redirecionada que é o resultado" 1 $?
grep -qx 'I/O error 32.' erro.txt || falha "entrada redirecionada que é o resultado: $(cat erro.txt)"
igual "entrada redirecionada que é o resultado" original.txt copia.txt
cp copia.txt original.txt

rodar criptografar original.txt - >> original.txt 2> erro.txt
codigo "saída acrescentada que é a entrada" 1 $?
grep -qx 'I/O error 32.' erro.txt || falha "saída acrescentada que é a entrada: $(cat erro.txt)"
igual "saída acrescentada que é a entrada" original.txt copia.txt
cp copia.txt original.txt

# Other files through the same redirections still work.
rodar criptografar - redirecionado.txt < original.txt > /dev/null 2> erro.txt
codigo "entrada redirecionada" 0 $?
igual "entrada redirecionada" redirecionado.txt esperado.txt
rodar criptografar original.txt - > saida.txt 2> erro.txt
codigo "saída redirecionada" 0 $?
igual "saída redirecionada" saida.txt esperado.txt

[ "$falhas" = 0 ] || exit 1
echo "ok"
