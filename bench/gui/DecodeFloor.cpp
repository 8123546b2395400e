// decode_floor FILE: the least a program can do to show FILE's text: read it
// whole and decode it from UTF-8. Prints the seconds that took, from the
// process's start as the clock of this process sees it (the program's own
// start-up included), and the peak memory:  "<seconds> <VmHWM kB>".
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

long hwmKb()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::stol(line.substr(6));
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: decode_floor FILE\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = f.readAll();
    const QString text = QString::fromUtf8(bytes);
    std::printf("%.4f %ld %lld\n", timer.nsecsElapsed() / 1e9, hwmKb(), (long long)text.size());
    return 0;
}
