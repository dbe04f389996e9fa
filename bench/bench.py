"""Benchmark of drelvano-cli against the floors and peers of the same work,
measured in the same run on the same files:

- the practical floor (piso_pratico.c, built here with cc): read 64 KiB at a
  time, add a constant, write the command's own output size 256 KiB at a
  time from a writer thread; what a cipher command cannot go below;
- dd bs=64K: reading and writing the file and nothing else;
- the iconv round trip through UTF-16: a peer bound by the C library's
  converter;
- cat to a file: shown only, the kernel may copy without reading, so it is no
  floor for a program that must look at every byte;
- for decompression zlib-flate, pigz and Python's zlib;
- bench/restauro.py and bench/janela.py, when they are there: the restore of
  many small entries and the window's start to its first frame, each against
  its own minimal program.

Every measure runs one warm-up of each command, then N rounds. A round runs
the command and its floors back to back (in turn one way, then the other);
a ratio is taken within each round and a row is judged on the median of
those, with user and system CPU (each child's own, from wait4) beside wall
time. Peak memory is that of the one process, as /usr/bin/time reports it,
never the children's accumulated maximum. The load average before and after
says whether the machine was quiet. The data is made here, deterministic, in
a temporary folder that is removed at the end."""

import argparse
import importlib
import importlib.util
import os
import random
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import unicodedata
import zlib

KIB = 1024
MIB = 1024 * KIB
GIB = 1024 * MIB

# Every signal a child can have at its default.
SINAIS = signal.valid_signals() - {signal.SIGKILL, signal.SIGSTOP}
AQUI = os.path.dirname(os.path.abspath(__file__))
RAIZ = os.path.dirname(AQUI)
# The measure modules beside this file come before any other of their name.
if AQUI not in sys.path:
    sys.path.insert(0, AQUI)

# The practical floor (piso_pratico.c), built into the temporary folder.
PISO = None
PISO_FALTA = None
PISO_CONSTANTE = 48   # what piso_pratico.c adds to each byte

# The goals the measure modules' rows carry, for when a module gives none.
META_EXTERNA = {"restauro": 1.2, "janela": 1.1}

# What each measure module's rows hold.
CHAVES_EXTERNAS = {
    "restauro": ("nome", "tempo", "tempo_ref", "razao", "cpu", "cpu_ref", "razao_cpu",
                 "meta", "falha"),
    "janela": ("nome", "tempo", "tempo_ref", "razao", "cpu", "cpu_ref", "razao_cpu",
               "meta", "threads", "falha"),
}

# Goals of the figures, as the issue states them.
META_DD = {"ascii": 3.0, "pt": 4.0, "cp1252": 3.0}
META_ICONV = 4.0
META_INFLADOR = 1.10
META_MEMORIA_KIB = 1024
# Ratio to the practical floor, wall and CPU (user + system). criptografar's
# is shown with no goal: what it must be is no slower than before (--antes).
META_PISO = {"descriptografar": (1.3, 1.5), "criptografar": (None, None)}
# Ratio to the build before (--antes), in the same rounds: no slower than it,
# within what two runs of one build differ by.
META_ANTES = 1.05

TIPOS = {
    "ascii": ("ASCII lines", 65001),
    "pt": ("Portuguese UTF-8", 65001),
    "cp1252": ("cp1252 text", 1252),
}

PALAVRAS_PT = (
    "ação coração informação não são então também órgão pão mão irmã "
    "lição razão opção atenção função nação estação avô avó café você "
    "português relatório auditoria município prefeitura saúde educação "
    "orçamento exercício receita despesa crédito débito número código "
    "após até já só há é à às três mês país régua cláusula índice útil"
).split()

ALFABETO_ASCII = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:-"


def rotulo(tamanho):
    if tamanho % GIB == 0:
        return f"{tamanho // GIB}GiB"
    return f"{tamanho // MIB}MiB"


# ---------------------------------------------------------------- data

def texto_ascii(caminho, tamanho, semente):
    rng = random.Random(semente)
    linhas = [
        "".join(rng.choices(ALFABETO_ASCII, k=rng.randint(0, 200))).encode("ascii") + b"\r\n"
        for _ in range(20000)
    ]
    escrever_linhas(caminho, tamanho, linhas, rng)


def texto_portugues(caminho, tamanho, semente):
    rng = random.Random(semente)
    linhas = []
    for _ in range(20000):
        linha = ""
        alvo = rng.randint(0, 200)
        while len(linha) < alvo:
            linha += rng.choice(PALAVRAS_PT) + " "
        linhas.append(linha[:alvo].encode("utf-8") + b"\r\n")
    escrever_linhas(caminho, tamanho, linhas, rng)


def cifravel_1252(c):
    """Whether 1252 can write c enciphered whatever the key: enciphering adds
    48 to 57, and 1252 has no byte for most of U+0080-U+009F."""
    for deslocamento in range(48, 58):
        d = chr(ord(c) + deslocamento)
        try:
            if d in "\r\n\x1a" or d.encode("cp1252").decode("cp1252") != d:
                return False
        except UnicodeError:
            return False
    return True


# Portuguese-flavoured tokens made only of what 1252 can encipher: digits,
# punctuation, A-F, p-z, À-Æ and the signs ¡-¿. Lower-case a-o and most
# capitals are refused under 1252, so real prose cannot be enciphered there.
TOKENS_1252 = (
    "ABA CABE CADA DECA FACE FADA BEBE ACÁ ÀBA DÁ FÁ CÃ BÃ Â ÀBACA ÆFE ÃE "
    "§ ª º ° ± ½ ¼ ¾ « » ¿ ¡ · ¹ ² ³ © ® ¬ µ ¶ £ ¥ ¤ ¢ "
    "sw xyz tu vs pq rs su ut yz - / ; : . , ? ! ( ) ="
).split()


def texto_1252(caminho, tamanho, semente):
    rng = random.Random(semente)

    def token():
        escolha = rng.random()
        if escolha < 0.25:
            return f"{rng.randint(0, 999)}.{rng.randint(0, 999):03d},{rng.randint(0, 99):02d}"
        if escolha < 0.35:
            return f"{rng.randint(1, 31):02d}/{rng.randint(1, 12):02d}/{rng.randint(1990, 2030)}"
        if escolha < 0.45:
            return f"{rng.randint(1, 99)}{rng.choice('ªº')}"
        if escolha < 0.50:
            return f"§ {rng.randint(1, 9)}º"
        return rng.choice(TOKENS_1252)

    linhas = []
    for _ in range(20000):
        linha = ""
        alvo = rng.randint(0, 200)
        while len(linha) < alvo:
            linha += token() + " "
        linha = linha[:alvo]
        assert all(cifravel_1252(c) for c in linha), linha
        linhas.append(linha.encode("cp1252") + b"\r\n")
    escrever_linhas(caminho, tamanho, linhas, rng)


def escrever_linhas(caminho, tamanho, linhas, rng):
    escrito = 0
    with open(caminho, "wb") as f:
        while escrito < tamanho:
            bloco = b"".join(rng.choices(linhas, k=4096))
            f.write(bloco)
            escrito += len(bloco)


def linha_unica(caminho, tamanho, semente):
    """One line of ASCII with no line end at all, written a piece at a time."""
    rng = random.Random(semente)
    blocos = ["".join(rng.choices(ALFABETO_ASCII, k=64 * KIB)).encode("ascii")
              for _ in range(64)]
    escrito = 0
    with open(caminho, "wb") as f:
        while escrito < tamanho:
            pedaco = b"".join(rng.choices(blocos, k=16))[:tamanho - escrito]
            f.write(pedaco)
            escrito += len(pedaco)


def compactar(origem, destino):
    c = zlib.compressobj(6, zlib.DEFLATED, 15)
    with open(origem, "rb") as e, open(destino, "wb") as s:
        while True:
            pedaco = e.read(4 * MIB)
            if not pedaco:
                break
            s.write(c.compress(pedaco))
        s.write(c.flush())


def iguais(a, b, sufixo=b""):
    """Whether file a holds file b's bytes followed by sufixo."""
    if os.path.getsize(a) != os.path.getsize(b) + len(sufixo):
        return False
    with open(a, "rb") as fa, open(b, "rb") as fb:
        while True:
            pb = fb.read(4 * MIB)
            if not pb:
                break
            if fa.read(len(pb)) != pb:
                return False
        return fa.read() == sufixo


# ---------------------------------------------------------------- running

class Execucao:
    def __init__(self, segundos, kib, falha, usuario=0.0, sistema=0.0):
        self.segundos = segundos
        self.kib = kib          # peak resident KiB of each stage
        self.falha = falha      # None, or why it failed
        self.usuario = usuario  # user CPU seconds of the stages, from their own wait4
        self.sistema = sistema  # system CPU seconds, likewise


def primeira_linha(caminho):
    try:
        with open(caminho, "rb") as f:
            for linha in f.read(64 * KIB).decode("utf-8", "replace").splitlines():
                if linha.strip():
                    return linha.strip()
    except OSError:
        pass
    return "(nada no stderr)"


def pico_kib(argv):
    """Peak resident KiB of the one process running argv, and why it failed.

    A child's ru_maxrss counts the memory of the process it was spawned from:
    exec keeps the old high-water mark, and a child of this Python process
    would start at its size (tens of MiB). /usr/bin/time, a small C program,
    forks it instead, so the figure is the program's own peak, above a floor
    of about 1 MiB (see pico_piso)."""
    registro = os.path.join(PASTA, "time-M")
    if os.path.lexists(registro):
        os.unlink(registro)
    if TEMPO:
        e = executar([[TEMPO, "-f", "%M", "-o", registro] + argv])
    else:
        e = executar([argv])
    falha = e.falha
    kib = e.kib[0] if e.kib else None
    if TEMPO:
        try:
            with open(registro) as f:
                linhas = f.read().split("\n")
            linhas = [l for l in linhas if l.strip()]
            kib = int(linhas[-1])
            if falha and linhas[0].startswith("Command"):
                falha = f"{os.path.basename(argv[0])}: {linhas[0]} ({primeira_linha(os.path.join(PASTA, 'stderr0'))})"
        except (OSError, ValueError, IndexError):
            falha = falha or "/usr/bin/time não registrou a memória"
    return kib, falha


def pico_piso():
    """What the memory measure reports for a program that uses almost none."""
    return pico_kib(["true"])[0]


def executar(etapas, entrada=None, saida=None):
    """Runs a pipeline of commands: the first reads entrada, the last writes
    saida (made anew), each stage's stderr goes to a file. Returns the wall
    time until every stage ended, each stage's own peak memory and the user
    and system CPU of the stages together (each child's own resource usage,
    all its threads, as wait4 reports it)."""
    pids = []
    kib = []
    usuario = sistema = 0.0
    falha = None
    leitura = None
    inicio = time.perf_counter()
    try:
        for i, argv in enumerate(etapas):
            acoes = []
            if i == 0:
                acoes.append((os.POSIX_SPAWN_OPEN, 0, entrada or os.devnull, os.O_RDONLY, 0))
            else:
                acoes.append((os.POSIX_SPAWN_DUP2, leitura, 0))
            escrita = None
            if i == len(etapas) - 1:
                acoes.append((os.POSIX_SPAWN_OPEN, 1, saida or os.devnull,
                              os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644))
            else:
                proxima, escrita = os.pipe()
                acoes.append((os.POSIX_SPAWN_DUP2, escrita, 1))
            acoes.append((os.POSIX_SPAWN_OPEN, 2, os.path.join(PASTA, f"stderr{i}"),
                          os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644))
            try:
                # As a shell starts it: Python ignores SIGPIPE for itself.
                pids.append(os.posix_spawnp(argv[0], argv, os.environ, file_actions=acoes,
                                            setsigdef=SINAIS, setsigmask=()))
            finally:
                if leitura is not None:
                    os.close(leitura)
                    leitura = None
                if escrita is not None:
                    os.close(escrita)
                    leitura = proxima
    except OSError as e:
        falha = f"{argv[0]}: {e.strerror}"
    finally:
        if leitura is not None:
            os.close(leitura)
        estados = []
        for pid in pids:
            _, estado, uso = os.wait4(pid, 0)
            estados.append(os.waitstatus_to_exitcode(estado))
            kib.append(uso.ru_maxrss)
            usuario += uso.ru_utime
            sistema += uso.ru_stime
    segundos = time.perf_counter() - inicio
    if falha is None:
        # The stage that failed first in its own right, not one that merely
        # lost its reader.
        ruins = [i for i, rc in enumerate(estados) if rc != 0]
        proprias = [i for i in ruins if estados[i] != -signal.SIGPIPE] or ruins
        if proprias:
            i = proprias[0]
            rc = estados[i]
            if rc < 0:
                falha = f"{etapas[i][0]} morto pelo sinal {signal.Signals(-rc).name}"
            else:
                erro = primeira_linha(os.path.join(PASTA, f"stderr{i}"))
                falha = f"{os.path.basename(etapas[i][0])} saiu com {rc}: {erro}"
    return Execucao(segundos, kib, falha, usuario, sistema)


class Par:
    """One command of a measure, with what makes its output plausible."""

    def __init__(self, nome, etapas, entrada=None, saida=None, resultado=None,
                 tamanho=None, verificar=None, falta=None):
        self.nome = nome
        self.etapas = etapas
        self.entrada = entrada
        self.saida = saida
        self.resultado = resultado    # the file it leaves
        self.tamanho = tamanho        # its expected size; None: not empty
        self.verificar = verificar    # a fuller check, after the warm-up
        self.falta = falta            # why it cannot run at all
        self.rodadas = {}             # round -> (wall, user, system) seconds
        self.falha = None

    def rodar(self, limpar, rodada):
        """One run; rodada None is the warm-up, which is checked, not kept."""
        for c in limpar:
            if os.path.lexists(c):
                os.unlink(c)
        # The previous command's dirty pages are written back now, not during
        # this one's time.
        os.sync()
        e = executar(self.etapas, self.entrada, self.saida)
        falha = e.falha
        if falha is None and self.resultado:
            if not os.path.exists(self.resultado):
                falha = "saída implausível: nenhum arquivo"
            else:
                n = os.path.getsize(self.resultado)
                if (self.tamanho is None and n == 0) or (self.tamanho is not None and n != self.tamanho):
                    esperado = "não vazio" if self.tamanho is None else f"{self.tamanho} bytes"
                    falha = f"saída implausível: {n} bytes, esperado {esperado}"
        if falha is None and rodada is None and self.verificar:
            falha = self.verificar()
        if falha:
            self.falha = falha
            print(f"\n  {self.nome}: FALHOU: {falha}", file=sys.stderr)
        elif rodada is not None:
            self.rodadas[rodada] = (e.segundos, e.usuario, e.sistema)
        print(".", end="", file=sys.stderr, flush=True)

    def _mediana(self, i):
        if self.falha or not self.rodadas:
            return None
        return statistics.median(v[i] for v in self.rodadas.values())

    @property
    def tempos(self):
        return [v[0] for v in self.rodadas.values()]

    @property
    def mediana(self):
        return self._mediana(0)

    @property
    def usuario(self):
        return self._mediana(1)

    @property
    def sistema(self):
        return self._mediana(2)

    @property
    def cpu(self):
        return None if self.falha or not self.rodadas else \
            statistics.median(v[1] + v[2] for v in self.rodadas.values())


def razoes(par, pisos, cpu=False):
    """par's own ratio to the sum of pisos in each round that has them all."""
    pisos = pisos if isinstance(pisos, (list, tuple)) else [pisos]
    if par.falha or any(p is None or p.falha for p in pisos):
        return []

    def valor(p, r):
        t, u, s = p.rodadas[r]
        return u + s if cpu else t

    lista = []
    for r in par.rodadas:
        if all(r in p.rodadas for p in pisos):
            baixo = sum(valor(p, r) for p in pisos)
            if baixo > 0:
                lista.append(valor(par, r) / baixo)
    return lista


def razao(par, pisos, cpu=False):
    """The median over the rounds of par's own ratio to pisos: each round's
    command and floors ran back to back, so a slow spell of the machine
    weighs on both sides of that round's ratio rather than on one command's
    median."""
    lista = razoes(par, pisos, cpu)
    return statistics.median(lista) if lista else None


def medir(titulo, pares, limpar):
    """A warm-up of each, then the rounds. A round runs every command back to
    back, in the list's order in even rounds and the other way in odd ones:
    the command is first in the list and its floors right after it, so they
    stay neighbours, and none always runs first or after the same one."""
    print(f"{titulo} ", end="", file=sys.stderr, flush=True)
    vivos = [p for p in pares if not p.falta]
    for p in pares:
        if p.falta:
            p.falha = p.falta
    for p in vivos:
        p.rodar(limpar, None)
    for r in range(RODADAS):
        for p in (vivos if r % 2 == 0 else vivos[::-1]):
            if not p.falha:
                p.rodar(limpar, r)
    for c in limpar:
        if os.path.lexists(c):
            os.unlink(c)
    print(file=sys.stderr)


# ---------------------------------------------------------------- the bench

class Bancada:
    def __init__(self, cli, tamanhos, cli_antes=None):
        self.cli = cli
        self.cli_antes = cli_antes   # the build before, to compare with
        self.grande, self.pequeno, self.linha = tamanhos
        self.arquivos = {}
        self.cifrados = {}
        self.saida = os.path.join(PASTA, "saida")
        self.ini = {}
        for pagina in (65001, 1252):
            caminho = os.path.join(PASTA, f"drelvano-{pagina}.ini")
            with open(caminho, "w") as f:
                f.write("[General]\nChaveArquivo=4062950731840627\n"
                        f"ChaveAuditoria=8102733591026380\nPaginaDeCodigo={pagina}\n")
            self.ini[pagina] = caminho
        self.tabela = []     # (measure, MiB, [Par])
        self.figuras = []    # (name, value)
        self.memoria = []    # (row, KiB or failure)
        self.resultados = {}  # what the goals are judged on
        self.externas = []   # (measure, title, rows, failure) of the measure modules

    def base(self, pagina):
        return [self.cli, "--configuracao", self.ini[pagina]]

    def texto(self, nome):
        """The input files, each made when first needed."""
        if nome not in self.arquivos:
            gerar, tamanho, semente = {
                "ascii": (texto_ascii, self.grande, 1),
                "pt": (texto_portugues, self.grande, 2),
                "ascii-pequeno": (texto_ascii, self.pequeno, 3),
                "cp1252": (texto_1252, self.grande, 4),
                "linha": (linha_unica, self.linha, 5),
            }[nome]
            caminho = os.path.join(PASTA, nome + ".txt")
            print(f"gerando {nome} ({rotulo(tamanho)})...", file=sys.stderr)
            gerar(caminho, tamanho, semente)
            self.arquivos[nome] = caminho
        return self.arquivos[nome]

    def cifrado(self, tipo):
        """criptografar's result for a kind of text, or why there is none."""
        if tipo not in self.cifrados:
            origem = self.texto(tipo)
            destino = os.path.join(PASTA, tipo + ".cifrado")
            e = executar([self.base(TIPOS[tipo][1]) + ["criptografar", origem, destino]])
            if e.falha is None and os.path.getsize(destino) == 0:
                e.falha = "resultado vazio"
            self.cifrados[tipo] = (destino, e.falha)
        return self.cifrados[tipo]

    # -- criptografar / descriptografar

    def cifra(self, comando, tipo):
        nome, pagina = TIPOS[tipo]
        codigo = "CP1252" if pagina == 1252 else "UTF-8"
        cifrado, falha = self.cifrado(tipo)
        plano = self.texto(tipo)
        titulo = f"{comando}, {nome} {rotulo(self.grande)} (page {pagina})"
        chave = f"{comando}_{tipo}_{rotulo(self.grande)}"
        if falha:
            self.falhar_cifra(comando, tipo, chave, titulo, f"criptografar falhou: {falha}")
            return
        out = self.saida
        if comando == "criptografar":
            entrada, esperado = plano, cifrado
        else:
            entrada, esperado = cifrado, plano
        tam = os.path.getsize(entrada)

        def verificar():
            if not iguais(out, esperado):
                return ("descriptografar não devolveu o original" if comando == "descriptografar"
                        else "resultado difere do da primeira execução")
            return None

        tam_saida = os.path.getsize(esperado)
        pares = [
            Par("drelvano-cli", [self.base(pagina) + [comando, entrada, out]],
                resultado=out, tamanho=tam_saida, verificar=verificar),
            # Right after the command, so that each round has the two back
            # to back.
            Par("practical floor", [[PISO, entrada, out, str(tam_saida)]],
                resultado=out, tamanho=tam_saida, falta=PISO_FALTA,
                verificar=lambda: piso_confere(entrada, out)),
            Par("dd bs=64K", [["dd", "bs=64K", f"if={entrada}", f"of={out}"]],
                resultado=out, tamanho=tam),
            # The build before on the same file: its result must be this
            # one's, byte for byte.
            Par("drelvano-cli before", [[self.cli_antes or "", "--configuracao", self.ini[pagina],
                                         comando, entrada, out]],
                resultado=out, tamanho=tam_saida,
                verificar=lambda: None if iguais(out, esperado) else "resultado difere do desta build",
                falta=None if self.cli_antes else "sem --antes"),
            # The input and output parts of the work apart, to tell how much
            # of a command's time its input and output sizes alone take: a
            # result larger than its input (two-byte UTF-8 from ASCII) costs
            # more to write than dd's copy of the input does.
            Par("dd: read the input only", [["dd", "bs=64K", f"if={entrada}", "of=/dev/null"]]),
            Par("dd: write the result size",
                [["dd", "bs=64K", "if=/dev/zero", f"of={out}", "iflag=count_bytes",
                  f"count={tam_saida}"]],
                resultado=out, tamanho=tam_saida),
            Par("iconv round trip", [["iconv", "-f", codigo, "-t", "UTF-16LE"],
                                     ["iconv", "-f", "UTF-16LE", "-t", codigo]],
                entrada=entrada, saida=out, resultado=out, tamanho=tam),
            Par("cat (no floor)", [["cat", entrada]], saida=out, resultado=out, tamanho=tam),
        ]
        medir(titulo, pares, [out])
        self.tabela.append((titulo, tam / MIB, pares))
        prog, piso, dd, antes, ler, escrever, ic, cat = pares
        if not self.cli_antes:
            pares.remove(antes)   # not shown: nothing to compare with
        self.figura(f"{chave}_s", prog.mediana, 3)
        self.figura(f"{chave}_user_s", prog.usuario, 3)
        self.figura(f"{chave}_sys_s", prog.sistema, 3)
        self.figura(f"{chave}_MiB_s", prog.mediana and tam / MIB / prog.mediana, 0)
        self.figura(f"{chave}_practical_floor_s", piso.mediana, 3)
        self.figura(f"{chave}_practical_floor_cpu_s", piso.cpu, 3)
        self.figura(f"{chave}_dd_s", dd.mediana, 3)
        self.figura(f"{chave}_iconv_s", ic.mediana, 3)
        self.figura(f"{chave}_cat_s", cat.mediana, 3)
        razao_dd = razao(prog, dd)
        ganho = razao(ic, prog)
        razao_piso = razao(prog, piso)
        razao_piso_cpu = razao(prog, piso, cpu=True)
        self.figura(f"{chave}_ratio_dd", razao_dd, 2)
        self.meta(f"{chave}_ratio_dd", razao_dd, lambda v: v <= META_DD[tipo])
        meta_tempo, meta_cpu = META_PISO[comando]
        self.figura(f"{chave}_ratio_practical_floor", razao_piso, 2)
        if meta_tempo is not None:
            self.meta(f"{chave}_ratio_practical_floor", razao_piso, lambda v: v <= meta_tempo)
        self.figura(f"{chave}_cpu_ratio_practical_floor", razao_piso_cpu, 2)
        if meta_cpu is not None:
            self.meta(f"{chave}_cpu_ratio_practical_floor", razao_piso_cpu, lambda v: v <= meta_cpu)
        self.figura(f"{comando}_{tipo}_speedup_iconv", ganho, 2)
        self.meta(f"{comando}_{tipo}_speedup_iconv", ganho, lambda v: v >= META_ICONV)
        self.figura(f"{chave}_ratio_cat_no_floor", razao(prog, cat), 2)
        es = ler.mediana + escrever.mediana if ler.mediana and escrever.mediana else None
        self.figura(f"{chave}_io_floor_s", es, 3)
        self.figura(f"{chave}_ratio_io_floor", razao(prog, [ler, escrever]), 2)
        razao_antes = razao(prog, antes) if self.cli_antes else "not_measured"
        if self.cli_antes:
            self.figura(f"{chave}_before_s", antes.mediana, 3)
            self.figura(f"{chave}_ratio_before", razao_antes, 2)
            if comando == "criptografar":
                self.meta(f"{chave}_ratio_before", razao_antes, lambda v: v <= META_ANTES)
        self.resultados[(comando, tipo)] = (razao_dd, ganho, razao_piso, razao_piso_cpu, razao_antes)

    def falhar_cifra(self, comando, tipo, chave, titulo, falha):
        print(f"{titulo}: FALHOU: {falha}", file=sys.stderr)
        p = Par("drelvano-cli", [])
        p.falha = falha
        self.tabela.append((titulo, 0, [p]))
        for sufixo in ("_s", "_ratio_dd", "_ratio_practical_floor", "_cpu_ratio_practical_floor"):
            self.figura(chave + sufixo, None)
        self.meta(f"{chave}_ratio_dd", None, None)
        if META_PISO[comando][0] is not None:
            self.meta(f"{chave}_ratio_practical_floor", None, None)
        if META_PISO[comando][1] is not None:
            self.meta(f"{chave}_cpu_ratio_practical_floor", None, None)
        self.figura(f"{comando}_{tipo}_speedup_iconv", None)
        self.meta(f"{comando}_{tipo}_speedup_iconv", None, None)
        self.resultados[(comando, tipo)] = (None, None, None, None,
                                            None if self.cli_antes else "not_measured")

    # -- descompactar

    def compactado(self, tipo):
        pasta = os.path.join(PASTA, f"z-{tipo}")
        stream = os.path.join(pasta, "dados.COMPACTADO1")
        if not os.path.isdir(pasta):
            os.mkdir(pasta)
            compactar(self.texto(tipo), stream)
        return pasta, stream, os.path.join(pasta, "dados_1.txt")

    def descompactar(self, tipo):
        plano = self.texto(tipo)
        pasta, stream, restaurado = self.compactado(tipo)
        tam = os.path.getsize(plano)
        out = self.saida
        titulo = (f"descompactar, {TIPOS[tipo][0]} {rotulo(self.grande)} "
                  f"({os.path.getsize(stream) // MIB} MiB stream)")
        chave = f"descompactar_{tipo}_{rotulo(self.grande)}"
        python_zlib = ("import sys,zlib\n"
                       "d=zlib.decompressobj()\n"
                       "r=sys.stdin.buffer\n"
                       "w=sys.stdout.buffer\n"
                       "while True:\n"
                       " b=r.read(65536)\n"
                       " if not b: break\n"
                       " w.write(d.decompress(b))\n"
                       "w.write(d.flush())\n"
                       "sys.exit(0 if d.eof else 1)\n")

        def falta(programa):
            return None if shutil.which(programa) else f"{programa} não instalado"

        pares = [
            Par("drelvano-cli", [self.base(65001) + ["descompactar", pasta]],
                resultado=restaurado, tamanho=tam,
                verificar=lambda: None if iguais(restaurado, plano) else "restaurado difere do original"),
            Par("zlib-flate", [["zlib-flate", "-uncompress"]], entrada=stream, saida=out,
                resultado=out, tamanho=tam, falta=falta("zlib-flate")),
            Par("pigz -dz", [["pigz", "-dz"]], entrada=stream, saida=out,
                resultado=out, tamanho=tam, falta=falta("pigz")),
            Par("python zlib", [[sys.executable, "-c", python_zlib]], entrada=stream, saida=out,
                resultado=out, tamanho=tam),
        ]
        medir(titulo, pares, [out, restaurado])
        self.tabela.append((titulo, tam / MIB, pares))
        prog = pares[0]
        outros = [(p.mediana, i) for i, p in enumerate(pares) if i > 0 and p.mediana]
        self.figura(f"{chave}_s", prog.mediana, 3)
        self.figura(f"{chave}_user_s", prog.usuario, 3)
        self.figura(f"{chave}_sys_s", prog.sistema, 3)
        for p in pares[1:]:
            self.figura(f"{chave}_{re.sub(r'[^a-z]+', '_', p.nome.split()[0].lower())}_s", p.mediana, 3)
        r = None
        if prog.mediana and outros:
            # The fastest by its median; the ratio, that of each round.
            rapido = pares[min(outros)[1]]
            r = razao(prog, rapido)
            self.figuras.append((f"{chave}_fastest_other", rapido.nome.split()[0]))
        self.figura(f"{chave}_ratio_fastest_other", r, 2)
        self.meta(f"{chave}_ratio_fastest_other", r, lambda v: v <= META_INFLADOR)
        self.resultados[("descompactar", tipo)] = r

    # -- peak memory

    def pico(self, rotulo_linha, argv, verificar=None):
        kib, falha = pico_kib(argv)
        if falha is None and verificar:
            falha = verificar()
        self.memoria.append((rotulo_linha, falha or kib))
        return None if falha else kib

    def memoria_de(self):
        print("pico de memória ", end="", file=sys.stderr, flush=True)
        cif = os.path.join(PASTA, "memoria.cifrado")
        out = self.saida
        arquivos = [(rotulo(self.pequeno), "ascii-pequeno"), (rotulo(self.grande), "ascii")]
        livre = shutil.disk_usage(PASTA).free
        precisa = self.linha * 4 + 256 * MIB   # the line, its cipher (larger), its result
        if livre < precisa:
            falta_linha = (f"sem espaço em disco para a linha de {rotulo(self.linha)}: "
                           f"precisa de {precisa / GIB:.1f} GiB em {PASTA}, há {livre / GIB:.1f} GiB "
                           f"(TMPDIR escolhe outra pasta)")
            print(f"\n{falta_linha}", file=sys.stderr)
        else:
            falta_linha = None
            arquivos.append((f"{rotulo(self.linha)}_line", "linha"))
        picos = {"criptografar": [], "descriptografar": []}
        for nome_tam, nome in arquivos:
            origem = self.texto(nome)
            sufixo = b"\r\n" if nome == "linha" else b""
            for c in (cif, out):
                if os.path.lexists(c):
                    os.unlink(c)
            kc = self.pico(f"criptografar, {nome_tam}",
                           self.base(65001) + ["criptografar", origem, cif])
            print(".", end="", file=sys.stderr, flush=True)
            if kc is None:
                kd = None
                self.memoria.append((f"descriptografar, {nome_tam}", "sem texto cifrado"))
            else:
                kd = self.pico(f"descriptografar, {nome_tam}",
                               self.base(65001) + ["descriptografar", cif, out],
                               lambda: None if iguais(out, origem, sufixo)
                               else "descriptografar não devolveu o original")
            print(".", end="", file=sys.stderr, flush=True)
            self.figura(f"peak_kib_criptografar_{nome_tam}", kc, 0)
            self.figura(f"peak_kib_descriptografar_{nome_tam}", kd, 0)
            picos["criptografar"].append(kc)
            picos["descriptografar"].append(kd)
            if nome == "linha":
                os.unlink(origem)
                del self.arquivos[nome]
        for c in (cif, out):
            if os.path.lexists(c):
                os.unlink(c)
        if falta_linha:
            for comando in picos:
                self.memoria.append((f"{comando}, {rotulo(self.linha)}_line", falta_linha))
                self.figura(f"peak_kib_{comando}_{rotulo(self.linha)}_line", None)
                picos[comando].append(None)

        for nome_tam, nome in ((rotulo(self.pequeno), "ascii-pequeno"), (rotulo(self.grande), "ascii")):
            pasta, _, restaurado = self.compactado(nome)
            if os.path.lexists(restaurado):
                os.unlink(restaurado)
            k = self.pico(f"descompactar, {nome_tam}", self.base(65001) + ["descompactar", pasta],
                          lambda: None if iguais(restaurado, self.texto(nome))
                          else "restaurado difere do original")
            os.unlink(restaurado) if os.path.lexists(restaurado) else None
            self.figura(f"peak_kib_descompactar_{nome_tam}", k, 0)
            print(".", end="", file=sys.stderr, flush=True)
        print(file=sys.stderr)

        piso = pico_piso()
        metodo = ("/usr/bin/time -f %M" if TEMPO else
                  "wait4 from this benchmark: NO FIGURE CAN BE BELOW ITS OWN SIZE, install 'time'")
        self.memoria.append((f"measure floor ('true', {metodo})", piso))
        self.figura("peak_kib_method", "usr_bin_time" if TEMPO else "wait4_from_python")
        self.figura("peak_kib_floor_true", piso, 0)

        espalhamentos = []
        for comando, valores in picos.items():
            esp = max(valores) - min(valores) if None not in valores else None
            self.figura(f"peak_kib_{comando}_spread", esp, 0)
            espalhamentos.append(esp)
        self.resultados["memoria"] = espalhamentos

    # -- measures written beside this file (bench/restauro.py, bench/janela.py)

    def externa(self, medida, titulo, chamar):
        """Runs a measure module's medir and keeps its rows; a module that is
        missing, that raises or that returns something else is reported as
        such, with no row taken as met."""
        print(f"{titulo} ", end="", file=sys.stderr, flush=True)
        linhas, falha = [], None
        try:
            achado = importlib.util.find_spec(medida)
        except (ImportError, ValueError) as e:
            achado, falha = None, f"bench/{medida}.py: {e}"
        if achado is None:
            falha = falha or f"bench/{medida}.py não existe"
        else:
            try:
                modulo = importlib.import_module(medida)
                linhas = chamar(modulo)
                if not isinstance(linhas, list) or not all(isinstance(l, dict) for l in linhas):
                    falha, linhas = f"{medida}.medir não devolveu uma lista de linhas", []
                elif not linhas:
                    falha = f"{medida}.medir não devolveu linha nenhuma"
            except Exception as e:  # a module's fault is a failed measure, not the bench's
                falha = f"{medida}.medir falhou: {type(e).__name__}: {e}"
                linhas = []
        limpas = []
        for l in linhas:
            l = dict(l)
            l.setdefault("nome", "(sem nome)")
            faltam = [c for c in CHAVES_EXTERNAS[medida] if c not in l]
            if faltam and not l.get("falha"):
                l["falha"] = f"linha sem {', '.join(faltam)}"
            for c in CHAVES_EXTERNAS[medida]:
                l.setdefault(c, None)
            if not l["falha"] and any(not isinstance(l[c], (int, float)) for c in ("razao", "meta")):
                l["falha"] = "linha sem razão ou meta numérica"
            limpas.append(l)
        if falha:
            print(f"\n  FALHOU: {falha}", end="", file=sys.stderr)
        print(file=sys.stderr)
        self.externas.append((medida, titulo, limpas, falha))
        for l in limpas:
            chave = f"{medida}_{lesma(l['nome'])}"
            for campo, sufixo in (("tempo", "_s"), ("tempo_ref", "_ref_s"), ("razao", "_ratio"),
                                  ("cpu", "_cpu_s"), ("cpu_ref", "_cpu_ref_s"),
                                  ("razao_cpu", "_cpu_ratio")):
                v = l[campo]
                self.figura(chave + sufixo, None if l["falha"] else (v if isinstance(v, (int, float)) else None),
                            2 if "ratio" in sufixo else 3)
            if isinstance(l.get("threads"), dict) and not l["falha"]:
                for nome_t, seg in sorted(l["threads"].items()):
                    if isinstance(seg, (int, float)):
                        self.figura(f"{chave}_thread_{lesma(str(nome_t))}_cpu_s", seg, 3)

    # -- figures

    def figura(self, nome, valor, casas=2):
        if valor is None:
            texto = "failed"
        elif isinstance(valor, str):
            texto = valor
        else:
            texto = f"{valor:.{casas}f}"
        self.figuras.append((nome, texto))

    def meta(self, nome, valor, cumpre):
        self.figuras.append((f"{nome}_meets_goal", "yes" if valor is not None and cumpre(valor) else "no"))


# Above this 1-minute load average per core, a run is called noisy.
CARGA_RUIDOSA = 0.5


def ocupada(carga):
    return carga[0] > CARGA_RUIDOSA * (os.cpu_count() or 1)


def lesma(texto):
    """texto as a figure's name: ASCII letters, digits and underscores."""
    texto = unicodedata.normalize("NFKD", texto).encode("ascii", "ignore").decode().lower()
    return re.sub(r"[^a-z0-9]+", "_", texto).strip("_") or "x"


def piso_confere(entrada, saida):
    """Whether the practical floor's result begins with its input's bytes
    plus its constant, so that it is seen to have done its one pass."""
    with open(entrada, "rb") as e, open(saida, "rb") as s:
        feito = s.read(4 * KIB)
        esperado = bytes((b + PISO_CONSTANTE) & 0xFF for b in e.read(len(feito)))
    return None if feito == esperado else "o piso prático não somou a constante à entrada"


def construir_piso(pasta):
    """Builds the practical floor into pasta; its path and why it is missing."""
    fonte = os.path.join(AQUI, "piso_pratico.c")
    destino = os.path.join(pasta, "piso_pratico")
    cc = shutil.which("cc") or shutil.which("gcc") or shutil.which("clang")
    if cc is None:
        return destino, "sem compilador de C (cc) para o piso prático"
    r = subprocess.run([cc, "-std=c11", "-O3", "-pthread", "-o", destino, fonte],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if r.returncode != 0:
        erro = r.stdout.decode(errors="replace").strip().splitlines()
        return destino, f"o piso prático não compilou: {erro[0] if erro else r.returncode}"
    return destino, None


def ler_build_type(build):
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            for linha in f:
                if linha.startswith("CMAKE_BUILD_TYPE:"):
                    return linha.split("=", 1)[1].strip() or "(vazio)"
    except OSError:
        return "(sem CMakeCache.txt)"
    return "(não definido)"


def processador():
    try:
        with open("/proc/cpuinfo") as f:
            for linha in f:
                if linha.startswith("model name"):
                    return linha.split(":", 1)[1].strip()
    except OSError:
        pass
    return "(desconhecido)"


def memoria_disponivel():
    try:
        with open("/proc/meminfo") as f:
            for linha in f:
                if linha.startswith("MemAvailable:"):
                    return int(linha.split()[1]) * KIB
    except OSError:
        pass
    return None


def versao(argv):
    try:
        r = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=10)
        return r.stdout.decode(errors="replace").strip().splitlines()[0]
    except (OSError, IndexError, subprocess.TimeoutExpired):
        return "não instalado"


def fonte_da_build(build):
    """The source folder a CMake build was made from."""
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            for linha in f:
                if linha.startswith("CMAKE_HOME_DIRECTORY:"):
                    return linha.split("=", 1)[1].strip()
    except OSError:
        pass
    return build


def commit(raiz=RAIZ):
    try:
        r = subprocess.run(["git", "-C", raiz, "describe", "--always", "--dirty"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        return r.stdout.decode().strip() or "?"
    except OSError:
        return "?"


def cumpre_externa(medida, l):
    if l["falha"] or not isinstance(l["razao"], (int, float)):
        return False
    if l["razao"] > l["meta"]:
        return False
    if medida == "janela":
        return isinstance(l["razao_cpu"], (int, float)) and l["razao_cpu"] <= l["meta"]
    return True


def fmt(valor, casas=3):
    return f"{valor:.{casas}f}" if isinstance(valor, (int, float)) else "-"


def main():
    global PASTA, RODADAS, TEMPO, PISO, PISO_FALTA
    args = argparse.ArgumentParser(
        prog="bench/run",
        description="Measures drelvano-cli beside dd, iconv, cat and other inflaters.")
    args.add_argument("build", nargs="?", default=os.path.join(RAIZ, "build"),
                      help="build folder (default: the repository's build/)")
    args.add_argument("--rodadas", type=int, default=5, metavar="N",
                      help="timed rounds of each measure, after one warm-up (default 5)")
    args.add_argument("--rapido", action="store_true",
                      help="small data (20 MiB texts, 2 MiB file, 64 MiB line), to try the script")
    args.add_argument("--so", metavar="NOME[,NOME...]",
                      help="only the measures whose name holds one of these: criptografar, "
                           "descriptografar, descompactar, ascii, pt, cp1252, memoria, "
                           "restauro, janela")
    args.add_argument("--antes", metavar="DIR",
                      help="a build from before, timed in the same rounds: its results must be "
                           "this build's, byte for byte, and criptografar no slower")
    args.add_argument("--windows", metavar="DIR", default=os.path.join(RAIZ, "build-windows"),
                      help="the Windows build, used when it is there "
                           "(default: the repository's build-windows/)")
    a = args.parse_args()
    if a.rodadas < 1:
        args.error("--rodadas precisa ser ao menos 1")
    RODADAS = a.rodadas
    TEMPO = "/usr/bin/time" if os.access("/usr/bin/time", os.X_OK) else None
    cli = os.path.abspath(os.path.join(a.build, "bin", "drelvano-cli"))
    if not os.access(cli, os.X_OK):
        sys.exit(f"{cli} não existe: compile antes (cmake --build {a.build} --target drelvano-cli)")
    tamanhos = (20 * MIB, 2 * MIB, 64 * MIB) if a.rapido else (200 * MIB, 20 * MIB, 1 * GIB)
    filtros = [s.strip() for s in (a.so or "").split(",") if s.strip()]

    medidas = [(f"{c}_{t}", c, t) for t in TIPOS for c in ("criptografar", "descriptografar")]
    medidas += [(f"descompactar_{t}", "descompactar", t) for t in ("ascii", "pt")]
    medidas += [("memoria", "memoria", None), ("restauro", "restauro", None),
                ("janela", "janela", None)]
    medidas = [m for m in medidas
               if not filtros or any(f == m[0] or f in m[0].split("_") for f in filtros)]
    if not medidas:
        args.error(f"--so {a.so}: nenhuma medida tem esse nome")
    cli_antes = None
    if a.antes:
        cli_antes = os.path.abspath(os.path.join(a.antes, "bin", "drelvano-cli"))
        if not os.access(cli_antes, os.X_OK):
            sys.exit(f"{cli_antes} não existe: compile a build de antes")
    windows = os.path.abspath(a.windows) if os.path.isdir(a.windows) else None
    cli_windows = None
    if windows:
        exe = os.path.join(windows, "bin", "drelvano-cli.exe")
        cli_windows = exe if os.path.isfile(exe) else None

    tipo_build = ler_build_type(a.build)
    carga_inicio = os.getloadavg()
    if ocupada(carga_inicio):
        print(f"aviso: a máquina está ocupada (carga {carga_inicio[0]:.2f} em {os.cpu_count()} "
              f"núcleos): os tempos vão variar", file=sys.stderr)
    maquina = [
        ("build", f"{os.path.abspath(a.build)}, CMAKE_BUILD_TYPE {tipo_build}"),
        ("commit", commit()),
        ("drelvano-cli", versao([cli, "--version"])),
        ("build before", f"{cli_antes}, commit {commit(fonte_da_build(os.path.abspath(a.antes)))}"
                         if cli_antes else "none (--antes)"),
        ("processor", processador()),
        ("cores", str(os.cpu_count())),
        ("kernel", f"{os.uname().sysname} {os.uname().release} {os.uname().machine}"),
        ("memory available", f"{(memoria_disponivel() or 0) / GIB:.1f} GiB"),
        ("load average", " ".join(f"{x:.2f}" for x in carga_inicio) + " (1, 5, 15 min)"),
        ("windows build", windows or f"none ({os.path.abspath(a.windows)} is not there)"),
        ("cc", versao([shutil.which("cc") or "cc", "--version"]) + " (the practical floor)"),
        ("dd", versao(["dd", "--version"])),
        ("cat", versao(["cat", "--version"])),
        ("iconv", versao(["iconv", "--version"])),
        ("zlib-flate", versao(["qpdf", "--version"]) + " (qpdf)"),
        ("pigz", versao(["pigz", "--version"])),
        ("python zlib", f"Python {sys.version.split()[0]}, zlib {zlib.ZLIB_RUNTIME_VERSION}"),
        ("rounds", f"{RODADAS} after one warm-up; a row's ratio is the median of its "
                   f"rounds' own ratios" + (" (--rapido: small data)" if a.rapido else "")),
    ]
    print("Drelvano benchmark")
    for nome, valor in maquina:
        print(f"  {nome:17} {valor}")
    if tipo_build not in ("Release", "RelWithDebInfo"):
        aviso = (f"!!! The build type is {tipo_build}, not Release or RelWithDebInfo: "
                 f"these figures say nothing about the program's speed. !!!")
        print("\n" + "!" * len(aviso) + "\n" + aviso + "\n" + "!" * len(aviso) + "\n")
        print(aviso, file=sys.stderr)
    sys.stdout.flush()

    PASTA = tempfile.mkdtemp(prefix="drelvano-bench-")
    try:
        # The texts, their ciphers and results, the streams and the line.
        grande, pequeno, linha = tamanhos
        precisa = 10 * grande + 4 * pequeno + 256 * MIB
        livre = shutil.disk_usage(PASTA).free
        if livre < precisa:
            sys.exit(f"sem espaço em disco: o benchmark precisa de {precisa / GIB:.1f} GiB "
                     f"em {PASTA} e há {livre / GIB:.1f} GiB livres (TMPDIR escolhe outra pasta)")
        if any(m[1] == "memoria" for m in medidas):
            disponivel = memoria_disponivel()
            if disponivel is not None and disponivel < 8 * linha:
                print(f"aviso: {disponivel / GIB:.1f} GiB de memória livre; um programa cuja memória "
                      f"cresce com a linha pode ficar sem ela na linha de {rotulo(linha)}",
                      file=sys.stderr)

        if any(m[1] in ("criptografar", "descriptografar") for m in medidas):
            PISO, PISO_FALTA = construir_piso(PASTA)
            if PISO_FALTA:
                print(f"aviso: {PISO_FALTA}", file=sys.stderr)

        b = Bancada(cli, tamanhos, cli_antes)
        for _, comando, tipo in medidas:
            if comando == "descompactar":
                b.descompactar(tipo)
            elif comando == "memoria":
                b.memoria_de()
            elif comando == "restauro":
                pasta = os.path.join(PASTA, "restauro")
                os.makedirs(pasta, exist_ok=True)
                b.externa("restauro", "restauro de entradas pequenas",
                          lambda m: m.medir(cli, pasta, RODADAS, cli_windows=cli_windows,
                                            rapido=a.rapido))
                shutil.rmtree(pasta, ignore_errors=True)
            elif comando == "janela":
                b.externa("janela", "início da janela até o primeiro quadro",
                          # A quick run starts it fewer times: some seconds.
                          lambda m: m.medir(os.path.abspath(a.build), construcao_windows=windows,
                                            inicios=5 if a.rapido else 15))
            else:
                b.cifra(comando, tipo)
        relatorio(b, maquina, tipo_build, carga_inicio, a.rapido)
    finally:
        shutil.rmtree(PASTA, ignore_errors=True)


def nota_de(p, pares):
    """What a peer's line says of drelvano-cli: the medians of the rounds' own
    ratios, wall and CPU."""
    prog = pares[0]
    if p is prog or not prog.mediana:
        return ""

    def x(v):
        return "-" if v is None else f"{v:.2f}x"

    def faixa(cpu):
        lista = razoes(prog, p, cpu)
        return f" [{min(lista):.2f}-{max(lista):.2f}]" if len(lista) > 1 else ""

    if p.nome.startswith("practical floor"):
        return (f"{x(razao(prog, p))}{faixa(False)} its time, {x(razao(prog, p, cpu=True))}"
                f"{faixa(True)} its CPU (ratio to the practical floor; the rounds' range)")
    if p.nome.startswith("drelvano-cli before"):
        return f"{x(razao(prog, p))} its time, {x(razao(prog, p, cpu=True))} its CPU (ratio to the build before)"
    if p.nome.startswith("dd: read"):
        return "with the next, reading and writing alone"
    if p.nome.startswith("dd: write"):
        ler = pares[pares.index(p) - 1]
        return f"{x(razao(prog, [ler, p]))} the two (ratio to the I/O floor)"
    if p.nome.startswith("dd"):
        return f"{x(razao(prog, p))} its time, {x(razao(prog, p, cpu=True))} its CPU (ratio to dd)"
    if p.nome.startswith("iconv"):
        return f"{x(razao(p, prog))} as fast (speed-up over iconv)"
    if p.nome.startswith("cat"):
        return f"{x(razao(prog, p))} its time (no floor: may copy without reading)"
    return f"{x(razao(prog, p))} its time"


def relatorio(b, maquina, tipo_build, carga_inicio, rapido):
    if b.tabela:
        print(f"\n{'measure / command':36} {'median s':>9} {'min':>7} {'max':>7} {'MiB/s':>6} "
              f"{'user s':>7} {'sys s':>7}  drelvano-cli")
    for titulo, mib, pares in b.tabela:
        print(titulo)
        for p in pares:
            if p.falha:
                print(f"  {p.nome:34} FAILED: {p.falha}")
                continue
            t = p.mediana
            print(f"  {p.nome:34} {t:9.3f} {min(p.tempos):7.3f} {max(p.tempos):7.3f} "
                  f"{mib / t if t else 0:6.0f} {p.usuario:7.3f} {p.sistema:7.3f}  {nota_de(p, pares)}")

    for medida, titulo, linhas, falha in b.externas:
        print(f"\n{titulo:36} {'s':>9} {'ref s':>9} {'ratio':>6} {'CPU s':>8} {'ref CPU':>8} "
              f"{'ratio':>6} {'goal':>5}  met")
        if falha:
            print(f"  FAILED: {falha}")
        for l in linhas:
            if l["falha"]:
                print(f"  {l['nome']:34} FAILED: {l['falha']}")
                continue
            print(f"  {l['nome']:34} {fmt(l['tempo']):>9} {fmt(l['tempo_ref']):>9} "
                  f"{fmt(l['razao'], 2):>6} {fmt(l['cpu']):>8} {fmt(l['cpu_ref']):>8} "
                  f"{fmt(l['razao_cpu'], 2):>6} {l['meta']:5g}  {'yes' if cumpre_externa(medida, l) else 'no'}")
            if isinstance(l.get("threads"), dict) and l["threads"]:
                fios = ", ".join(f"{n} {fmt(v)} s" for n, v in sorted(l["threads"].items(),
                                                                     key=lambda kv: -(kv[1] or 0)))
                print(f"    CPU per thread: {fios}")

    if b.memoria:
        print(f"\n{'peak resident memory, one process':58} {'KiB':>9}")
        for linha, valor in b.memoria:
            if isinstance(valor, int):
                print(f"  {linha:56} {valor:9d}")
            else:
                print(f"  {linha:56} FAILED: {valor}")

    # The rows of the table: the worst figure of each row.
    r = b.resultados
    linhas_meta = []

    def pior(chaves, indice, maior_pior):
        presentes = [r[k] for k in chaves if k in r]
        if not presentes:
            return "not_measured"
        valores = [v[indice] for v in presentes]
        if None in valores or len(presentes) < len(chaves):
            return None if None in valores else "partial"
        return max(valores) if maior_pior else min(valores)

    cmds = ("criptografar", "descriptografar")
    for tipo, descricao in (("ascii", "ASCII lines"), ("pt", "Portuguese UTF-8"), ("cp1252", "code page 1252")):
        linhas_meta.append((f"goal_{tipo}_ratio_dd", f"both ciphers, {descricao}, ratio to dd",
                            pior([(c, tipo) for c in cmds], 0, True), META_DD[tipo], True))
    linhas_meta.append(("goal_speedup_iconv", "either cipher, speed-up over iconv (lowest)",
                        pior([(c, t) for c in cmds for t in TIPOS], 1, False), META_ICONV, False))
    dz = [r[("descompactar", t)] for t in ("ascii", "pt") if ("descompactar", t) in r]
    v = "not_measured" if not dz else (None if None in dz else ("partial" if len(dz) < 2 else max(dz)))
    linhas_meta.append(("goal_descompactar_ratio_fastest_other",
                        "descompactar, ratio to the fastest other inflater", v, META_INFLADOR, True))
    for comando, indice, medida in (("descriptografar", 2, "wall"), ("descriptografar", 3, "CPU")):
        meta = META_PISO[comando][0 if medida == "wall" else 1]
        sufixo = "" if medida == "wall" else "_cpu"
        linhas_meta.append((f"goal_{comando}{sufixo}_ratio_practical_floor",
                            f"{comando}, to the practical floor, {medida}",
                            pior([(comando, t) for t in TIPOS], indice, True), meta, True))
    if b.cli_antes:
        linhas_meta.append(("goal_criptografar_ratio_before",
                            "criptografar, to the build before (--antes), wall",
                            pior([("criptografar", t) for t in TIPOS], 4, True), META_ANTES, True))
    esp = r.get("memoria")
    v = "not_measured" if esp is None else (None if None in esp else max(esp))
    linhas_meta.append(("goal_peak_kib_spread",
                        "peak memory spread, files and the line (KiB)", v, META_MEMORIA_KIB, True))
    for medida, titulo, linhas, falha in b.externas:
        nome_curto = {"restauro": "restore", "janela": "window start"}[medida]
        if falha and not linhas:
            linhas_meta.append((f"goal_{medida}", f"{nome_curto}, every row (see above)",
                                "missing" if "não existe" in falha else None,
                                META_EXTERNA[medida], True))
        for l in linhas:
            chave = f"goal_{medida}_{lesma(l['nome'])}"
            meta = l["meta"] if isinstance(l["meta"], (int, float)) else META_EXTERNA[medida]
            ok = not l["falha"]
            rotulo_l = l["nome"] if nome_curto in l["nome"].lower() else f"{nome_curto}, {l['nome']}"
            linhas_meta.append((f"{chave}_ratio", f"{rotulo_l}, ratio"[:52],
                                l["razao"] if ok else None, meta, True))
            if medida == "janela":
                linhas_meta.append((f"{chave}_cpu_ratio", f"{rotulo_l}, CPU ratio"[:52],
                                    l["razao_cpu"] if ok else None, meta, True))

    print(f"\n{'figures to reach':54} {'figure':>12} {'goal':>9}  met")
    cumpridas = medidas_feitas = 0
    for nome, descricao, valor, meta, maior_pior in linhas_meta:
        sinal = "<=" if maior_pior else ">="
        if isinstance(valor, (int, float)):
            cumpre = valor <= meta if maior_pior else valor >= meta
            texto = f"{valor:.0f}" if nome == "goal_peak_kib_spread" else f"{valor:.2f}"
        else:
            cumpre = False
            texto = "failed" if valor is None else valor
        if texto != "not_measured":
            medidas_feitas += 1
            cumpridas += cumpre
        cumpre_texto = "not_measured" if texto == "not_measured" else ("yes" if cumpre else "no")
        print(f"  {descricao:52} {texto:>12} {sinal}{meta:>7g}  {cumpre_texto}")
        b.figuras.append((nome, texto))
        b.figuras.append((f"{nome}_meets_goal", cumpre_texto))
    b.figuras.append(("goals_met", f"{cumpridas}/{medidas_feitas}"))

    carga_fim = os.getloadavg()
    nucleos = os.cpu_count() or 1
    print(f"\nmachine load: 1-min load average {carga_inicio[0]:.2f} at the start, "
          f"{carga_fim[0]:.2f} at the end, {nucleos} cores "
          f"({carga_inicio[0] / nucleos:.2f} and {carga_fim[0] / nucleos:.2f} per core)")
    if ocupada(carga_inicio) or ocupada(carga_fim):
        aviso = (f"!!! the machine was busy (above {CARGA_RUIDOSA:g} per core at "
                 f"{'both ends' if ocupada(carga_inicio) and ocupada(carga_fim) else ('the start' if ocupada(carga_inicio) else 'the end')}"
                 f"): a noisy run, its figures swing !!!")
        print(aviso)
        print(aviso, file=sys.stderr)
    liberado = tipo_build in ("Release", "RelWithDebInfo")
    if not liberado:
        print(f"\n!!! build type {tipo_build}: not a release build, these figures do not count !!!")
    print("\nfigures")
    fixas = [
        ("build_type", tipo_build),
        ("build_type_is_release", "yes" if liberado else "no"),
        ("commit", dict(maquina)["commit"]),
        ("cpu", dict(maquina)["processor"]),
        ("cores", dict(maquina)["cores"]),
        ("kernel", os.uname().release),
        ("mode", "rapido" if rapido else "full"),
        ("rounds", str(RODADAS)),
        ("load_avg_1min_start", f"{carga_inicio[0]:.2f}"),
        ("load_avg_1min_end", f"{carga_fim[0]:.2f}"),
        ("load_busy", "yes" if ocupada(carga_inicio) or ocupada(carga_fim) else "no"),
    ]
    for nome, valor in fixas + b.figuras:
        print(f"{nome}: {valor}")


if __name__ == "__main__":
    main()
