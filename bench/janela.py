#!/usr/bin/env python3
"""The window's start to its first frame, against a bare window with one label.

    python3 bench/janela.py BUILD_DIR [WINDOWS_BUILD_DIR]

medir() starts a virtual X server of its own (no window manager), builds the
references and the measuring tool from bench/ into a temporary folder, and
starts the real window and its reference by turns, `inicios` times each after
one warm-up start of both. Each start is timed by primeiro_quadro: wall time
from the start to the first damage on a new top-level window, and the CPU of
the program's process at that moment (user + system, from schedstat's
nanoseconds; /proc/PID/stat's clock ticks are too coarse for a start this
short). Ratios are per start (the real one over the reference started next to
it), then the median.

Rows: "window start, Qt" (BUILD_DIR/bin/drelvano, xcb) and, with a Windows
build, "window start, Win32 under Wine" (WINDOWS_BUILD_DIR/bin/drelvano.exe in
the build's own prefix WINDOWS_BUILD_DIR/wine, under a warm `wineserver -p`).

Needs: Xvfb (xvfb), a C compiler, libx11-dev, libxdamage-dev, libxfixes-dev,
qt6-base-dev and pkg-config; for Wine also wine64 and gcc-mingw-w64-x86-64.
DRELVANO_TELA=N picks the X display number (else Xvfb picks a free one).
"""

import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import pares

AQUI = Path(__file__).resolve().parent
META = 1.1


def _compilar(destino):
    """Builds the tool and the references; returns their paths or raises."""
    saida = {}
    saida["quadro"] = destino / "primeiro_quadro"
    subprocess.run(["cc", "-O2", str(AQUI / "primeiro_quadro.c"), "-o", str(saida["quadro"]),
                    "-lX11", "-lXdamage", "-lXfixes"], check=True, capture_output=True, text=True)
    qt = subprocess.run(["pkg-config", "--cflags", "--libs", "Qt6Widgets"], check=True, capture_output=True,
                        text=True).stdout.split()
    saida["qt"] = destino / "janela_um_rotulo_qt"
    subprocess.run(["c++", "-O2", "-fPIC", str(AQUI / "janela_um_rotulo_qt.cpp"), "-o", str(saida["qt"])] + qt,
                   check=True, capture_output=True, text=True)
    return saida


def _compilar_win32(destino):
    exe = destino / "janela_um_rotulo_win32.exe"
    subprocess.run(["x86_64-w64-mingw32-gcc", "-O2", "-mwindows", str(AQUI / "janela_um_rotulo_win32.c"),
                    "-o", str(exe)], check=True, capture_output=True, text=True)
    return exe


class Tela:
    """A bare Xvfb, no window manager, ended with the block."""

    def __init__(self):
        self.processo = None
        self.nome = None

    def __enter__(self):
        escolhida = os.environ.get("DRELVANO_TELA")
        argv = ["Xvfb"] + ([":" + escolhida] if escolhida else []) + [
            "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"]
        # Xvfb writes its display number there once it takes clients.
        leitura, escrita = os.pipe()
        self.processo = subprocess.Popen(argv + ["-displayfd", str(escrita)], pass_fds=(escrita,),
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(escrita)
        with os.fdopen(leitura) as f:
            numero = f.readline().strip()
        if not numero:
            self.processo.wait()
            raise RuntimeError("Xvfb did not start")
        self.nome = ":" + numero
        return self

    def __exit__(self, *_ignorados):
        self.processo.terminate()
        try:
            self.processo.wait(10)
        except subprocess.TimeoutExpired:
            self.processo.kill()
            self.processo.wait()


def _um_inicio(quadro, argv, ambiente):
    # Files, not pipes: Wine's own services, started by the first program,
    # keep its streams open and a pipe would never end.
    with tempfile.TemporaryFile("w+") as saida, tempfile.TemporaryFile("w+") as erros:
        codigo = subprocess.run([str(quadro)] + [str(a) for a in argv], env=ambiente, stdin=subprocess.DEVNULL,
                                stdout=saida, stderr=erros, cwd=ambiente["HOME"], timeout=120).returncode
        saida.seek(0)
        erros.seek(0)
        texto, falhas = saida.read(), erros.read()
    if codigo != 0 or not texto.strip():
        raise RuntimeError((falhas.strip().splitlines() or ["exit %d" % codigo])[-1])
    linha = texto.strip().splitlines()[-1]
    campos = dict(c.split("=", 1) for c in linha.split(" ") if "=" in c)
    threads = {}
    for item in filter(None, campos.get("threads", "").split(",")):
        nome, _, cpu = item.rpartition(":")
        threads[nome] = threads.get(nome, 0.0) + float(cpu)
    cpu = float(campos["cpu"]) if float(campos.get("cpu", 0)) > 0 else \
        float(campos["usuario"]) + float(campos["sistema"])
    return {"tempo": float(campos["segundos"]), "cpu": cpu, "threads": threads}


def _linha(nome, quadro, real, ref, ambiente, inicios):
    """Interleaved starts of `real` and `ref` (argv lists); one row."""
    linha = {"nome": nome, "tempo": None, "tempo_ref": None, "razao": None, "cpu": None, "cpu_ref": None,
             "razao_cpu": None, "meta": META, "threads": {}, "falha": None}
    try:
        # One warm-up of each: the page cache, fontconfig's cache, Wine's.
        _um_inicio(quadro, real, ambiente)
        _um_inicio(quadro, ref, ambiente)
        reais, refs = [], []
        for i in range(inicios):
            # Alternating which goes first cancels a drift of the machine.
            if i % 2 == 0:
                reais.append(_um_inicio(quadro, real, ambiente))
                refs.append(_um_inicio(quadro, ref, ambiente))
            else:
                refs.append(_um_inicio(quadro, ref, ambiente))
                reais.append(_um_inicio(quadro, real, ambiente))
    except (RuntimeError, OSError, subprocess.SubprocessError) as erro:
        linha["falha"] = str(erro)
        return linha
    linha.update(pares.figuras([(r["tempo"], r["cpu"]) for r in reais], [(r["tempo"], r["cpu"]) for r in refs]))
    med = statistics.median
    nomes = sorted({n for r in reais for n in r["threads"]})
    linha["threads"] = {n: med(r["threads"].get(n, 0.0) for r in reais) for n in nomes}
    return linha


def _falha(nome, texto):
    return {"nome": nome, "tempo": None, "tempo_ref": None, "razao": None, "cpu": None, "cpu_ref": None,
            "razao_cpu": None, "meta": META, "threads": {}, "falha": texto}


def medir(construcao_linux, construcao_windows=None, inicios=15):
    # The starts run in an empty folder of their own: absolute paths.
    construcao_linux = Path(construcao_linux).resolve()
    construcao_windows = Path(construcao_windows).resolve() if construcao_windows else None
    linhas = []
    with tempfile.TemporaryDirectory(prefix="drelvano-janela-") as temporaria:
        temporaria = Path(temporaria)
        try:
            feitos = _compilar(temporaria)
        except (subprocess.CalledProcessError, OSError) as erro:
            texto = getattr(erro, "stderr", None) or str(erro)
            linhas.append(_falha("window start, Qt", "could not build the references: " + texto.strip()[-300:]))
            return linhas
        # An empty home for both: no settings or caches of the person's.
        casa = temporaria / "casa"
        execucao = temporaria / "execucao"
        casa.mkdir()
        execucao.mkdir(mode=0o700)
        try:
            tela = Tela().__enter__()
        except (RuntimeError, OSError) as erro:
            linhas.append(_falha("window start, Qt", "no X server: " + str(erro)))
            return linhas
        try:
            base = {k: v for k, v in os.environ.items()
                    if not k.startswith(("QT_", "WINE", "DBUS_", "XDG_")) and k not in ("DISPLAY", "WAYLAND_DISPLAY")}
            base.update(DISPLAY=tela.nome, HOME=str(casa), XDG_RUNTIME_DIR=str(execucao))

            qt = dict(base, QT_QPA_PLATFORM="xcb")
            programa = Path(construcao_linux) / "bin" / "drelvano"
            if not programa.exists():
                linhas.append(_falha("window start, Qt", "no " + str(programa)))
            else:
                linhas.append(_linha("window start, Qt", feitos["quadro"], [programa], [feitos["qt"]], qt, inicios))

            if construcao_windows:
                linhas.append(_linha_wine(Path(construcao_windows), temporaria, feitos["quadro"], base, inicios))
        finally:
            tela.__exit__()
    return linhas


def _linha_wine(construcao, temporaria, quadro, base, inicios):
    nome = "window start, Win32 under Wine"
    exe = construcao / "bin" / "drelvano.exe"
    prefixo = construcao / "wine"
    if not exe.exists() or not (prefixo / "system.reg").exists():
        return _falha(nome, "no " + str(exe) + " or no Wine prefix " + str(prefixo))
    try:
        ref = _compilar_win32(temporaria)
    except (subprocess.CalledProcessError, OSError) as erro:
        texto = getattr(erro, "stderr", None) or str(erro)
        return _falha(nome, "could not build the Win32 reference: " + texto.strip()[-300:])
    wine = os.environ.get("DRELVANO_WINE", "/usr/lib/wine/wine64")
    servidor = shutil.which("wineserver") or "/usr/lib/wine/wineserver"
    ambiente = dict(base, WINEPREFIX=str(prefixo), WINEDEBUG="-all")
    # A warm server kept for the whole run: no start pays for its own.
    subprocess.run([servidor, "-p"], env=ambiente, check=False)
    try:
        return _linha(nome, quadro, [wine, exe], [wine, ref], ambiente, inicios)
    finally:
        subprocess.run([servidor, "-k"], env=ambiente, check=False)
        subprocess.run([servidor, "-w"], env=ambiente, check=False)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    signal.signal(signal.SIGINT, signal.default_int_handler)
    for linha in medir(sys.argv[1], sys.argv[2] if len(sys.argv) == 3 else None):
        if linha["falha"]:
            print("%s: FAILED: %s" % (linha["nome"], linha["falha"]))
            continue
        print("%s: %.3f s against %.3f s, ratio %.2f; CPU %.3f s against %.3f s, ratio %.2f (goal %.1f)%s" % (
            linha["nome"], linha["tempo"], linha["tempo_ref"], linha["razao"], linha["cpu"], linha["cpu_ref"],
            linha["razao_cpu"], linha["meta"],
            "" if max(linha["razao"], linha["razao_cpu"]) <= linha["meta"] else " NOT MET"))
        print("  threads: " + ", ".join("%s %.3f s" % (n, c) for n, c in
                                        sorted(linha["threads"].items(), key=lambda x: -x[1])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
