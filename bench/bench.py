"""Benchmark of drelvano-cli: times each command side by side with the floor
of the same work on this machine, and the peak memory on a small and a large
input. Makes its own deterministic data in a temporary folder."""

import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zlib

MIB = 1024 * 1024
GRANDE = 200 * MIB
PEQUENO = 20 * MIB
RODADAS = 3

PALAVRAS_PT = (
    "ação coração informação não são então também órgão pão mão irmã "
    "lição razão opção atenção função nação estação avô avó café você "
    "português relatório auditoria município prefeitura saúde educação "
    "orçamento exercício receita despesa crédito débito número código "
    "após até já só há é à às três mês país régua cláusula índice útil"
).split()


def texto_ascii(caminho, tamanho, semente):
    rng = random.Random(semente)
    alfabeto = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:-"
    linhas = [
        "".join(rng.choices(alfabeto, k=rng.randint(0, 200))).encode("ascii") + b"\r\n"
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


def escrever_linhas(caminho, tamanho, linhas, rng):
    escrito = 0
    with open(caminho, "wb") as f:
        while escrito < tamanho:
            bloco = b"".join(rng.choices(linhas, k=4096))
            f.write(bloco)
            escrito += len(bloco)


def compactar(origem, destino):
    c = zlib.compressobj(6, zlib.DEFLATED, 15)
    with open(origem, "rb") as e, open(destino, "wb") as s:
        while True:
            pedaco = e.read(4 * MIB)
            if not pedaco:
                break
            s.write(c.compress(pedaco))
        s.write(c.flush())


def rodar(comando, entrada=None, saida=None):
    """Runs once; returns (seconds, peak resident KiB)."""
    tempo = os.path.exists("/usr/bin/time")
    prefixo = ["/usr/bin/time", "-f", "%M", "-o", MEMORIA] if tempo else []
    ent = open(entrada, "rb") if entrada else subprocess.DEVNULL
    sai = open(saida, "wb") if saida else subprocess.DEVNULL
    try:
        inicio = time.perf_counter()
        r = subprocess.run(prefixo + comando, stdin=ent, stdout=sai, stderr=subprocess.PIPE)
        segundos = time.perf_counter() - inicio
    finally:
        if entrada:
            ent.close()
        if saida:
            sai.close()
    if r.returncode != 0:
        sys.exit(f"falhou ({r.returncode}): {' '.join(comando)}\n{r.stderr.decode(errors='replace')}")
    if tempo:
        with open(MEMORIA) as m:
            kib = int(m.read().strip().splitlines()[-1])
    else:
        import resource
        kib = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    return segundos, kib


def mediana(comando, **kw):
    return statistics.median(rodar(comando, **kw)[0] for _ in range(RODADAS))


def inflador_externo(stream, saida):
    """The fastest other inflater found: name and command."""
    candidatos = []
    if shutil.which("zlib-flate"):
        candidatos.append(("zlib-flate", ["zlib-flate", "-uncompress"]))
    if shutil.which("pigz"):
        candidatos.append(("pigz", ["pigz", "-dz", "-c"]))
    candidatos.append((
        "python-zlib",
        [sys.executable, "-c",
         "import sys,zlib\nd=zlib.decompressobj()\nr=sys.stdin.buffer\nw=sys.stdout.buffer\n"
         "while True:\n b=r.read(1<<16)\n if not b: break\n w.write(d.decompress(b))\n"
         "w.write(d.flush())"]))
    tempos = [(nome, mediana(cmd, entrada=stream, saida=saida)) for nome, cmd in candidatos]
    return tempos, min(tempos, key=lambda t: t[1])


def main():
    global MEMORIA
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    cli = os.path.abspath(os.path.join(build, "bin", "drelvano-cli"))
    if not os.access(cli, os.X_OK):
        sys.exit(f"{cli} não existe: compile antes (cmake --build {build})")

    pasta = tempfile.mkdtemp(prefix="drelvano-bench-")
    MEMORIA = os.path.join(pasta, "memoria")
    try:
        ini = os.path.join(pasta, "bench.ini")
        with open(ini, "w") as f:
            f.write("[General]\nChaveArquivo=4062950731840627\n"
                    "ChaveAuditoria=8102733591026380\nPaginaDeCodigo=65001\n")
        base = [cli, "--configuracao", ini]

        print("gerando dados...", file=sys.stderr)
        entradas = {}
        for nome, gerar, tamanho, semente in (
            ("ascii-200", texto_ascii, GRANDE, 1), ("pt-200", texto_portugues, GRANDE, 2),
            ("ascii-20", texto_ascii, PEQUENO, 3),
        ):
            entradas[nome] = os.path.join(pasta, nome + ".txt")
            gerar(entradas[nome], tamanho, semente)
        zpasta = {}
        for nome in ("ascii-200", "ascii-20"):
            zpasta[nome] = os.path.join(pasta, "z-" + nome)
            os.mkdir(zpasta[nome])
            compactar(entradas[nome], os.path.join(zpasta[nome], "dados.COMPACTADO1"))

        saida = os.path.join(pasta, "saida")
        cifrado = os.path.join(pasta, "cifrado")
        linhas = []
        figuras = []

        print("medindo...", file=sys.stderr)
        for nome in ("ascii-200", "pt-200"):
            arq = entradas[nome]
            t_cat = mediana(["cat", arq], saida=saida)
            t_cri = mediana(base + ["criptografar", arq, cifrado])
            t_des = mediana(base + ["descriptografar", cifrado, saida])
            linhas += [(f"cat {nome}", t_cat, ""),
                       (f"criptografar {nome}", t_cri, f"{t_cri / t_cat:.2f}x cat"),
                       (f"descriptografar {nome}", t_des, f"{t_des / t_cat:.2f}x cat")]
            figuras += [(f"criptografar_{nome}_vs_cat", f"{t_cri / t_cat:.2f}"),
                        (f"descriptografar_{nome}_vs_cat", f"{t_des / t_cat:.2f}")]
            mb = os.path.getsize(arq) / MIB
            figuras += [(f"criptografar_{nome}_MiB_s", f"{mb / t_cri:.0f}")]

        stream = os.path.join(zpasta["ascii-200"], "dados.COMPACTADO1")
        t_dz = mediana(base + ["descompactar", zpasta["ascii-200"]])
        tempos, (outro, t_outro) = inflador_externo(stream, saida)
        linhas += [(f"{nome} ascii-200", t, "") for nome, t in tempos]
        linhas.append(("descompactar ascii-200", t_dz, f"{t_dz / t_outro:.2f}x {outro}"))
        figuras.append((f"descompactar_vs_{outro}", f"{t_dz / t_outro:.2f}"))

        for tam in ("20", "200"):
            arq = entradas[f"ascii-{tam}"]
            _, m_cri = rodar(base + ["criptografar", arq, cifrado])
            _, m_des = rodar(base + ["descriptografar", cifrado, saida])
            _, m_dz = rodar(base + ["descompactar", zpasta[f"ascii-{tam}"]])
            for cmd, kib in (("criptografar", m_cri), ("descriptografar", m_des),
                             ("descompactar", m_dz)):
                figuras.append((f"memoria_{cmd}_{tam}MiB_KiB", str(kib)))

        print(f"\n{'medida':32} {'mediana (s)':>12}  razão")
        for nome, t, razao in linhas:
            print(f"{nome:32} {t:12.3f}  {razao}")
        print()
        for nome, valor in figuras:
            print(f"{nome}: {valor}")
    finally:
        shutil.rmtree(pasta, ignore_errors=True)


if __name__ == "__main__":
    main()
