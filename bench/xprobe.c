/* Screen watcher for bench/run: times start-up and clicks by polling the root window's pixels. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static Display* dpy;
static Window root;
static int screen_w, screen_h;
static XShmSegmentInfo shm;
static XImage* img;
static unsigned char* prev;

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

static void sleep_us(long us) {
    struct timespec ts = {us / 1000000, (us % 1000000) * 1000};
    while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
    }
}

static void die(const char* msg) {
    fprintf(stderr, "xprobe: %s\n", msg);
    exit(2);
}

static void open_display(void) {
    dpy = XOpenDisplay(NULL);
    if (!dpy) die("cannot open display");
    /* The launched program must not inherit our connection. */
    fcntl(ConnectionNumber(dpy), F_SETFD, FD_CLOEXEC);
    root = DefaultRootWindow(dpy);
    int scr = DefaultScreen(dpy);
    screen_w = DisplayWidth(dpy, scr);
    screen_h = DisplayHeight(dpy, scr);
    if (!XShmQueryExtension(dpy)) die("the X server has no MIT-SHM");
    /* One segment big enough for the whole screen; region grabs reuse it. */
    img = XShmCreateImage(dpy, DefaultVisual(dpy, scr), (unsigned)DefaultDepth(dpy, scr), ZPixmap,
                          NULL, &shm, (unsigned)screen_w, (unsigned)screen_h);
    if (!img) die("XShmCreateImage failed");
    shm.shmid = shmget(IPC_PRIVATE, (size_t)img->bytes_per_line * (size_t)img->height,
                       IPC_CREAT | 0600);
    if (shm.shmid < 0) die("shmget failed");
    shm.shmaddr = img->data = shmat(shm.shmid, NULL, 0);
    shm.readOnly = False;
    if (!XShmAttach(dpy, &shm)) die("XShmAttach failed");
    XSync(dpy, False);
    /* Marked for removal now so that no segment outlives us, however we end. */
    shmctl(shm.shmid, IPC_RMID, NULL);
    prev = malloc((size_t)img->bytes_per_line * (size_t)img->height);
    if (!prev) die("out of memory");
}

typedef struct {
    int x, y, w, h;
} Rect;

static Rect clip(Rect r) {
    if (r.x < 0) r.w += r.x, r.x = 0;
    if (r.y < 0) r.h += r.y, r.y = 0;
    if (r.x + r.w > screen_w) r.w = screen_w - r.x;
    if (r.y + r.h > screen_h) r.h = screen_h - r.y;
    if (r.w < 1 || r.h < 1) die("region lies off the screen");
    return r;
}

/* Grabs the region into the shared image: rows are packed at the region's width. */
static size_t grab(Rect r) {
    img->width = r.w;
    img->height = r.h;
    img->bytes_per_line = r.w * (img->bits_per_pixel / 8);
    if (!XShmGetImage(dpy, root, img, r.x, r.y, AllPlanes)) die("XShmGetImage failed");
    return (size_t)img->bytes_per_line * (size_t)r.h;
}

static void keep(size_t n) { memcpy(prev, img->data, n); }

static int changed(size_t n) { return memcmp(prev, img->data, n) != 0; }

/* Waits until the region has not changed for settle_ms; returns the time of its last change
   relative to start (0 when it never changed), or -1 when timeout_ms ran out first. */
static double settle(Rect r, double start, double settle_ms, double timeout_ms, long period_us) {
    size_t n = grab(r);
    keep(n);
    double last = start, t;
    int any = 0;
    for (;;) {
        sleep_us(period_us);
        n = grab(r);
        t = now_ms();
        if (changed(n)) {
            keep(n);
            last = t;
            any = 1;
        }
        if (t - last >= settle_ms) return any ? last - start : 0.0;
        if (t - start >= timeout_ms) return -1.0;
    }
}

static void write_result(const char* path, const char* text) {
    char tmp[4096];
    snprintf(tmp, sizeof tmp, "%s.tmp", path);
    FILE* f = fopen(tmp, "w");
    if (!f) die("cannot write the result file");
    fputs(text, f);
    fclose(f);
    rename(tmp, path);
}

/* launch RESULT SETTLE_MS TIMEOUT_MS -- PROGRAM ARGS...
   Forks the program, times it from exec until the screen has settled on its first frame,
   writes "pid=... startup_ms=..." (or "pid=... error=...") to RESULT, then stays as the
   program's parent until it ends so that it is reaped. */
static int cmd_launch(int argc, char** argv) {
    if (argc < 5 || strcmp(argv[3], "--") != 0) die("usage: launch RESULT SETTLE_MS TIMEOUT_MS -- PROGRAM...");
    const char* result = argv[0];
    double settle_ms = atof(argv[1]), timeout_ms = atof(argv[2]);
    char** prog = argv + 4;
    open_display();
    Rect all = {0, 0, screen_w, screen_h};
    size_t n = grab(all);
    keep(n);
    double start = now_ms();
    pid_t pid = fork();
    if (pid < 0) die("fork failed");
    if (pid == 0) {
        execvp(prog[0], prog);
        _exit(127);
    }
    double last = start, t;
    int any = 0, status = 0;
    char text[512];
    /* Grabs are paced by deadline so the screen is looked at about every millisecond,
       whatever a grab of the whole screen costs. */
    double next = start;
    for (;;) {
        next += 1.0;
        t = now_ms();
        if (next > t) sleep_us((long)((next - t) * 1000.0));
        n = grab(all);
        t = now_ms();
        if (changed(n)) {
            keep(n);
            last = t;
            any = 1;
        }
        if (waitpid(pid, &status, WNOHANG) == pid) {
            snprintf(text, sizeof text, "pid=%d error=exited_with_%d\n", (int)pid,
                     WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
            write_result(result, text);
            return 1;
        }
        if (any && t - last >= settle_ms) break;
        if (t - start >= timeout_ms) {
            snprintf(text, sizeof text, "pid=%d error=%s\n", (int)pid,
                     any ? "screen_never_settled" : "nothing_appeared");
            write_result(result, text);
            goto reap;
        }
    }
    snprintf(text, sizeof text, "pid=%d startup_ms=%.1f\n", (int)pid, last - start);
    write_result(result, text);
reap:
    XShmDetach(dpy, &shm);
    XCloseDisplay(dpy);
    while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
    }
    return 0;
}

/* settle SETTLE_MS TIMEOUT_MS [X Y W H]: waits for the screen (or a region) to be still. */
static int cmd_settle(int argc, char** argv) {
    if (argc != 2 && argc != 6) die("usage: settle SETTLE_MS TIMEOUT_MS [X Y W H]");
    open_display();
    Rect r = {0, 0, screen_w, screen_h};
    if (argc == 6) r = clip((Rect){atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5])});
    double t = settle(r, now_ms(), atof(argv[0]), atof(argv[1]), 1000);
    if (t < 0) {
        puts("timeout");
        return 1;
    }
    printf("%.1f\n", t);
    return 0;
}

/* move X Y: puts the pointer somewhere without clicking. */
static int cmd_move(int argc, char** argv) {
    if (argc != 2) die("usage: move X Y");
    open_display();
    XTestFakeMotionEvent(dpy, -1, atoi(argv[0]), atoi(argv[1]), CurrentTime);
    XSync(dpy, False);
    return 0;
}

/* clicks X Y COUNT SETTLE_MS TIMEOUT_MS RX RY RW RH
   Clicks COUNT times at (X,Y); for each click prints the milliseconds from the button press
   until the region (RX,RY,RW,RH) first differs, then lets it settle so that the next click
   starts from a still screen. */
static int cmd_clicks(int argc, char** argv) {
    if (argc != 9) die("usage: clicks X Y COUNT SETTLE_MS TIMEOUT_MS RX RY RW RH");
    int x = atoi(argv[0]), y = atoi(argv[1]), count = atoi(argv[2]);
    double settle_ms = atof(argv[3]), timeout_ms = atof(argv[4]);
    open_display();
    int ev, err, major, minor;
    if (!XTestQueryExtension(dpy, &ev, &err, &major, &minor)) die("the X server has no XTEST");
    Rect r = clip((Rect){atoi(argv[5]), atoi(argv[6]), atoi(argv[7]), atoi(argv[8])});
    /* The pointer arrives first so that hover effects are over before the first press. */
    XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
    XSync(dpy, False);
    if (settle(r, now_ms(), settle_ms, timeout_ms, 1000) < 0) {
        puts("error=never_still_before_click");
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        size_t n = grab(r);
        keep(n);
        double start = now_ms(), t;
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        XFlush(dpy);
        for (;;) {
            /* A short pause between grabs leaves the server to the program being measured. */
            sleep_us(100);
            n = grab(r);
            t = now_ms();
            if (changed(n)) break;
            if (t - start >= timeout_ms) {
                puts("error=no_change_after_click");
                return 1;
            }
        }
        printf("click_ms=%.2f\n", t - start);
        fflush(stdout);
        if (settle(r, now_ms(), settle_ms, timeout_ms, 1000) < 0) {
            puts("error=never_still_after_click");
            return 1;
        }
    }
    return 0;
}

static long pid_of(Window w) {
    Atom prop = XInternAtom(dpy, "_NET_WM_PID", False), type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    long pid = -1;
    if (XGetWindowProperty(dpy, w, prop, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32)
        pid = (long)*(unsigned long*)data;
    if (data) XFree(data);
    return pid;
}

static void title_of(Window w, char* out, size_t cap) {
    Atom prop = XInternAtom(dpy, "_NET_WM_NAME", False), utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    out[0] = 0;
    if (XGetWindowProperty(dpy, w, prop, 0, 256, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 8) {
        snprintf(out, cap, "%s", (char*)data);
    } else {
        char* name = NULL;
        if (XFetchName(dpy, w, &name) && name) {
            snprintf(out, cap, "%s", name);
            XFree(name);
        }
    }
    if (data) XFree(data);
    for (char* p = out; *p; ++p)
        if (*p == '\n' || *p == '\t') *p = ' ';
}

/* window PID TIMEOUT_MS [TITLE]: waits for the program's largest mapped top-level window and
   prints "ID X Y W H TITLE". A window that carries no process id is taken by its title instead.
   Without a window manager top-levels are children of the root. */
static int cmd_window(int argc, char** argv) {
    if (argc != 2 && argc != 3) die("usage: window PID TIMEOUT_MS [TITLE]");
    long want = atol(argv[0]);
    const char* want_title = argc == 3 ? argv[2] : NULL;
    double timeout_ms = atof(argv[1]), start;
    dpy = XOpenDisplay(NULL);
    if (!dpy) die("cannot open display");
    root = DefaultRootWindow(dpy);
    start = now_ms();
    for (;;) {
        Window r, parent, *kids = NULL, best = 0;
        unsigned nkids = 0;
        long best_area = 0;
        XWindowAttributes best_at = {0};
        if (XQueryTree(dpy, root, &r, &parent, &kids, &nkids)) {
            for (unsigned i = 0; i < nkids; ++i) {
                XWindowAttributes at;
                if (!XGetWindowAttributes(dpy, kids[i], &at) || at.map_state != IsViewable) continue;
                if (at.class != InputOutput) continue;
                long pid = pid_of(kids[i]);
                if (pid != want) {
                    char title[512];
                    if (pid != -1 || !want_title) continue;
                    title_of(kids[i], title, sizeof title);
                    if (strcmp(title, want_title) != 0) continue;
                }
                long area = (long)at.width * at.height;
                if (area > best_area) best_area = area, best = kids[i], best_at = at;
            }
            if (kids) XFree(kids);
        }
        if (best) {
            char title[512];
            title_of(best, title, sizeof title);
            printf("%lu %d %d %d %d %s\n", (unsigned long)best, best_at.x, best_at.y, best_at.width,
                   best_at.height, title);
            return 0;
        }
        if (now_ms() - start >= timeout_ms) return 1;
        sleep_us(20000);
    }
}

int main(int argc, char** argv) {
    if (argc < 2) die("usage: xprobe launch|settle|move|clicks|window ...");
    const char* cmd = argv[1];
    argc -= 2;
    argv += 2;
    if (!strcmp(cmd, "launch")) return cmd_launch(argc, argv);
    if (!strcmp(cmd, "settle")) return cmd_settle(argc, argv);
    if (!strcmp(cmd, "move")) return cmd_move(argc, argv);
    if (!strcmp(cmd, "clicks")) return cmd_clicks(argc, argv);
    if (!strcmp(cmd, "window")) return cmd_window(argc, argv);
    die("unknown command");
    return 2;
}
