/* The practical floor of a cipher command: the least a program can do that
 * reads a file and writes a result of a given size the way drelvano-cli
 * does, with no cipher at all.
 *
 *   piso_pratico ENTRADA SAIDA BYTES_DE_SAIDA
 *
 * It reads ENTRADA 64 KiB at a time, once, makes each output byte from an
 * input byte by adding a constant in one vectorised pass, and writes exactly
 * BYTES_DE_SAIDA bytes to SAIDA ("-": standard output) in 256 KiB writes from
 * a writer thread, while the next 256 KiB are made in the other buffer (the
 * double buffer of the program's own writer). Each piece read gets its share
 * of the output, in proportion to ENTRADA's size: the transformed piece is
 * cut or repeated to that share, so a result larger than its input (most
 * enciphered letters take two bytes) is spread over the whole run, as the
 * command's is. A result of at most 256 KiB is written by the main thread,
 * with no writer thread, as the command does. An output file that is
 * already empty is not truncated, as the command's is not (on ext4 the
 * close of a file truncated to nothing waits for its blocks).
 *
 * Build: cc -O3 -pthread piso_pratico.c (C11; SSE2 when the compiler
 * targets it, a plain loop the compiler vectorises otherwise). */

#define _POSIX_C_SOURCE 200809L

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

enum { LEITURA = 64 * 1024, ESCRITA = 256 * 1024 };
static const unsigned char CONSTANTE = 48;

static void somar(unsigned char *destino, const unsigned char *origem, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i k = _mm_set1_epi8((char)CONSTANTE);
  for (; i + 16 <= n; i += 16) {
    __m128i v = _mm_loadu_si128((const __m128i *)(origem + i));
    _mm_storeu_si128((__m128i *)(destino + i), _mm_add_epi8(v, k));
  }
#endif
  for (; i < n; ++i) destino[i] = (unsigned char)(origem[i] + CONSTANTE);
}

static const char *nome_saida;

static void morrer(const char *o_que, const char *caminho) {
  fprintf(stderr, "piso_pratico: %s %s: %s\n", o_que, caminho, strerror(errno));
  exit(1);
}

static void escrever_tudo(int fd, const unsigned char *d, size_t n) {
  while (n > 0) {
    ssize_t k = write(fd, d, n);
    if (k < 0) {
      if (errno == EINTR) continue;
      morrer("não escreveu", nome_saida);
    }
    d += k;
    n -= (size_t)k;
  }
}

/* The writer thread: one buffer at a time, handed over by the main thread. */
static struct {
  pthread_mutex_t trava;
  pthread_cond_t mudou;
  const unsigned char *dados; /* being written; NULL: idle */
  size_t tamanho;
  int parar;
  int fd;
} escritor = {PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, NULL, 0, 0, -1};

static void *escrever_adiante(void *nada) {
  (void)nada;
  pthread_mutex_lock(&escritor.trava);
  for (;;) {
    while (escritor.dados == NULL && !escritor.parar)
      pthread_cond_wait(&escritor.mudou, &escritor.trava);
    if (escritor.dados == NULL) break;
    const unsigned char *d = escritor.dados;
    size_t n = escritor.tamanho;
    pthread_mutex_unlock(&escritor.trava);
    escrever_tudo(escritor.fd, d, n);
    pthread_mutex_lock(&escritor.trava);
    escritor.dados = NULL;
    pthread_cond_broadcast(&escritor.mudou);
  }
  pthread_mutex_unlock(&escritor.trava);
  return NULL;
}

/* Waits for the buffer handed over before, then hands this one over. */
static void entregar(const unsigned char *d, size_t n) {
  pthread_mutex_lock(&escritor.trava);
  while (escritor.dados != NULL) pthread_cond_wait(&escritor.mudou, &escritor.trava);
  if (n > 0) {
    escritor.dados = d;
    escritor.tamanho = n;
    pthread_cond_broadcast(&escritor.mudou);
  }
  pthread_mutex_unlock(&escritor.trava);
}

static unsigned char entrada[LEITURA];
static unsigned char saida[2][ESCRITA];
static int atual = 0;      /* the buffer being filled */
static size_t cheio = 0;   /* bytes in it */
static int com_thread = 0;
static pthread_t thread_escritora;
static int fd_saida;

/* Appends n bytes made from origem, cut into the 256 KiB buffers. */
static void produzir(const unsigned char *origem, size_t n) {
  while (n > 0) {
    size_t k = ESCRITA - cheio;
    if (k > n) k = n;
    somar(saida[atual] + cheio, origem, k);
    cheio += k;
    origem += k;
    n -= k;
    if (cheio == ESCRITA) {
      if (!com_thread) {
        escritor.fd = fd_saida;
        if (pthread_create(&thread_escritora, NULL, escrever_adiante, NULL) != 0) {
          fprintf(stderr, "piso_pratico: sem thread de escrita\n");
          exit(1);
        }
        com_thread = 1;
      }
      entregar(saida[atual], cheio);
      atual ^= 1;
      cheio = 0;
    }
  }
}

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "uso: piso_pratico ENTRADA SAIDA BYTES_DE_SAIDA\n");
    return 2;
  }
  char *fim;
  errno = 0;
  unsigned long long alvo = strtoull(argv[3], &fim, 10);
  if (errno != 0 || *fim != '\0' || fim == argv[3] || argv[3][0] == '-') {
    fprintf(stderr, "piso_pratico: BYTES_DE_SAIDA inválido: %s\n", argv[3]);
    return 2;
  }

  int fd = open(argv[1], O_RDONLY);
  if (fd < 0) morrer("não abriu", argv[1]);
  struct stat st;
  if (fstat(fd, &st) != 0) morrer("não leu o tamanho de", argv[1]);
  /* Not a regular file: no size to share the output by, so each piece is
   * copied as it is and the last one repeated at the end. */
  unsigned long long tamanho = S_ISREG(st.st_mode) ? (unsigned long long)st.st_size : 0;

  nome_saida = argv[2];
  if (strcmp(argv[2], "-") == 0) {
    fd_saida = STDOUT_FILENO;
  } else {
    fd_saida = open(argv[2], O_WRONLY | O_CREAT, 0666);
    if (fd_saida < 0) morrer("não criou", argv[2]);
    struct stat so;
    if (fstat(fd_saida, &so) == 0 && S_ISREG(so.st_mode) && so.st_size > 0 &&
        ftruncate(fd_saida, 0) != 0)
      morrer("não esvaziou", argv[2]);
  }

  unsigned long long lidos = 0, feitos = 0;
  size_t ultimo = 0;
  while (feitos < alvo) {
    ssize_t n = read(fd, entrada, LEITURA);
    if (n < 0) {
      if (errno == EINTR) continue;
      morrer("não leu", argv[1]);
    }
    if (n == 0) break;
    lidos += (unsigned long long)n;
    ultimo = (size_t)n;
    /* This piece's share: the output due by the end of it. Double is exact
     * enough for any file this runs on. */
    unsigned long long devido =
        tamanho > 0 && lidos < tamanho ? (unsigned long long)((double)alvo * lidos / tamanho)
                                       : (tamanho > 0 ? alvo : feitos + (unsigned long long)n);
    if (devido > alvo) devido = alvo;
    while (feitos < devido) {
      unsigned long long k = devido - feitos;
      if (k > (unsigned long long)n) k = (unsigned long long)n;
      produzir(entrada, (size_t)k);
      feitos += k;
    }
  }
  /* An empty input (or one that shrank) still makes its bytes, from what was
   * read last or from zeros. */
  if (ultimo == 0) memset(entrada, 0, LEITURA), ultimo = LEITURA;
  while (feitos < alvo) {
    unsigned long long k = alvo - feitos;
    if (k > ultimo) k = ultimo;
    produzir(entrada, (size_t)k);
    feitos += k;
  }
  close(fd);

  if (com_thread) {
    entregar(saida[atual], cheio);
    entregar(NULL, 0);
    pthread_mutex_lock(&escritor.trava);
    escritor.parar = 1;
    pthread_cond_broadcast(&escritor.mudou);
    pthread_mutex_unlock(&escritor.trava);
    pthread_join(thread_escritora, NULL);
  } else {
    escrever_tudo(fd_saida, saida[atual], cheio);
  }
  if (fd_saida != STDOUT_FILENO && close(fd_saida) != 0) morrer("não fechou", argv[2]);
  return 0;
}
