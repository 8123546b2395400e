// program_watch [OPTIONS] PROGRAM [ARGS...]: starts PROGRAM on the display in
// $DISPLAY and tells how long it takes to show a document, to finish its
// work on it, and (optionally) to run a search typed into it, and how much
// memory it takes meanwhile. Built for the big texts that glimmet and glogg
// are compared on, so it measures any program the same way.
//
// Options:
//   --timeout S         every wait gives up after S seconds (default 60)
//   --idle-ms MS        the quiet time that counts as settled (default 500)
//   --fail-title TEXT   a top-level window titled exactly TEXT at settling
//                       means the program refused the document (glimmet's
//                       message box is titled "Glimmet"): exit status 3
//   --find-glimmet TEXT after settling: Ctrl+F in the largest window, TEXT
//                       typed into the dialog that opens, Enter
//   --find-glogg TEXT   after settling: a click into glogg's search box (at
//                       its place in glogg's default layout), TEXT, Enter
//
// What is measured, in seconds from the program's start (fork):
//   first_paint  the first X Damage on any of its top-level windows;
//   settled      the end of the last busy 10 ms interval, found once the
//                program has been quiet for the idle time. An interval is
//                busy when the process's threads ran 2 ms or more in it
//                (20 % of one core), read 1 MiB or more (rchar), took a
//                major page fault, or had a thread waiting on the disk
//                (state D); a caret's blink stays under that;
//   last_paint   the last damage at or before `settled` (the last one the
//                work drew; later ones are a blinking caret);
//   find         from the moment the Enter key was delivered (xdotool's
//                exit) to the settling that follows, as above; find_closed
//                (glimmet) to the Find dialog's unmapping, which glimmet
//                does at the end of its search; find_busy 0 when the program
//                did nothing after Enter (the search was not started).
// Memory, in kB: hwm_kb is the kernel's VmHWM (the peak resident set: anon
// memory plus mapped pages of files, page cache of a mapping included);
// rss_peak_kb and anon_peak_kb the largest VmRSS and RssAnon seen in the
// 10 ms samples (RssAnon leaves mapped file pages out). The *_open_* values
// are at `settled`, the others at the end (after the search).
// It prints "key value" lines, "window TITLE" for each shown top-level
// window at settling, and "error WHY" for what went wrong. Exit status 0
// when everything asked for was measured, 1 when a wait timed out or the
// program ended, 3 on --fail-title, 2 on a bad argument. The program is
// killed at the end, and when program_watch itself is killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

double now()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// One reading of /proc/PID. Sizes in kB, times in ns; -1 when not read.
struct Usage {
    bool alive = false;
    long long cpuNs = 0;       // run time of the threads alive now
    long long readBytes = -1;  // rchar: bytes read through read() and kin
    long long majorFaults = -1;
    bool diskWait = false;     // a thread in state D
    long hwmKb = -1, rssKb = -1, anonKb = -1;
};

std::string slurp(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The number after "key:" in a /proc status-like text, or -1.
long long field(const std::string &text, const char *key)
{
    const std::size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + std::strlen(key));
}

// The fields of a /proc stat line after the command name: [0] is the state.
std::vector<std::string> statFields(const std::string &line)
{
    std::vector<std::string> out;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return out;
    std::istringstream in(line.substr(close + 1));
    for (std::string f; in >> f;)
        out.push_back(f);
    return out;
}

void readThreads(pid_t pid, Usage &u)
{
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR *d = opendir(dir.c_str());
    if (!d)
        return;
    while (const dirent *e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        const std::string task = dir + "/" + e->d_name;
        u.cpuNs += std::atoll(slurp(task + "/schedstat").c_str());
        const std::vector<std::string> f = statFields(slurp(task + "/stat"));
        u.diskWait = u.diskWait || (!f.empty() && f[0] == "D");
    }
    closedir(d);
}

Usage readUsage(pid_t pid)
{
    Usage u;
    const std::string base = "/proc/" + std::to_string(pid);
    const std::string status = slurp(base + "/status");
    const std::vector<std::string> stat = statFields(slurp(base + "/stat"));
    if (status.empty() || stat.empty() || stat[0] == "Z")
        return u;
    u.alive = true;
    u.hwmKb = long(field(status, "VmHWM:"));
    u.rssKb = long(field(status, "VmRSS:"));
    u.anonKb = long(field(status, "RssAnon:"));
    u.readBytes = field(slurp(base + "/io"), "rchar:");
    if (stat.size() > 9)
        u.majorFaults = std::atoll(stat[9].c_str());
    readThreads(pid, u);
    return u;
}

// Whether the interval between two readings shows work (see the header).
bool busyBetween(const Usage &a, const Usage &b)
{
    const long long kCpuNs = 2000000, kReadBytes = 1 << 20;
    return b.cpuNs - a.cpuNs >= kCpuNs || (a.readBytes >= 0 && b.readBytes - a.readBytes >= kReadBytes)
        || (a.majorFaults >= 0 && b.majorFaults > a.majorFaults) || b.diskWait;
}

// Windows that cannot be drawn to (input-only ones) refuse a damage
// object, and windows vanish between an event and a query; neither is an
// error here.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

struct TopWindow {
    Damage damage = 0;
    bool mapped = false;
    double mappedAt = -1;
};

class Watch {
public:
    Watch(Display *d, double timeout, double idle) : d_(d), timeout_(timeout), idle_(idle)
    {
        XDamageQueryExtension(d_, &damageEvent_, &damageError_);
        XSelectInput(d_, DefaultRootWindow(d_), SubstructureNotifyMask);
        XSync(d_, False);
    }

    ~Watch()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    bool start(char **argv)
    {
        start_ = now();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL); // no program outlives a killed watch
            execvp(argv[0], argv);
            _exit(127);
        }
        return pid_ > 0;
    }

    double since() const { return now() - start_; }

    // Runs the event loop and the sampling until `done` holds (true) or
    // the timeout passes or the program ends (false, with `why` set).
    bool until(const std::function<bool()> &done, const char *what)
    {
        const double deadline = now() + timeout_;
        while (!done()) {
            if (!usage_.alive && sampled_) {
                why_ = std::string("the program ended while waiting for ") + what;
                return false;
            }
            if (now() > deadline) {
                why_ = std::string("no ") + what + " within the timeout";
                return false;
            }
            step(10);
        }
        return true;
    }

    bool waitFirstPaint()
    {
        return until([this] { return firstPaint_ >= 0; }, "first paint");
    }

    // Waits until the program has been quiet for the idle time after `from`
    // (seconds since the start); the settling moment goes to *at.
    bool waitSettled(double from, double *at)
    {
        const bool ok = until([&] { return since() - std::max(lastBusy_, from) >= idle_; }, "settling");
        *at = std::max(lastBusy_, from);
        return ok;
    }

    // Runs an X tool (xdotool) to its end while events go on being handled;
    // the moment it ended goes to *endedAt (seconds since the start).
    bool tool(const std::vector<std::string> &args, double *endedAt = nullptr)
    {
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        const double deadline = now() + 20;
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (now() > deadline) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                why_ = args[0] + " " + args[1] + " did not end";
                return false;
            }
            step(1);
        }
        if (endedAt)
            *endedAt = since();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            why_ = args[0] + " " + args[1] + " failed";
            return false;
        }
        return true;
    }

    // The shown top-level window of the largest area, or 0.
    Window largestWindow()
    {
        Window best = 0;
        long bestArea = -1;
        for (const auto &[w, t] : windows_) {
            XWindowAttributes a;
            if (t.mapped && XGetWindowAttributes(d_, w, &a) && long(a.width) * a.height > bestArea) {
                best = w;
                bestArea = long(a.width) * a.height;
            }
        }
        return best;
    }

    // A top-level window shown after `after` seconds, or 0.
    Window shownAfter(double after) const
    {
        for (const auto &[w, t] : windows_)
            if (t.mapped && t.mappedAt > after)
                return w;
        return 0;
    }

    bool shown(Window w) const
    {
        const auto it = windows_.find(w);
        return it != windows_.end() && it->second.mapped;
    }

    std::string title(Window w)
    {
        Atom type;
        int format;
        unsigned long n, rest;
        unsigned char *data = nullptr;
        std::string s;
        const Atom name = XInternAtom(d_, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(d_, "UTF8_STRING", False);
        if (XGetWindowProperty(d_, w, name, 0, 4096, False, utf8, &type, &format, &n, &rest, &data) == Success
            && data && n > 0)
            s.assign(reinterpret_cast<char *>(data), n);
        if (data)
            XFree(data);
        char *old = nullptr;
        if (s.empty() && XFetchName(d_, w, &old) && old) {
            s = old;
            XFree(old);
        }
        return s;
    }

    std::vector<Window> shownWindows() const
    {
        std::vector<Window> out;
        for (const auto &[w, t] : windows_)
            if (t.mapped)
                out.push_back(w);
        return out;
    }

    // The last damage at or before `t` (seconds since the start), or -1.
    double lastPaintUntil(double t) const
    {
        double last = -1;
        for (double p : paints_)
            if (p <= t + 0.01)
                last = p;
        return last;
    }

    bool geometry(Window w, int *x, int *y, int *width, int *height)
    {
        XWindowAttributes a;
        Window child;
        if (!XGetWindowAttributes(d_, w, &a))
            return false;
        XTranslateCoordinates(d_, w, DefaultRootWindow(d_), 0, 0, x, y, &child);
        *width = a.width;
        *height = a.height;
        return true;
    }

    const Usage &usage() const { return usage_; }
    long rssPeakKb() const { return rssPeak_; }
    long anonPeakKb() const { return anonPeak_; }
    double firstPaint() const { return firstPaint_; }
    double lastBusy() const { return lastBusy_; }
    const std::string &why() const { return why_; }
    void setWhy(const std::string &w) { why_ = w; }

private:
    // Handles the pending X events, then waits up to `ms` for more; takes a
    // reading of /proc when 10 ms have passed since the last.
    void step(int ms)
    {
        while (XPending(d_)) {
            XEvent e;
            XNextEvent(d_, &e);
            handle(e);
        }
        if (now() - lastSample_ >= 0.010)
            sample();
        struct pollfd p = {ConnectionNumber(d_), POLLIN, 0};
        poll(&p, 1, ms);
    }

    void handle(const XEvent &e)
    {
        const Window root = DefaultRootWindow(d_);
        if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
            windows_[e.xcreatewindow.window].damage =
                XDamageCreate(d_, e.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (e.type == MapNotify && e.xmap.event == root) {
            TopWindow &t = windows_[e.xmap.window];
            t.mapped = true;
            t.mappedAt = since();
        } else if ((e.type == UnmapNotify && e.xunmap.event == root)
                   || (e.type == DestroyNotify && e.xdestroywindow.event == root)) {
            const Window w = e.type == UnmapNotify ? e.xunmap.window : e.xdestroywindow.window;
            windows_[w].mapped = false;
        } else if (e.type == damageEvent_ + XDamageNotify) {
            const auto &n = reinterpret_cast<const XDamageNotifyEvent &>(e);
            const double t = since();
            if (firstPaint_ < 0)
                firstPaint_ = t;
            paints_.push_back(t);
            XDamageSubtract(d_, n.damage, None, None); // report the next drawing too
        }
    }

    void sample()
    {
        const double t = since();
        const Usage u = readUsage(pid_);
        if (sampled_ && u.alive && busyBetween(usage_, u))
            lastBusy_ = t;
        if (u.alive) {
            rssPeak_ = std::max(rssPeak_, u.rssKb);
            anonPeak_ = std::max(anonPeak_, u.anonKb);
        }
        usage_ = u;
        if (!u.alive)
            usage_.hwmKb = lastHwm_;
        else
            lastHwm_ = u.hwmKb;
        sampled_ = true;
        lastSample_ = now();
    }

    Display *d_;
    double timeout_, idle_;
    int damageEvent_ = 0, damageError_ = 0;
    pid_t pid_ = -1;
    double start_ = 0;
    double lastSample_ = 0;
    bool sampled_ = false;
    Usage usage_;
    long lastHwm_ = -1, rssPeak_ = -1, anonPeak_ = -1;
    double firstPaint_ = -1;
    double lastBusy_ = -1;
    std::vector<double> paints_;
    std::map<Window, TopWindow> windows_;
    std::string why_;
};

struct Options {
    double timeout = 60;
    double idle = 0.5;
    std::string failTitle;
    std::string find;
    bool findGlogg = false;
    int program = 0; // index of PROGRAM in argv
};

bool parse(int argc, char **argv, Options &o)
{
    int i = 1;
    for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        const std::string k = argv[i];
        if (k == "--timeout")
            o.timeout = std::atof(argv[i + 1]);
        else if (k == "--idle-ms")
            o.idle = std::atof(argv[i + 1]) / 1000;
        else if (k == "--fail-title")
            o.failTitle = argv[i + 1];
        else if (k == "--find-glimmet" || k == "--find-glogg") {
            o.find = argv[i + 1];
            o.findGlogg = k == "--find-glogg";
        } else
            return false;
    }
    o.program = i;
    return i < argc && o.timeout > 0 && o.idle > 0;
}

void printFigure(const char *key, double seconds)
{
    std::printf("%s %.4f\n", key, seconds);
}

void printMemory(const char *prefix, const Watch &w)
{
    std::printf("hwm%s_kb %ld\nrss_peak%s_kb %ld\nanon_peak%s_kb %ld\n", prefix, w.usage().hwmKb, prefix,
                w.rssPeakKb(), prefix, w.anonPeakKb());
}

// Glimmet: Ctrl+F in its window, TEXT into the Find dialog; Enter runs the
// search and the dialog closes when the search has ended.
bool findGlimmet(Watch &w, const std::string &text, double *enter, double *closed)
{
    const Window main = w.largestWindow();
    const std::string id = std::to_string(main);
    const double before = w.since();
    if (!main || !w.tool({"xdotool", "windowfocus", "--sync", id}) || !w.tool({"xdotool", "key", "ctrl+f"}))
        return false;
    Window dialog = 0;
    if (!w.until([&] { return (dialog = w.shownAfter(before)) != 0; }, "Find dialog"))
        return false;
    const std::string dialogId = std::to_string(dialog);
    if (!w.tool({"xdotool", "windowfocus", "--sync", dialogId})
        || !w.tool({"xdotool", "type", "--delay", "20", text}) || !w.tool({"xdotool", "key", "Return"}, enter))
        return false;
    if (!w.until([&] { return !w.shown(dialog); }, "closing of the Find dialog"))
        return false;
    *closed = w.since();
    return true;
}

// glogg: its search box lies below the main view, at the same place in
// its default layout (a fresh configuration, a 1280 x 1024 screen): a
// click there gives it the focus; Enter starts the search.
bool findGlogg(Watch &w, const std::string &text, double *enter)
{
    int x, y, width, height;
    const Window main = w.largestWindow();
    if (!main || !w.geometry(main, &x, &y, &width, &height)) {
        w.setWhy("no glogg window");
        return false;
    }
    const std::string cx = std::to_string(x + width * 45 / 100);
    const std::string cy = std::to_string(y + height - 196);
    return w.tool({"xdotool", "mousemove", "--sync", cx, cy}) && w.tool({"xdotool", "click", "1"})
        && w.tool({"xdotool", "type", "--delay", "20", text}) && w.tool({"xdotool", "key", "Return"}, enter);
}

bool refused(Watch &w, const Options &o)
{
    bool found = false;
    for (Window win : w.shownWindows()) {
        const std::string t = w.title(win);
        std::printf("window %s\n", t.c_str());
        found = found || (!o.failTitle.empty() && t == o.failTitle);
    }
    return found;
}

int measureFind(Watch &w, const Options &o)
{
    double enter = -1, closed = -1, settled = -1;
    const bool driven = o.findGlogg ? findGlogg(w, o.find, &enter) : findGlimmet(w, o.find, &enter, &closed);
    if (!driven) {
        std::printf("error find: %s\n", w.why().c_str());
        return 1;
    }
    const bool ok = w.waitSettled(enter, &settled);
    const bool started = w.lastBusy() > enter;
    std::printf("find_busy %d\n", started ? 1 : 0);
    if (closed >= 0)
        printFigure("find_closed", closed - enter);
    if (!ok || !started) {
        std::printf("error find: %s\n", ok ? "the program did nothing after Enter" : w.why().c_str());
        return 1;
    }
    printFigure("find", settled - enter);
    printFigure("find_last_paint", std::max(0.0, w.lastPaintUntil(settled) - enter));
    return 0;
}

int run(Watch &w, const Options &o)
{
    if (!w.waitFirstPaint()) {
        std::printf("error %s\n", w.why().c_str());
        return 1;
    }
    printFigure("first_paint", w.firstPaint());
    double settled = -1;
    if (!w.waitSettled(w.firstPaint(), &settled)) {
        std::printf("error %s\n", w.why().c_str());
        return 1;
    }
    printFigure("settled", settled);
    printFigure("last_paint", w.lastPaintUntil(settled));
    printMemory("_open", w);
    if (refused(w, o)) {
        std::printf("error refused: a window titled \"%s\" is shown\n", o.failTitle.c_str());
        return 3;
    }
    const int status = o.find.empty() ? 0 : measureFind(w, o);
    printMemory("", w);
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: program_watch [--timeout S] [--idle-ms MS] [--fail-title TEXT]\n"
                             "       [--find-glimmet TEXT | --find-glogg TEXT] PROGRAM [ARGS...]\n");
        return 2;
    }
    Display *d = XOpenDisplay(nullptr);
    int event, error;
    if (!d || !XDamageQueryExtension(d, &event, &error)) {
        std::fprintf(stderr, "program_watch: no display with the Damage extension\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    int status;
    {
        Watch w(d, o.timeout, o.idle);
        if (!w.start(argv + o.program))
            return 2;
        status = run(w, o);
        std::fflush(stdout);
    }
    XCloseDisplay(d);
    return status;
}
