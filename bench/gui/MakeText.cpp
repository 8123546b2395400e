// make_text FILE BYTES KIND: writes a log-like text of exactly BYTES bytes to
// FILE. Each line is a time stamp, a level, a worker name and a message, 60
// to 120 bytes with its line end ("\n"); the last line is cut or padded so
// that the size comes out exact, and the file always ends in a line end.
// KIND is the message's alphabet:
//   ascii    English words, bytes 0x20-0x7E only;
//   utf8     Cyrillic, Greek, Chinese and Japanese words among ASCII ones
//            (2- and 3-byte UTF-8 sequences on every line);
//   cp1252   Western European words in Windows-1252 (bytes 0x80-0xFF such as
//            0xE9 "é", 0x80 "€", 0x93/0x94 quotes), on every line, standing
//            between ASCII bytes, so the file is not valid UTF-8.
// No line holds the text "zqxjkw" in any letter case: a search for it reads
// the whole text and finds nothing. The same BYTES and KIND give the same
// file every run. Writes in blocks of 16 MiB (10 GB in about half a minute)
// and prints the number of lines written. Exit status 1 when FILE cannot be
// written whole (the partial file is removed), 2 on a bad argument.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kAsciiWords = {
    "request", "served",  "from",    "cache",   "upstream", "timeout", "retry",  "session",
    "opened",  "closed",  "user",    "login",   "query",    "rows",    "bytes",  "sent",
    "to",      "client",  "latency", "ok",      "failed",   "index",   "rebuilt", "queue",
    "depth",   "worker",  "idle",    "disk",    "flush",    "commit",  "node",   "joined"};

const std::vector<std::string> kUtf8Words = {
    "запрос",    "обработан", "сервер",  "ошибка",   "αίτημα", "διακομιστής", "σφάλμα", "χρήστης",
    "请求",      "服务器",    "日志",    "已完成",   "処理済み", "接続",     "ユーザー", "キャッシュ",
    "request",   "ok",        "user",    "bytes",    "Ελλάδα", "Москва",    "東京",   "北京"};

// Windows-1252 bytes: é E9, ü FC, ö F6, ß DF, ç E7, å E5, ø F8, ï EF, à E0,
// € 80, … 85, Š 8A, “ 93, ” 94, – 96, ™ 99, œ 9C.
const std::vector<std::string> kCp1252Words = {
    "caf\xE9",     "M\xFCller",   "gr\xF6\xDF" "e", "fa\xE7" "ade", "\xE5r",     "sm\xF8rrebr\xF8" "d",
    "na\xEF" "ve", "\xE0",        "12 \x80",      "wait\x85",     "\x8A" "koda", "\x93quoted\x94",
    "\x96",        "Glimmet\x99", "\x9C" "uvre",  "request",      "user",      "bytes",
    "served",      "from",        "cache",        "ok"};

const char *const kLevels[] = {"INFO ", "DEBUG", "WARN ", "ERROR", "INFO ", "INFO "};

// A small fast generator (xorshift64*): the same numbers every run.
struct Random {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::uint64_t next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 2685821657736338717ull;
    }
    int below(int n) { return int(next() % std::uint64_t(n)); }
};

// Whether `word` holds a byte above 0x7F.
bool highBytes(const std::string &word)
{
    for (unsigned char c : word)
        if (c > 0x7F)
            return true;
    return false;
}

// A message of about `length` bytes from `words`, with at least one word of
// the kind's own alphabet (one with high bytes) when the kind has them.
std::string message(const std::vector<std::string> &words, std::size_t length, Random &rnd)
{
    std::string s;
    bool high = false;
    while (s.size() < length) {
        const std::string &w = words[std::size_t(rnd.below(int(words.size())))];
        s += w;
        s += ' ';
        high = high || highBytes(w);
    }
    if (!high && highBytes(words.front()))
        s += words.front();
    return s;
}

// The messages lines draw from: many, so that the text does not repeat in
// a short period, each 16 to 72 bytes.
std::vector<std::string> messagePool(const std::vector<std::string> &words)
{
    Random rnd;
    std::vector<std::string> pool(8192);
    for (std::string &m : pool)
        m = message(words, std::size_t(16 + rnd.below(57)), rnd);
    return pool;
}

void twoDigits(char *p, unsigned v)
{
    p[0] = char('0' + v / 10);
    p[1] = char('0' + v % 10);
}

// "2026-12-20 HH:MM:SS.mmm LEVEL [worker-NN] " for the time `ms` after
// midnight (wrapping each day), 42 bytes.
void header(std::string &line, std::uint64_t ms, const char *level, int worker)
{
    char h[64];
    std::memcpy(h, "2026-12-20 00:00:00.000 ", 24);
    const unsigned dayMs = unsigned(ms % 86400000u);
    twoDigits(h + 11, dayMs / 3600000u);
    twoDigits(h + 14, dayMs / 60000u % 60u);
    twoDigits(h + 17, dayMs / 1000u % 60u);
    h[20] = char('0' + dayMs / 100u % 10u);
    twoDigits(h + 21, dayMs % 100u);
    std::memcpy(h + 24, level, 5);
    std::memcpy(h + 29, " [worker-", 9);
    twoDigits(h + 38, unsigned(worker));
    std::memcpy(h + 40, "] ", 2);
    line.append(h, 42);
}

// Makes `line` (without a line end) exactly n bytes with its line end: cut
// where no UTF-8 sequence is split (never before a byte 0x80-0xBF), then
// padded with dots.
void fit(std::string &line, std::size_t n)
{
    if (line.size() > n - 1) {
        std::size_t cut = n - 1;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        line.resize(cut);
    }
    line.append(n - 1 - line.size(), '.');
    line += '\n';
}

// One line without its line end: the 42-byte header and a message, with a
// request number after short ones so that lengths spread over the range.
void nextLine(std::string &line, const std::vector<std::string> &pool, Random &rnd, std::uint64_t &ms)
{
    ms += std::uint64_t(rnd.below(40));
    header(line, ms, kLevels[rnd.below(6)], rnd.below(32));
    line += pool[std::size_t(rnd.below(int(pool.size())))];
    if (line.size() < 70) {
        line += "#";
        line += std::to_string(rnd.next() % 100000000u);
    }
}

bool writeAll(int fd, const char *data, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        data += w;
        n -= std::size_t(w);
    }
    return true;
}

// Writes `total` bytes of lines to fd. False on a write error.
bool writeText(int fd, std::uint64_t total, const std::vector<std::string> &words, std::uint64_t *lines)
{
    const std::vector<std::string> pool = messagePool(words);
    const std::size_t block = std::size_t(16) << 20;
    std::string buffer;
    buffer.reserve(block + 256);
    std::string line;
    Random rnd;
    std::uint64_t ms = 0, written = 0;
    while (written < total) {
        buffer.clear();
        while (buffer.size() < block && written + buffer.size() < total) {
            line.clear();
            nextLine(line, pool, rnd, ms);
            const std::uint64_t left = total - written - buffer.size();
            const std::size_t length = std::min<std::size_t>(std::max<std::size_t>(line.size() + 1, 60), 120);
            fit(line, std::size_t(std::min<std::uint64_t>(left, length))); // the last line is cut to fit
            buffer += line;
            ++*lines;
        }
        if (!writeAll(fd, buffer.data(), buffer.size()))
            return false;
        written += buffer.size();
    }
    return true;
}

const std::vector<std::string> *wordsOf(const std::string &kind)
{
    if (kind == "ascii")
        return &kAsciiWords;
    if (kind == "utf8")
        return &kUtf8Words;
    if (kind == "cp1252")
        return &kCp1252Words;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> *words = argc == 4 ? wordsOf(argv[3]) : nullptr;
    char *end = nullptr;
    const unsigned long long total = argc == 4 ? std::strtoull(argv[2], &end, 10) : 0;
    if (!words || !end || *end != '\0') {
        std::fprintf(stderr, "usage: make_text FILE BYTES ascii|utf8|cp1252\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::uint64_t lines = 0;
    const bool ok = writeText(fd, total, *words, &lines);
    if (::close(fd) != 0 || !ok) {
        std::fprintf(stderr, "make_text: cannot write %s: %s\n", argv[1], std::strerror(errno));
        ::unlink(argv[1]);
        return 1;
    }
    std::printf("%llu\n", static_cast<unsigned long long>(lines));
    return 0;
}
