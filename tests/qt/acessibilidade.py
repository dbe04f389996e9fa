#!/usr/bin/env python3
"""The window's names as a Linux screen reader reads them, through AT-SPI.

    acessibilidade.py PROGRAM

Starts a virtual X server of its own and a D-Bus session (which starts the
accessibility bus on demand), runs PROGRAM there with Qt's accessibility on,
and reads the names of its controls from the AT-SPI tree. Exit 0 when every
control has its name, 1 when not, 77 (skipped) when a tool is missing.
Everything it starts is ended before it returns, and no step waits forever.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The names a screen reader says, by AT-SPI role.
ESPERADOS = {
    "text": {"Arquivo original", "Arquivo de resultado"},
    "push button": {
        "Escolher o arquivo original",
        "Escolher o arquivo de resultado",
        "Descriptografar",
        "Criptografar",
        "Zupreta!",
        "Valor Auditoria (Tessmora)",
        "Sair",
    },
}
# Debian's Python bindings (python3-gi) belong to the system's interpreter,
# which need not be the first python3 on PATH.
PYTHON_DO_SISTEMA = "/usr/bin/python3"
# One generous limit for each wait, so that a machine with every core busy
# makes the check slower, never failed.
PRAZO = 60  # seconds for the virtual X server, and for the program's names on the bus
PRAZO_TOTAL = 2 * PRAZO  # the whole check, both waits and the starts around them


def pular(motivo):
    print(f"acessibilidade: pulado: {motivo}")
    sys.exit(77)


def ler_arvore(programa):
    """Inside the D-Bus session: starts the program and reads its tree."""
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    # No call on the bus waits past a few seconds; one that times out is made
    # again, until the limit.
    Atspi.set_timeout(5000, 10000)
    ambiente = dict(os.environ)
    ambiente.update(
        QT_QPA_PLATFORM="xcb",
        QT_ACCESSIBILITY="1",
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
        NO_AT_BRIDGE="0",
    )
    with tempfile.TemporaryDirectory() as configuracao:
        ambiente["XDG_CONFIG_HOME"] = configuracao
        nome = os.path.basename(programa).split(".")[0]
        janela = subprocess.Popen([programa], env=ambiente, stdin=subprocess.DEVNULL)
        try:
            vistos = {}
            limite = time.monotonic() + PRAZO
            while time.monotonic() < limite:
                if janela.poll() is not None:
                    print(f"acessibilidade: {programa} terminou com {janela.returncode}")
                    return 1
                try:
                    vistos = nomes_do_aplicativo(Atspi, nome)
                except Exception as erro:  # a call on the bus that timed out
                    print(f"acessibilidade: de novo, depois de: {erro}")
                    continue
                if all(ESPERADOS[papel] <= vistos.get(papel, set()) for papel in ESPERADOS):
                    break
                time.sleep(0.5)
            falhas = 0
            for papel, nomes in ESPERADOS.items():
                for n in sorted(nomes - vistos.get(papel, set())):
                    print(f"acessibilidade: nenhum '{papel}' com o nome {n!r}")
                    falhas += 1
            for papel in ESPERADOS:
                print(f"acessibilidade: {papel}: {sorted(vistos.get(papel, set()))}")
            return 1 if falhas else 0
        finally:
            janela.terminate()
            try:
                janela.wait(10)
            except subprocess.TimeoutExpired:
                janela.kill()
                janela.wait()


def nomes_do_aplicativo(Atspi, nome):
    """Role -> names of every node under the application `nome`."""
    vistos = {}
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        aplicativo = desktop.get_child_at_index(i)
        if aplicativo is None or aplicativo.get_name() != nome:
            continue
        pilha = [(aplicativo, 0)]
        while pilha:
            no, nivel = pilha.pop()
            try:
                vistos.setdefault(no.get_role_name(), set()).add(no.get_name())
                if nivel < 8:
                    for j in range(no.get_child_count()):
                        filho = no.get_child_at_index(j)
                        if filho is not None:
                            pilha.append((filho, nivel + 1))
            except Exception:  # a node that went away meanwhile
                continue
    return vistos


def principal(programa):
    for ferramenta in ("Xvfb", "dbus-run-session"):
        if not shutil.which(ferramenta):
            pular(f"falta {ferramenta} (scripts/install-deps instala)")
    try:
        import gi

        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi  # noqa: F401
    except (ImportError, ValueError):
        if os.path.realpath(sys.executable) != os.path.realpath(PYTHON_DO_SISTEMA) and os.access(
            PYTHON_DO_SISTEMA, os.X_OK
        ):
            os.execv(PYTHON_DO_SISTEMA, [PYTHON_DO_SISTEMA, os.path.abspath(__file__), programa])
        pular("falta o Atspi do Python (python3-pyatspi; scripts/install-deps instala)")
    if not os.access(programa, os.X_OK):
        print(f"acessibilidade: {programa} não é um executável")
        return 1

    leitura, escrita = os.pipe()
    # -noreset: the accessibility bus connects to the display and leaves
    # before the program comes, and a server that resets when its last
    # client leaves drops a connection made meanwhile ("could not connect
    # to display" on a busy machine).
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(escrita), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"],
        pass_fds=(escrita,),
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
        start_new_session=True,
    )
    os.close(escrita)
    sessao = None
    try:
        tela = b""
        limite = time.monotonic() + PRAZO
        os.set_blocking(leitura, False)
        while not tela.endswith(b"\n") and time.monotonic() < limite and xvfb.poll() is None:
            try:
                tela += os.read(leitura, 64)
            except BlockingIOError:
                time.sleep(0.05)
        if not tela.strip():
            print("acessibilidade: o Xvfb não deu um número de tela")
            return 1
        ambiente = dict(os.environ, DISPLAY=":" + tela.decode().strip())
        ambiente.pop("DBUS_SESSION_BUS_ADDRESS", None)
        ambiente.pop("AT_SPI_BUS_ADDRESS", None)
        # The session and all it starts (the accessibility bus, its
        # registry, the program) in one process group of its own.
        sessao = subprocess.Popen(
            ["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), "--dentro", programa],
            env=ambiente,
            stdin=subprocess.DEVNULL,
            start_new_session=True,
        )
        try:
            return sessao.wait(PRAZO_TOTAL)
        except subprocess.TimeoutExpired:
            print(f"acessibilidade: nada em {PRAZO_TOTAL} s")
            return 1
    finally:
        os.close(leitura)
        for processo in (sessao, xvfb):
            if processo is None:
                continue
            try:
                os.killpg(processo.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                processo.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(processo.pid, signal.SIGKILL)
                processo.wait()


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--dentro":
        sys.exit(ler_arvore(sys.argv[2]))
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        sys.exit(2)
    sys.exit(principal(os.path.abspath(sys.argv[1])))
