#!/usr/bin/env python3
"""Draws the program's two pictures and writes them beside this script:

  pasta.bmp     the folder picture of the browse buttons: 20 x 20, 4 bits per
                pixel, 358 bytes (file header, information header, the 16
                colours, 20 rows of 12 bytes, bottom row first);
  MAINICON.ico  the main icon: 32 x 32, 16 colours, with a transparency mask.

Run it again after changing a drawing; both files are committed.
With --previa PASTA it also writes enlarged PNG previews there.
"""

import struct
import sys
import zlib
from pathlib import Path

# The standard 16-colour palette, as RGB, in the usual order of 4-bit bitmaps.
PALETA = [
    (0, 0, 0),        # 0 black
    (128, 0, 0),      # 1 maroon
    (0, 128, 0),      # 2 green
    (128, 128, 0),    # 3 olive
    (0, 0, 128),      # 4 navy
    (128, 0, 128),    # 5 purple
    (0, 128, 128),    # 6 teal
    (192, 192, 192),  # 7 silver
    (128, 128, 128),  # 8 grey
    (255, 0, 0),      # 9 red
    (0, 255, 0),      # 10 lime
    (255, 255, 0),    # 11 yellow
    (0, 0, 255),      # 12 blue
    (255, 0, 255),    # 13 fuchsia
    (0, 255, 255),    # 14 aqua
    (255, 255, 255),  # 15 white
]
PRETO, OLIVA, VERDE, AZUL_PETROLEO, PRATA, CINZA, LIMA, AMARELO, BRANCO = 0, 3, 2, 6, 7, 8, 10, 11, 15

# --- the folder -------------------------------------------------------------
# G grey outline, w white highlight, K black shadow, . silver background,
# d the surfaces, dithered yellow and silver.
PASTA = """
....................
....................
....................
.GGGGG..............
GwwwwwG.............
GwdddddGGGGGGGG.....
GwddddddwwwwwwwG....
GwdddddddddddddGK...
GwddddGGGGGGGGGGGGG.
GwdddGwwwwwwwwwwwwGK
GwddGwddddddddddddGK
GwddGwdddddddddddGK.
GwdGwddddddddddddGK.
GwdGwdddddddddddGK..
GwGwddddddddddddGK..
GwGwdddddddddddGK...
GGGGGGGGGGGGGGGGK...
.KKKKKKKKKKKKKKKK...
....................
....................
"""


def desenhar_pasta():
    linhas = PASTA.split()
    assert len(linhas) == 20 and all(len(l) == 20 for l in linhas)
    cores = {'.': PRATA, 'G': CINZA, 'w': BRANCO, 'K': PRETO}
    grade = []
    for y, linha in enumerate(linhas):
        fila = []
        for x, c in enumerate(linha):
            if c == 'd':
                fila.append(AMARELO if (x + y) % 2 == 0 else PRATA)
            else:
                fila.append(cores[c])
        grade.append(fila)
    return grade


def bmp_4bits(grade):
    altura, largura = len(grade), len(grade[0])
    por_linha = ((largura * 4 + 31) // 32) * 4
    pixels = b''
    for fila in reversed(grade):  # bottom row first
        linha = bytearray(por_linha)
        for x, indice in enumerate(fila):
            linha[x // 2] |= indice << (4 if x % 2 == 0 else 0)
        pixels += bytes(linha)
    paleta = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETA)
    deslocamento = 14 + 40 + len(paleta)
    cabecalho = struct.pack('<2sIHHI', b'BM', deslocamento + len(pixels), 0, 0, deslocamento)
    info = struct.pack('<IiiHHIIiiII', 40, largura, altura, 1, 4, 0, len(pixels), 0, 0, 0, 0)
    return cabecalho + info + paleta + pixels


# --- the main icon ----------------------------------------------------------
def dist_segmento(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)))
    cx, cy = ax + t * dx, ay + t * dy
    return ((px - cx) ** 2 + (py - cy) ** 2) ** 0.5


def dentro_do_poligono(px, py, pontos):
    dentro = False
    j = len(pontos) - 1
    for i in range(len(pontos)):
        xi, yi = pontos[i]
        xj, yj = pontos[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / float(yj - yi) + xi:
            dentro = not dentro
        j = i
    return dentro


# Land of the globe, over its 19 x 19 box: '#' land, anything else sea.
TERRA = """
.......##..........
.....#####.........
....#######...##...
...########..####..
..#########...###..
..########.....##..
...#######.........
....######.........
.....#####.....#...
......####....###..
.......###...#####.
.......##....#####.
........#.....####.
..............###..
...............#...
...................
...................
...................
...................
"""


def desenhar_icone():
    n = 32
    grade = [[None] * n for _ in range(n)]

    # A bevelled golden zigzag stroke down the left side.
    zigue = [(4, 2), (14, 8), (4, 15), (14, 22), (4, 29)]
    def no_traco(x, y):
        return any(dist_segmento(x + .5, y + .5, *zigue[i], *zigue[i + 1]) <= 2.6
                   for i in range(len(zigue) - 1))
    for y in range(n):
        for x in range(n):
            if not no_traco(x, y):
                continue
            acima = not no_traco(x - 1, y) or not no_traco(x, y - 1)
            abaixo = not no_traco(x + 1, y) or not no_traco(x, y + 1)
            if abaixo:
                grade[y][x] = OLIVA      # the shaded bevel
            elif acima:
                grade[y][x] = BRANCO     # the lit bevel
            else:
                grade[y][x] = AMARELO    # the gold face

    # The globe at the lower right: green land, teal sea shaded grey towards
    # the lower right, a black rim.
    cx, cy, raio = 22.5, 22.5, 9.3
    terra = TERRA.split()
    for y in range(n):
        for x in range(n):
            d = ((x + .5 - cx) ** 2 + (y + .5 - cy) ** 2) ** 0.5
            if d > raio:
                continue
            if d > raio - 1.1:
                grade[y][x] = PRETO
                continue
            tx, ty = x - 13, y - 13
            e_terra = 0 <= ty < len(terra) and 0 <= tx < len(terra[ty]) and terra[ty][tx] == '#'
            sombra = (x + .5 - cx) + (y + .5 - cy) > raio * 0.55
            if e_terra:
                brilho = (x + .5 - cx) + (y + .5 - cy) < -raio * 0.95
                grade[y][x] = LIMA if brilho else VERDE
            else:
                grade[y][x] = CINZA if sombra else AZUL_PETROLEO

    # A yellow lightning bolt from the top right corner down towards the globe.
    raio_pontos = [(25, 0), (31.5, 0), (27, 7), (31.5, 7), (22.5, 15.5), (25, 10), (21, 10)]
    contorno = []
    for y in range(n):
        for x in range(n):
            if dentro_do_poligono(x + .5, y + .5, raio_pontos):
                grade[y][x] = AMARELO
            elif any(dentro_do_poligono(x + .5 + dx, y + .5 + dy, raio_pontos)
                     for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                contorno.append((x, y))
    for x, y in contorno:
        grade[y][x] = OLIVA
    return grade


def ico_4bits(grade):
    n = len(grade)
    xor = b''
    e = b''
    for fila in reversed(grade):  # bottom row first, as in a bitmap
        linha = bytearray(n // 2)
        mascara = bytearray(n // 8)
        for x, indice in enumerate(fila):
            if indice is None:
                mascara[x // 8] |= 0x80 >> (x % 8)  # 1: transparent
                indice = 0
            linha[x // 2] |= indice << (4 if x % 2 == 0 else 0)
        xor += bytes(linha)
        e += bytes(mascara)
    paleta = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETA)
    info = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 4, 0, len(xor) + len(e), 0, 0, 0, 0)
    imagem = info + paleta + xor + e
    diretorio = struct.pack('<HHH', 0, 1, 1)
    entrada = struct.pack('<BBBBHHII', n, n, 16, 0, 1, 4, len(imagem), 6 + 16)
    return diretorio + entrada + imagem


# --- previews ---------------------------------------------------------------
def png(grade, escala, fundo=(255, 0, 255)):
    altura, largura = len(grade) * escala, len(grade[0]) * escala
    dados = b''
    for fila in grade:
        linha = b'\0' + b''.join(bytes(PALETA[i] if i is not None else fundo) * escala for i in fila)
        dados += linha * escala
    def bloco(tipo, conteudo):
        return (struct.pack('>I', len(conteudo)) + tipo + conteudo +
                struct.pack('>I', zlib.crc32(tipo + conteudo) & 0xffffffff))
    return (b'\x89PNG\r\n\x1a\n' + bloco(b'IHDR', struct.pack('>IIBBBBB', largura, altura, 8, 2, 0, 0, 0)) +
            bloco(b'IDAT', zlib.compress(dados)) + bloco(b'IEND', b''))


def main():
    aqui = Path(__file__).resolve().parent
    pasta, icone = desenhar_pasta(), desenhar_icone()
    (aqui / 'pasta.bmp').write_bytes(bmp_4bits(pasta))
    (aqui / 'MAINICON.ico').write_bytes(ico_4bits(icone))
    if len(sys.argv) == 3 and sys.argv[1] == '--previa':
        destino = Path(sys.argv[2])
        destino.mkdir(parents=True, exist_ok=True)
        (destino / 'pasta.png').write_bytes(png(pasta, 12))
        (destino / 'MAINICON.png').write_bytes(png(icone, 12))


if __name__ == '__main__':
    main()
