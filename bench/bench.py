"""Benchmark of drelvano-cli against the floors and peers of the same work,
measured in the same run on the same files:

- dd bs=64K: reading and writing the file and nothing else, the floor;
- the iconv round trip through UTF-16: a peer bound by the C library's
  converter;
- cat to a file: shown only, the kernel may copy without reading, so it is no
  floor for a program that must look at every byte;
- for decompression zlib-flate, pigz and Python's zlib.

Every measure runs one warm-up of each command, then N rounds of all of them in
turn, and reports the medians of the wall time. Peak memory is that of the one
process, as /usr/bin/time reports it, never the children's accumulated
maximum. The data is made here, deterministic, in a temporary folder that is
removed at the end."""

import argparse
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
import zlib

KIB = 1024
MIB = 1024 * KIB
GIB = 1024 * MIB

# Every signal a child can have at its default.
SINAIS = signal.valid_signals() - {signal.SIGKILL, signal.SIGSTOP}
RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Goals of the figures, as the issue states them.
META_DD = {"ascii": 3.0, "pt": 4.0, "cp1252": 3.0}
META_ICONV = 4.0
META_INFLADOR = 1.10
META_MEMORIA_KIB = 1024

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
    def __init__(self, segundos, kib, falha):
        self.segundos = segundos
        self.kib = kib          # peak resident KiB of each stage
        self.falha = falha      # None, or why it failed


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
    time until every stage ended and each stage's own peak memory."""
    pids = []
    kib = []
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
    return Execucao(segundos, kib, falha)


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
        self.tempos = []
        self.falha = None

    def rodar(self, limpar, aquecimento):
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
        if falha is None and aquecimento and self.verificar:
            falha = self.verificar()
        if falha:
            self.falha = falha
            print(f"\n  {self.nome}: FALHOU: {falha}", file=sys.stderr)
        elif not aquecimento:
            self.tempos.append(e.segundos)
        print(".", end="", file=sys.stderr, flush=True)

    @property
    def mediana(self):
        return statistics.median(self.tempos) if self.tempos and not self.falha else None


def medir(titulo, pares, limpar):
    """A warm-up of each, then the rounds, in turn, starting one further along
    each round so that no command always follows the same one."""
    print(f"{titulo} ", end="", file=sys.stderr, flush=True)
    vivos = [p for p in pares if not p.falta]
    for p in pares:
        if p.falta:
            p.falha = p.falta
    for p in vivos:
        p.rodar(limpar, True)
    for r in range(RODADAS):
        k = r % len(vivos)
        for p in vivos[k:] + vivos[:k]:
            if not p.falha:
                p.rodar(limpar, False)
    for c in limpar:
        if os.path.lexists(c):
            os.unlink(c)
    print(file=sys.stderr)


# ---------------------------------------------------------------- the bench

class Bancada:
    def __init__(self, cli, tamanhos):
        self.cli = cli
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

        pares = [
            Par("drelvano-cli", [self.base(pagina) + [comando, entrada, out]],
                resultado=out, tamanho=os.path.getsize(esperado), verificar=verificar),
            Par("dd bs=64K", [["dd", "bs=64K", f"if={entrada}", f"of={out}"]],
                resultado=out, tamanho=tam),
            Par("iconv round trip", [["iconv", "-f", codigo, "-t", "UTF-16LE"],
                                     ["iconv", "-f", "UTF-16LE", "-t", codigo]],
                entrada=entrada, saida=out, resultado=out, tamanho=tam),
            Par("cat (no floor)", [["cat", entrada]], saida=out, resultado=out, tamanho=tam),
            # The input and output parts of the work apart, to tell how much
            # of a command's time its input and output sizes alone take: a
            # result larger than its input (two-byte UTF-8 from ASCII) costs
            # more to write than dd's copy of the input does.
            Par("dd: read the input only", [["dd", "bs=64K", f"if={entrada}", "of=/dev/null"]]),
            Par("dd: write the result size",
                [["dd", "bs=64K", "if=/dev/zero", f"of={out}", "iflag=count_bytes",
                  f"count={os.path.getsize(esperado)}"]],
                resultado=out, tamanho=os.path.getsize(esperado)),
        ]
        medir(titulo, pares, [out])
        self.tabela.append((titulo, tam / MIB, pares))
        prog, dd, ic, cat, ler, escrever = (p.mediana for p in pares)
        self.figura(f"{chave}_s", prog, 3)
        self.figura(f"{chave}_MiB_s", prog and os.path.getsize(entrada) / MIB / prog, 0)
        self.figura(f"{chave}_dd_s", dd, 3)
        self.figura(f"{chave}_iconv_s", ic, 3)
        self.figura(f"{chave}_cat_s", cat, 3)
        razao_dd = prog / dd if prog and dd else None
        ganho = ic / prog if prog and ic else None
        self.figura(f"{chave}_ratio_dd", razao_dd, 2)
        self.meta(f"{chave}_ratio_dd", razao_dd, lambda v: v <= META_DD[tipo])
        self.figura(f"{comando}_{tipo}_speedup_iconv", ganho, 2)
        self.meta(f"{comando}_{tipo}_speedup_iconv", ganho, lambda v: v >= META_ICONV)
        self.figura(f"{chave}_ratio_cat_no_floor", prog / cat if prog and cat else None, 2)
        es = ler + escrever if ler and escrever else None
        self.figura(f"{chave}_io_floor_s", es, 3)
        self.figura(f"{chave}_ratio_io_floor", prog / es if prog and es else None, 2)
        self.resultados[(comando, tipo)] = (razao_dd, ganho)

    def falhar_cifra(self, comando, tipo, chave, titulo, falha):
        print(f"{titulo}: FALHOU: {falha}", file=sys.stderr)
        p = Par("drelvano-cli", [])
        p.falha = falha
        self.tabela.append((titulo, 0, [p]))
        for sufixo in ("_s", "_ratio_dd"):
            self.figura(chave + sufixo, None)
        self.meta(f"{chave}_ratio_dd", None, None)
        self.figura(f"{comando}_{tipo}_speedup_iconv", None)
        self.meta(f"{comando}_{tipo}_speedup_iconv", None, None)
        self.resultados[(comando, tipo)] = (None, None)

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
        prog = pares[0].mediana
        outros = [(p.mediana, p.nome) for p in pares[1:] if p.mediana]
        self.figura(f"{chave}_s", prog, 3)
        for p in pares[1:]:
            self.figura(f"{chave}_{re.sub(r'[^a-z]+', '_', p.nome.split()[0].lower())}_s", p.mediana, 3)
        razao = None
        if prog and outros:
            t, nome = min(outros)
            razao = prog / t
            self.figuras.append((f"{chave}_fastest_other", nome.split()[0]))
        self.figura(f"{chave}_ratio_fastest_other", razao, 2)
        self.meta(f"{chave}_ratio_fastest_other", razao, lambda v: v <= META_INFLADOR)
        self.resultados[("descompactar", tipo)] = razao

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


def commit():
    try:
        r = subprocess.run(["git", "-C", RAIZ, "describe", "--always", "--dirty"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        return r.stdout.decode().strip() or "?"
    except OSError:
        return "?"


def fmt(valor, casas=3):
    return "-" if valor is None else f"{valor:.{casas}f}"


def main():
    global PASTA, RODADAS, TEMPO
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
                           "descriptografar, descompactar, ascii, pt, cp1252, memoria")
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
    medidas += [("memoria", "memoria", None)]
    medidas = [m for m in medidas
               if not filtros or any(f == m[0] or f in m[0].split("_") for f in filtros)]
    if not medidas:
        args.error(f"--so {a.so}: nenhuma medida tem esse nome")

    tipo_build = ler_build_type(a.build)
    carga_inicio = os.getloadavg()
    maquina = [
        ("build", f"{os.path.abspath(a.build)}, CMAKE_BUILD_TYPE {tipo_build}"),
        ("commit", commit()),
        ("drelvano-cli", versao([cli, "--version"])),
        ("processor", processador()),
        ("cores", str(os.cpu_count())),
        ("kernel", f"{os.uname().sysname} {os.uname().release} {os.uname().machine}"),
        ("memory available", f"{(memoria_disponivel() or 0) / GIB:.1f} GiB"),
        ("load average", " ".join(f"{x:.2f}" for x in carga_inicio)),
        ("dd", versao(["dd", "--version"])),
        ("cat", versao(["cat", "--version"])),
        ("iconv", versao(["iconv", "--version"])),
        ("zlib-flate", versao(["qpdf", "--version"]) + " (qpdf)"),
        ("pigz", versao(["pigz", "--version"])),
        ("python zlib", f"Python {sys.version.split()[0]}, zlib {zlib.ZLIB_RUNTIME_VERSION}"),
        ("rounds", f"{RODADAS} after one warm-up, medians of wall time"
                   + (" (--rapido: small data)" if a.rapido else "")),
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

        b = Bancada(cli, tamanhos)
        for _, comando, tipo in medidas:
            if comando == "descompactar":
                b.descompactar(tipo)
            elif comando == "memoria":
                b.memoria_de()
            else:
                b.cifra(comando, tipo)
        relatorio(b, maquina, tipo_build, carga_inicio, a.rapido)
    finally:
        shutil.rmtree(PASTA, ignore_errors=True)


def relatorio(b, maquina, tipo_build, carga_inicio, rapido):
    print(f"\n{'measure / command':36} {'median s':>9} {'min':>7} {'max':>7} {'MiB/s':>6}  drelvano-cli")
    for titulo, mib, pares in b.tabela:
        print(titulo)
        prog = pares[0].mediana
        for p in pares:
            if p.falha:
                print(f"  {p.nome:34} FAILED: {p.falha}")
                continue
            t = p.mediana
            nota = ""
            if p is not pares[0] and prog:
                if p.nome.startswith("dd: read"):
                    nota = "with the next, reading and writing alone"
                elif p.nome.startswith("dd: write"):
                    es = pares[pares.index(p) - 1].mediana
                    nota = f"{prog / (t + es):.2f}x the two (ratio to the I/O floor)" if es else ""
                elif p.nome.startswith("dd"):
                    nota = f"{prog / t:.2f}x its time (ratio to dd)"
                elif p.nome.startswith("iconv"):
                    nota = f"{t / prog:.2f}x as fast (speed-up over iconv)"
                elif p.nome.startswith("cat"):
                    nota = f"{prog / t:.2f}x its time (no floor: may copy without reading)"
                else:
                    nota = f"{prog / t:.2f}x its time"
            print(f"  {p.nome:34} {t:9.3f} {min(p.tempos):7.3f} {max(p.tempos):7.3f} {mib / t:6.0f}  {nota}")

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
    esp = r.get("memoria")
    v = "not_measured" if esp is None else (None if None in esp else max(esp))
    linhas_meta.append(("goal_peak_kib_spread",
                        "peak memory spread, files and the line (KiB)", v, META_MEMORIA_KIB, True))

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
    ]
    for nome, valor in fixas + b.figuras:
        print(f"{nome}: {valor}")


if __name__ == "__main__":
    main()
