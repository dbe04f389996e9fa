"""The restore pass over many small entries against a minimal loop of our own
(restauro_minimo.c: list, open, inflate with buffers made once, write, close),
on Linux and, given a Windows build, under Wine.

Each round runs drelvano-cli and the loop back to back on a fresh copy of the
folder, the one that starts alternating; the restored files are removed
between the runs and the dirty pages written back, outside the timing. The
figures are medians over the rounds of the wall time, of the child's user+sys
time (under Wine the wineserver's share is not in it) and of each round's own
ratios.

    python3 bench/restauro.py BUILD_DIR [WINDOWS_BUILD_DIR] [--rodadas N] [--rapido]
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zlib

import pares

META = 1.2
AQUI = os.path.dirname(os.path.abspath(__file__))
FONTE = os.path.join(AQUI, "restauro_minimo.c")
# Every signal a child can have at its default (as bench.py starts them).
SINAIS = signal.valid_signals() - {signal.SIGKILL, signal.SIGSTOP}
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
# One small stream: 1,000 bytes of CR LF lines.
FLUXO = zlib.compress(b"linha de teste 123\r\n" * 50)


def fazer_entradas(pasta, n):
    os.makedirs(pasta)
    for i in range(n):
        with open(os.path.join(pasta, f"e{i:05d}.COMPACTADO1"), "wb") as f:
            f.write(FLUXO)


def restaurados(pasta):
    return sorted(n for n in os.listdir(pasta) if n.endswith("_1.txt"))


def remover_restaurados(pasta):
    for n in restaurados(pasta):
        os.unlink(os.path.join(pasta, n))


def conteudo(pasta):
    """The restored files, by name, with their bytes."""
    saida = {}
    for n in restaurados(pasta):
        with open(os.path.join(pasta, n), "rb") as f:
            saida[n] = f.read()
    return saida


def compilar(compilador, destino, extra):
    """Builds the loop; None when it built, else why not."""
    if shutil.which(compilador) is None:
        return f"{compilador} não encontrado"
    r = subprocess.run([compilador, "-O2", FONTE, "-o", destino] + extra + ["-lz"],
                       stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if r.returncode != 0:
        return f"{compilador}: {r.stderr.strip().splitlines()[-1] if r.stderr.strip() else r.returncode}"
    return None


class Alvo:
    """Where the programs run: natively, or under Wine with paths as Z:."""

    def __init__(self, sistema, ambiente=None, prefixo=None):
        self.sistema = sistema
        self.ambiente = ambiente or dict(os.environ)
        self.prefixo = prefixo or []

    def caminho(self, p):
        return "Z:" + p.replace("/", "\\") if self.sistema == "Windows" else p

    def argv(self, programa, *args):
        return self.prefixo + [programa] + [self.caminho(a) if os.path.isabs(a) else a for a in args]


def executar(argv, ambiente, registro):
    """Runs argv as a shell would start it (every signal at its default,
    standard input /dev/null, output to /dev/null); returns (wall s, user+sys
    s, failure or None)."""
    acoes = [(os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
             (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
             (os.POSIX_SPAWN_OPEN, 2, registro, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)]
    inicio = time.perf_counter()
    try:
        pid = os.posix_spawn(argv[0], argv, ambiente, file_actions=acoes,
                             setsigdef=SINAIS, setsigmask=())
    except OSError as e:
        return None, None, f"{argv[0]}: {e.strerror}"
    _, estado, uso = os.wait4(pid, 0)
    parede = time.perf_counter() - inicio
    rc = os.waitstatus_to_exitcode(estado)
    falha = None
    if rc != 0:
        try:
            with open(registro, "rb") as f:
                erro = f.read(400).decode("utf-8", "replace").strip().splitlines()
        except OSError:
            erro = []
        falha = f"{os.path.basename(argv[1] if argv[0] == WINE else argv[0])} saiu com {rc}" + \
            (f": {erro[0]}" if erro else "")
    return parede, uso.ru_utime + uso.ru_stime, falha


def medir_um(nome, alvo, cmd, ref, modelo, rodadas, tmp):
    """Rounds of cmd and ref (argv builders over a folder) on copies of modelo."""
    linha = {"nome": nome, "tempo": None, "tempo_ref": None, "razao": None, "cpu": None,
             "cpu_ref": None, "razao_cpu": None, "meta": META, "falha": None}
    registro = os.path.join(tmp, "stderr")
    pasta = os.path.join(tmp, "rodada")

    def rodar(qual):
        remover_restaurados(pasta)
        # The previous run's dirty pages go out now, not in this one's time.
        os.sync()
        return executar((cmd if qual == 0 else ref)(pasta), alvo.ambiente, registro)

    medidas = [[], []]  # (wall, cpu) of cmd, of ref
    try:
        for r in range(-1, rodadas):
            if os.path.exists(pasta):
                shutil.rmtree(pasta)
            shutil.copytree(modelo, pasta)
            ordem = (0, 1) if r % 2 == 0 else (1, 0)
            for qual in ordem:
                parede, cpu, falha = rodar(qual)
                if falha:
                    linha["falha"] = falha
                    return linha
                if r < 0:
                    # The warm-up also checks that both leave the same bytes.
                    if qual == ordem[0]:
                        primeiro = conteudo(pasta)
                    elif conteudo(pasta) != primeiro:
                        linha["falha"] = "o laço mínimo e drelvano-cli restauraram bytes diferentes"
                        return linha
                    elif len(primeiro) != len(os.listdir(modelo)):
                        linha["falha"] = f"{len(primeiro)} restaurados de {len(os.listdir(modelo))}"
                        return linha
                else:
                    medidas[qual].append((parede, cpu))
            print(".", end="", file=sys.stderr, flush=True)
    finally:
        if os.path.exists(pasta):
            shutil.rmtree(pasta)
    linha.update(pares.figuras(*medidas))
    return linha


def prefixo_wine(cli_windows):
    """The Wine prefix: WINEPREFIX when the caller sets it, else the Windows
    build's own beside its bin/ (as scripts/wine-run takes it)."""
    return os.environ.get("WINEPREFIX") or os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(cli_windows))), "wine")


def medir(cli, pasta_tmp, rodadas, cli_windows=None, rapido=False):
    """The rows of the restore pass: 1,000 and 10,000 entries (1,000 alone
    with rapido) on Linux, and the same under Wine when cli_windows is given."""
    tmp = tempfile.mkdtemp(prefix="restauro-", dir=pasta_tmp)
    linhas = []
    servidor = None
    try:
        ini = os.path.join(tmp, "drelvano.ini")
        with open(ini, "w") as f:
            f.write("[General]\nChaveArquivo=1\nChaveAuditoria=1\nPaginaDeCodigo=65001\n")
        tamanhos = (1000,) if rapido else (1000, 10000)
        modelos = {}
        for n in tamanhos:
            modelos[n] = os.path.join(tmp, f"modelo-{n}")
            fazer_entradas(modelos[n], n)

        sistemas = [("Linux", cli, Alvo("Linux"), "cc", [])]
        if cli_windows:
            prefixo = prefixo_wine(cli_windows)
            ambiente = dict(os.environ, WINEPREFIX=prefixo, WINEDEBUG="-all")
            sistemas.append(("Windows", cli_windows, Alvo("Windows", ambiente, [WINE]),
                             "x86_64-w64-mingw32-gcc", ["-static"]))
        for sistema, programa, alvo, compilador, extra in sistemas:
            laco = os.path.join(tmp, "restauro_minimo" + (".exe" if sistema == "Windows" else ""))
            falta = compilar(compilador, laco, extra)
            if sistema == "Windows" and falta is None:
                if not os.access(WINE, os.X_OK):
                    falta = f"{WINE} não encontrado"
                elif not os.path.isdir(alvo.ambiente["WINEPREFIX"]):
                    falta = f"sem prefixo do Wine em {alvo.ambiente['WINEPREFIX']}"
                else:
                    # One warm server for every run; it stays if one was already up.
                    servidor = subprocess.Popen([WINESERVER, "-p"], env=alvo.ambiente, stdin=subprocess.DEVNULL,
                                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # Under Wine 10,000 entries take a minute or more a run, the loop's
            # too: Wine's own lookups grow faster than the entries. 1,000 there.
            for n in tamanhos if sistema == "Linux" else tamanhos[:1]:
                nome = f"descompactar, {n} entries ({sistema})"
                if falta:
                    linhas.append({"nome": nome, "tempo": None, "tempo_ref": None, "razao": None, "cpu": None,
                                   "cpu_ref": None, "razao_cpu": None, "meta": META, "falha": falta})
                    continue
                print(f"{nome} ", end="", file=sys.stderr, flush=True)
                cmd = lambda p, programa=programa, alvo=alvo: alvo.argv(  # noqa: E731
                    programa, "--configuracao", ini, "descompactar", p)
                ref = lambda p, laco=laco, alvo=alvo: alvo.argv(laco, p)  # noqa: E731
                linhas.append(medir_um(nome, alvo, cmd, ref, modelos[n], rodadas, tmp))
                print(file=sys.stderr)
    finally:
        if servidor is not None:
            # Ours only: one that was already running made ours exit at once.
            if servidor.poll() is None:
                subprocess.run([WINESERVER, "-k"], env=dict(os.environ, WINEPREFIX=prefixo_wine(cli_windows)),
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            servidor.wait()
        shutil.rmtree(tmp, ignore_errors=True)
    return linhas


def imprimir(linhas):
    print(f"{'measure':40} {'cmd s':>8} {'loop s':>8} {'ratio':>6} {'cpu s':>7} {'loop':>7} {'ratio':>6}  goal")
    for l in linhas:
        if l["falha"]:
            print(f"  {l['nome']:38} FAILED: {l['falha']}")
            continue
        cumpre = "yes" if l["razao"] <= l["meta"] else "no"
        print(f"  {l['nome']:38} {l['tempo']:8.3f} {l['tempo_ref']:8.3f} {l['razao']:5.2f}x"
              f" {l['cpu']:7.3f} {l['cpu_ref']:7.3f} {l['razao_cpu']:5.2f}x  <={l['meta']:g} {cumpre}")


def main():
    args = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    args.add_argument("build")
    args.add_argument("build_windows", nargs="?")
    args.add_argument("--rodadas", type=int, default=7)
    args.add_argument("--rapido", action="store_true")
    a = args.parse_args()
    cli = os.path.join(a.build, "bin", "drelvano-cli")
    cli_windows = os.path.join(a.build_windows, "bin", "drelvano-cli.exe") if a.build_windows else None
    imprimir(medir(cli, os.environ.get("TMPDIR", "/tmp"), a.rodadas, cli_windows, a.rapido))


if __name__ == "__main__":
    main()
