// bench_text_peak FILE: loads FILE into a text box and prints the process's
// memory high-water mark before and after, and the text's length:
//   "<before kB> <after kB> <UTF-16 units>"
// Exit status 0 when the load succeeded. bench_text runs it once per size so
// that every figure starts from a process that has loaded nothing yet.
#include "app/TextBox.h"
#include "platform/LocalFileStore.h"

#include <QString>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// A "Name:   123 kB" field of /proc/self/status, in kB; -1 when missing.
long statusKb(const char *field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line)) {
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::stol(line.substr(n + 1));
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_text_peak FILE\n");
        return 2;
    }
    const long before = statusKb("VmHWM");
    glimmet::LocalFileStore store;
    glimmet::TextBox tb;
    const bool ok = tb.loadFile(store, QString::fromLocal8Bit(argv[1]));
    const long after = statusKb("VmHWM");
    std::printf("%ld %ld %lld\n", before, after, ok ? (long long)tb.text().size() : -1LL);
    return ok ? 0 : 1;
}
