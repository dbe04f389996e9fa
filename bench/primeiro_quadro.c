/* Time and CPU of a program to its first frame on the X display.
 *
 *   primeiro_quadro PROGRAM ARGS...
 *
 * Starts PROGRAM as a shell would (every signal at its default, nothing
 * blocked, standard input /dev/null), waits for the first damage on a
 * top-level window made after the start, reads the CPU of the program's
 * process from /proc at that moment and prints one line:
 *
 *   segundos=W usuario=U sistema=S cpu=C threads=NAME:CPU,...
 *
 * W is the wall time from the start; U and S come from /proc/PID/stat (clock
 * ticks); C and each thread's CPU from /proc/PID/task/TID/schedstat
 * (nanoseconds, so it is what to compare on short starts; threads that
 * already ended are in U and S only). Under Wine the process measured is the
 * one among the started process and its descendants whose command line
 * names PROGRAM's last .exe argument. The program is then ended; exit 0, or
 * 1 with a message when no frame comes within 60 s.
 *
 * Meant for a bare X server: any new top-level window is taken for the
 * program's own. Build: cc -O2 primeiro_quadro.c -lX11 -lXdamage -lXfixes
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/select.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static const double kLimite = 60.0;

static double Agora(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* X errors are expected: a window may be gone before its damage is made. */
static int IgnorarErro(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

static int LerArquivo(const char* caminho, char* texto, size_t tamanho) {
  int fd = open(caminho, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  ssize_t n = read(fd, texto, tamanho - 1);
  close(fd);
  if (n < 0) return -1;
  texto[n] = 0;
  return (int)n;
}

/* The parent of `pid`, or -1. */
static pid_t Pai(pid_t pid) {
  char caminho[64], texto[1024];
  snprintf(caminho, sizeof caminho, "/proc/%d/stat", (int)pid);
  if (LerArquivo(caminho, texto, sizeof texto) < 0) return -1;
  const char* fim = strrchr(texto, ')');  /* the name may hold spaces */
  if (!fim) return -1;
  char estado;
  int pai;
  if (sscanf(fim + 1, " %c %d", &estado, &pai) != 2) return -1;
  return pai;
}

/* Whether `pid` is `raiz` or descends from it. */
static int Descende(pid_t pid, pid_t raiz) {
  for (int i = 0; i < 64 && pid > 1; ++i) {
    if (pid == raiz) return 1;
    pid = Pai(pid);
  }
  return 0;
}

/* Whether the command line of `pid` names `nome` (case apart: Wine writes
 * Windows paths). */
static int NomeNaLinha(pid_t pid, const char* nome) {
  char caminho[64], texto[8192];
  snprintf(caminho, sizeof caminho, "/proc/%d/cmdline", (int)pid);
  int n = LerArquivo(caminho, texto, sizeof texto);
  if (n <= 0) return 0;
  for (int i = 0; i < n; ++i)
    if (texto[i] == 0 || texto[i] == '\\') texto[i] = '/';
  texto[n] = 0;
  size_t tamanho = strlen(nome);
  for (const char* p = texto; (p = strcasestr(p, nome)) != NULL; ++p) {
    char depois = p[tamanho];
    if ((p == texto || p[-1] == '/') && (depois == 0 || depois == '/' || depois == ' ')) return 1;
  }
  return 0;
}

/* The process to measure: under Wine the Windows program's, else the one
 * started. */
static pid_t Medido(pid_t raiz, const char* exe) {
  if (!exe) return raiz;
  DIR* proc = opendir("/proc");
  if (!proc) return raiz;
  pid_t achado = -1;
  struct dirent* e;
  while ((e = readdir(proc)) != NULL) {
    if (!isdigit((unsigned char)e->d_name[0])) continue;
    pid_t pid = (pid_t)atoi(e->d_name);
    if (Descende(pid, raiz) && NomeNaLinha(pid, exe)) {
      /* The deepest one: the loaders above it name the program too. */
      if (achado < 0 || Descende(pid, achado)) achado = pid;
    }
  }
  closedir(proc);
  return achado > 0 ? achado : raiz;
}

static void Medir(pid_t pid, double segundos) {
  char caminho[320], texto[4096];
  snprintf(caminho, sizeof caminho, "/proc/%d/stat", (int)pid);
  double usuario = 0, sistema = 0;
  if (LerArquivo(caminho, texto, sizeof texto) > 0) {
    const char* p = strrchr(texto, ')');
    unsigned long u = 0, s = 0;
    /* After the name: state, then fields 4 to 13, then utime and stime. */
    if (p && sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &u, &s) == 2) {
      const double tique = (double)sysconf(_SC_CLK_TCK);
      usuario = (double)u / tique;
      sistema = (double)s / tique;
    }
  }
  /* Every thread: name and CPU, from schedstat's nanoseconds. */
  char linha[16384];
  size_t usado = 0;
  double cpu = 0;
  linha[0] = 0;
  snprintf(caminho, sizeof caminho, "/proc/%d/task", (int)pid);
  DIR* tarefas = opendir(caminho);
  if (tarefas) {
    struct dirent* e;
    while ((e = readdir(tarefas)) != NULL) {
      if (!isdigit((unsigned char)e->d_name[0])) continue;
      char nome[64] = "?", agenda[128];
      snprintf(caminho, sizeof caminho, "/proc/%d/task/%s/comm", (int)pid, e->d_name);
      if (LerArquivo(caminho, nome, sizeof nome) > 0) {
        nome[strcspn(nome, "\n")] = 0;
        /* The line's separators stay out of names. */
        for (char* c = nome; *c; ++c)
          if (*c == ',' || *c == ':' || *c == ' ' || *c == '=') *c = '_';
      }
      snprintf(caminho, sizeof caminho, "/proc/%d/task/%s/schedstat", (int)pid, e->d_name);
      unsigned long long ns = 0;
      if (LerArquivo(caminho, agenda, sizeof agenda) > 0) sscanf(agenda, "%llu", &ns);
      cpu += (double)ns / 1e9;
      int n = snprintf(linha + usado, sizeof linha - usado, "%s%s:%.6f", usado ? "," : "", nome, (double)ns / 1e9);
      if (n > 0 && (size_t)n < sizeof linha - usado) usado += (size_t)n;
    }
    closedir(tarefas);
  }
  printf("segundos=%.6f usuario=%.3f sistema=%.3f cpu=%.6f threads=%s\n", segundos, usuario, sistema, cpu, linha);
  fflush(stdout);
}

/* PRIMEIRO_QUADRO_SINAL=N ends it with signal N first (SIGTERM lets a
 * profiler write its data), with SIGKILL after 30 s. */
static void Encerrar(pid_t pid) {
  const char* pedido = getenv("PRIMEIRO_QUADRO_SINAL");
  if (pedido && atoi(pedido) > 0) {
    kill(-pid, atoi(pedido));
    for (int i = 0; i < 3000; ++i) {
      if (waitpid(pid, NULL, WNOHANG) == pid) return;
      usleep(10000);
    }
  }
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  while (waitpid(pid, NULL, 0) < 0 && errno == EINTR) {
  }
}

int main(int argc, char* argv[]) {
  if (argc < 2) {
    fprintf(stderr, "uso: primeiro_quadro PROGRAMA ARGUMENTOS...\n");
    return 2;
  }
  Display* tela = XOpenDisplay(NULL);
  if (!tela) {
    fprintf(stderr, "primeiro_quadro: sem tela X (DISPLAY)\n");
    return 1;
  }
  int eventoDano, erroDano;
  if (!XDamageQueryExtension(tela, &eventoDano, &erroDano)) {
    fprintf(stderr, "primeiro_quadro: o servidor X não tem a extensão DAMAGE\n");
    return 1;
  }
  XSetErrorHandler(IgnorarErro);
  Window raiz = DefaultRootWindow(tela);
  XSelectInput(tela, raiz, SubstructureNotifyMask);
  XSync(tela, False);

  /* Wine: the last .exe argument names the Windows program's process. */
  const char* exe = NULL;
  for (int i = 1; i < argc; ++i) {
    size_t n = strlen(argv[i]);
    if (n > 4 && strcasecmp(argv[i] + n - 4, ".exe") == 0) {
      const char* barra = strrchr(argv[i], '/');
      const char* contra = strrchr(argv[i], '\\');
      if (contra > barra) barra = contra;
      exe = barra ? barra + 1 : argv[i];
    }
  }

  const double inicio = Agora();
  pid_t filho = fork();
  if (filho < 0) {
    perror("primeiro_quadro: fork");
    return 1;
  }
  if (filho == 0) {
    /* As a shell starts a program: defaults everywhere, its own group so
     * that it ends whole. */
    setpgid(0, 0);
    for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
    sigset_t nenhum;
    sigemptyset(&nenhum);
    sigprocmask(SIG_SETMASK, &nenhum, NULL);
    int nulo = open("/dev/null", O_RDONLY);
    if (nulo >= 0 && nulo != 0) {
      dup2(nulo, 0);
      close(nulo);
    }
    close(ConnectionNumber(tela));
    execvp(argv[1], argv + 1);
    fprintf(stderr, "primeiro_quadro: não foi possível executar %s: %s\n", argv[1], strerror(errno));
    _exit(127);
  }
  setpgid(filho, filho);

  const int fd = ConnectionNumber(tela);
  for (;;) {
    while (XPending(tela)) {
      XEvent evento;
      XNextEvent(tela, &evento);
      if (evento.type == CreateNotify && evento.xcreatewindow.parent == raiz) {
        XDamageCreate(tela, evento.xcreatewindow.window, XDamageReportNonEmpty);
        XFlush(tela);
      } else if (evento.type == eventoDano + XDamageNotify) {
        const double segundos = Agora() - inicio;
        Medir(Medido(filho, exe), segundos);
        Encerrar(filho);
        XCloseDisplay(tela);
        return 0;
      }
    }
    int estado;
    if (waitpid(filho, &estado, WNOHANG) == filho) {
      fprintf(stderr, "primeiro_quadro: %s terminou sem mostrar janela (estado %d)\n", argv[1], estado);
      return 1;
    }
    const double resta = kLimite - (Agora() - inicio);
    if (resta <= 0) {
      fprintf(stderr, "primeiro_quadro: nenhum quadro de %s em %.0f s\n", argv[1], kLimite);
      Encerrar(filho);
      return 1;
    }
    fd_set leitura;
    FD_ZERO(&leitura);
    FD_SET(fd, &leitura);
    /* Short waits: the child's end is no X event. */
    struct timeval espera = {0, 50000};
    select(fd + 1, &leitura, NULL, NULL, &espera);
  }
}
