/* The restore pass's reference loop for the benchmark: what restoring a
 * folder of "*.COMPACTADO1" files costs at the least, in zlib's own example's
 * shape (zpipe). `restauro_minimo PASTA` inflates each such file into the
 * name drelvano-cli gives it (the name up to its first ".", then "_1.txt"),
 * with buffers made once and one zlib state reset per file. Nothing else: no
 * listing of its own, no progress, no locks, exit 1 on any error.
 *
 *   cc -O2 bench/restauro_minimo.c -lz
 *   x86_64-w64-mingw32-gcc -O2 bench/restauro_minimo.c -static -lz */

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

#ifdef _WIN32
#include <io.h>
#define ABRIR_SAIDA (O_WRONLY | O_CREAT | O_TRUNC | O_BINARY)
#define ABRIR_ENTRADA (O_RDONLY | O_BINARY)
#else
#include <unistd.h>
#define ABRIR_SAIDA (O_WRONLY | O_CREAT | O_TRUNC)
#define ABRIR_ENTRADA O_RDONLY
#endif

#define PEDACO 65536

static unsigned char lidos[PEDACO], inflados[PEDACO];

static int falhar(const char *onde) {
  fprintf(stderr, "restauro_minimo: %s\n", onde);
  return 1;
}

/* Whether `nome` ends in ".COMPACTADO1", letters in any case. */
static int compactado(const char *nome) {
  static const char sufixo[] = ".COMPACTADO1";
  size_t n = strlen(nome), s = sizeof sufixo - 1;
  if (n < s) return 0;
  for (size_t i = 0; i < s; ++i) {
    char c = nome[n - s + i];
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    if (c != sufixo[i]) return 0;
  }
  return 1;
}

static int escrever(int fd, const unsigned char *p, size_t n) {
  while (n > 0) {
    long k = (long)write(fd, p, (unsigned)n);
    if (k <= 0) return -1;
    p += k;
    n -= (size_t)k;
  }
  return 0;
}

/* One stream from `entrada` into `saida`; whatever follows its end is left. */
static int inflar(z_stream *z, int entrada, int saida) {
  int r = Z_OK;
  long n;
  if (inflateReset(z) != Z_OK) return -1;
  while (r != Z_STREAM_END && (n = (long)read(entrada, lidos, PEDACO)) > 0) {
    z->next_in = lidos;
    z->avail_in = (uInt)n;
    do {
      z->next_out = inflados;
      z->avail_out = PEDACO;
      r = inflate(z, Z_NO_FLUSH);
      if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) return -1;
      if (escrever(saida, inflados, PEDACO - z->avail_out) != 0) return -1;
    } while (r != Z_STREAM_END && (z->avail_in > 0 || z->avail_out == 0));
  }
  /* An empty file restores to an empty file; any other must end its stream. */
  return r == Z_STREAM_END || z->total_in == 0 ? 0 : -1;
}

int main(int argc, char **argv) {
  if (argc != 2) return falhar("uso: restauro_minimo PASTA");
  const char *pasta = argv[1];
  DIR *d = opendir(pasta);
  if (!d) return falhar("opendir");
  z_stream z;
  memset(&z, 0, sizeof z);
  if (inflateInit(&z) != Z_OK) return falhar("inflateInit");
  size_t tamanho = strlen(pasta);
  char *caminho = malloc(tamanho + 4096), *restaurado = malloc(tamanho + 4096);
  if (!caminho || !restaurado) return falhar("malloc");
  for (struct dirent *e; (e = readdir(d)) != NULL;) {
    if (!compactado(e->d_name) || strlen(e->d_name) > 4000) continue;
    snprintf(caminho, tamanho + 4096, "%s/%s", pasta, e->d_name);
    size_t haste = strcspn(e->d_name, ".");
    snprintf(restaurado, tamanho + 4096, "%s/%.*s_1.txt", pasta, (int)haste, e->d_name);
    int entrada = open(caminho, ABRIR_ENTRADA);
    if (entrada < 0) return falhar(caminho);
    int saida = open(restaurado, ABRIR_SAIDA, 0666);
    if (saida < 0) return falhar(restaurado);
    if (inflar(&z, entrada, saida) != 0) return falhar(caminho);
    if (close(saida) != 0 || close(entrada) != 0) return falhar("close");
  }
  closedir(d);
  inflateEnd(&z);
  return 0;
}
