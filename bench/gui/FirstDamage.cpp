// first_damage PROGRAM [ARGS...]: starts PROGRAM on the display in $DISPLAY
// and prints, once one of its top-level windows is first drawn to (the X
// Damage extension reports it), the seconds since the start and the
// program's memory high-water mark at that moment:
//     "<seconds> <VmHWM kB>"
// It then waits GLIMMET_BENCH_SETTLE_MS milliseconds (default 500), prints
// the high-water mark again on a second line, ends the program and exits 0.
// Exit status 1 when the program ends or 60 s pass before anything shows.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

static long hwm_kb(pid_t pid)
{
    char path[64], line[256];
    long kb = -1;
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE *f = fopen(path, "r");
    if (!f)
        return -1;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, "VmHWM:", 6) == 0)
            kb = atol(line + 6);
    fclose(f);
    return kb;
}

// Windows that cannot be drawn to (input-only ones) refuse a damage
// object; that is no error here.
static int ignore_errors(Display *d, XErrorEvent *e)
{
    (void)d;
    (void)e;
    return 0;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: first_damage PROGRAM [ARGS...]\n");
        return 2;
    }
    Display *d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "first_damage: cannot open the display\n");
        return 2;
    }
    int damage_event, damage_error;
    if (!XDamageQueryExtension(d, &damage_event, &damage_error)) {
        fprintf(stderr, "first_damage: the display has no Damage extension\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    const double start = now();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int status = 1;
    const int fd = ConnectionNumber(d);
    while (now() - start < 60) {
        if (waitpid(pid, NULL, WNOHANG) == pid) {
            fprintf(stderr, "first_damage: the program ended before it drew anything\n");
            return 1;
        }
        if (!XPending(d)) {
            struct pollfd p = {fd, POLLIN, 0};
            poll(&p, 1, 50);
            continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
            XDamageCreate(d, e.xcreatewindow.window, XDamageReportNonEmpty);
            XFlush(d);
        } else if (e.type == damage_event + XDamageNotify) {
            const double t = now() - start;
            printf("%.4f %ld\n", t, hwm_kb(pid));
            fflush(stdout);
            status = 0;
            break;
        }
    }
    if (status == 0) {
        const char *settle = getenv("GLIMMET_BENCH_SETTLE_MS");
        usleep((useconds_t)(settle ? atoi(settle) : 500) * 1000);
        printf("%ld\n", hwm_kb(pid));
    } else {
        fprintf(stderr, "first_damage: nothing drawn within 60 s\n");
    }
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    XCloseDisplay(d);
    return status;
}
