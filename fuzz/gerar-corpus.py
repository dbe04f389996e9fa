#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/.

The seeds are small and made from nothing but this script, so they can be
written again at any time; run it after changing one and commit the result.
"""

import pathlib
import shutil
import struct
import zlib

RAIZ = pathlib.Path(__file__).resolve().parent / "corpus"


def deflate(dados, nivel=6, bits=15, dicionario=None):
    c = zlib.compressobj(nivel, zlib.DEFLATED, bits, zdict=dicionario) if dicionario else \
        zlib.compressobj(nivel, zlib.DEFLATED, bits)
    return c.compress(dados) + c.flush()


def texto(tamanho, semente=1):
    letras = b"abcdefghij ABC\r\n\0\xff\xe1\x80"
    x, r = semente, bytearray()
    for _ in range(tamanho):
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        r.append(letras[x % len(letras)])
    return bytes(r)


def descompactacao():
    cinco_mil = texto(5000, 3)
    repetido = deflate(b"x" * 100000)
    danificado = zlib.compressobj(6, zlib.DEFLATED, 15)
    danificado = danificado.compress(texto(2048, 2)) + danificado.flush(zlib.Z_FULL_FLUSH) + b"\x07\0\0\0\0"
    return {
        "vazio": b"",
        "texto": deflate("Olá, mundo\r\n".encode()),
        "nada": deflate(b""),
        "armazenado": deflate(texto(3000, 4), nivel=0),
        "rapido": deflate(texto(3000, 5), nivel=1),
        "janela_pequena": deflate(texto(3000, 6), bits=9),
        "repetido": repetido,
        "onze_bytes": b"\x78\x9c\xab\xa8\x18\x05\xa3\x60\x14\x8c\x82",
        "repetido_sem_adler32": repetido[:-4],
        "cortado_no_meio": deflate(cinco_mil)[:1500],
        "adler32_errado": deflate(cinco_mil)[:-1] + bytes([deflate(cinco_mil)[-1] ^ 0xFF]),
        "pedacos_inteiros_e_adler32_errado": deflate(cinco_mil[:4096])[:-1] + b"\0",
        "danificado": danificado,
        "dicionario": deflate(b"com dicionario", dicionario=b"dicionario"),
        "gzip": deflate(b"em gzip", bits=31),
        "cru": deflate(b"cru", bits=-15),
        "lixo_depois": deflate(b"primeiro") + b"lixo",
        "dois_fluxos": deflate(b"primeiro") + deflate(b"segundo"),
        "so_um_byte": b"\x78",
        "cabecalho": b"\x78\x9c",
    }


def auditoria():
    textos = [
        "00012345", "12345678", "99999999", "00000005", "-0001234", "+1000000", "   12345",
        "12345   ", "\t1234567", "$00000FF", "0X0000ff", "x1f", "X1F", "0x", "$", "-", "+-1",
        "$FFFFFFF", "-$FFFFFF", "12AB5678", "- 123456", "123\x004567", "2147483647",
        "2147483648", "-2147483648", "-2147483649", "$7FFFFFFF", "-$80000000", "$80000000",
        "00000000000000000000001", "        ", "",
    ]
    semente = {f"texto_{i:02d}": t.encode("latin-1") for i, t in enumerate(textos)}
    # In pairs of bytes: digits of other scripts, and blanks above U+0020.
    semente["fullwidth"] = "１２３４５６７８".encode("utf-16-le")
    semente["arabe"] = "0000\u0660123".encode("utf-16-le")
    semente["oito_unidades"] = " \u00a012\u3000456".encode("utf-16-le")
    # The first eight bytes are also an amount in ten-thousandths.
    for nome, n in [("maximo", 2**63 - 1), ("minimo", -2**63), ("meio", 50), ("menos_meio", -50),
                    ("quase_zero", -49), ("arredonda", 999950)]:
        semente["valor_" + nome] = struct.pack("<q", n) + b",\0.\0"
    return semente


def linhas():
    conteudos = {
        "mistura": b"ab\r\ncd\nef\rgh\r\n\r\n",
        "ctrl_z": b"ab\x1acd\r\n\x1aeste fica de fora",
        "cr_no_fim": b"linha\r",
        "cr_antes_de_ctrl_z": b"ab\r\x1acd",
        "utf8": "Olá, ação € 𝄞\r\n".encode(),
        "utf8_invalido": b"\xff\xc3(\xe0\x80\xed\xa0\x80\xf4\x90\x80\x80\xf0\x9f\r\n",
        "cp1252": b"\x80\x81\x8d\x8f\x90\x9d\xe9\xff\r\n",
        "digitos": b"0123456789\r\n 9~pF\r\n",
        "minusculas": b"abc\r\nxyz\r\n",
        "vazio": b"",
        # A lone CR inside a sequence belongs to no line: the bytes around it
        # make one character again.
        "cr_dentro_de_sequencia": b"x\xc3\r\xa9y\n",
        "marcas_dentro_de_sequencias": b"".join(
            b"x" + s[:i] + marca + s[i:] + b"y" + fim
            for s in ("é".encode(), "€".encode(), "😀".encode())
            for marca in (b"\r", b"\r\r", b"\n", b"\x1a", b"\0")
            for i in range(1, len(s))
            for fim in (b"\n", b"\r\n")),
    }
    semente = {}
    # The first byte: the code page, a filler and its form, a key; the second
    # how far into the data the first 64 KiB read ends.
    for nome, dados in conteudos.items():
        for opcoes, deslocamento in [(0, 0), (0x29, 0), (7, 200), (0x18 | 2, 1)]:
            semente[f"{nome}_{opcoes:02x}"] = bytes([opcoes, deslocamento]) + dados
    return semente


def escrever(alvo, sementes):
    pasta = RAIZ / alvo
    shutil.rmtree(pasta, ignore_errors=True)
    pasta.mkdir(parents=True)
    for nome, dados in sementes.items():
        (pasta / nome).write_bytes(dados)


escrever("fuzz_descompactacao", descompactacao())
escrever("fuzz_auditoria", auditoria())
escrever("fuzz_linhas", linhas())
# What the fuzzer found when deciphering was first checked line by line: a
# lone CR inside a three-byte sequence (page 65001, key 0, no filler).
escrever("fuzz_ida_e_volta", {**linhas(), "achado_cr_dentro_de_sequencia": b"\x00\x8a\x80\x81\x90\x94\xe9\r\x9d\x8c\n"})
