#include "core/crash/raw_report.h"

#include <atomic>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace tovik::RawReport {

namespace {

std::atomic<int> g_sequence{0};

size_t length(const char* s)
{
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

// Formats into `buffer` (at least 24 bytes) and returns the start of the digits.
char* digits(char* end, unsigned long long value, unsigned base)
{
    *--end = '\0';
    do {
        const unsigned d = unsigned(value % base);
        *--end = char(d < 10 ? '0' + d : 'a' + d - 10);
        value /= base;
    } while (value);
    return end;
}

constexpr struct {
    Kind kind;
    const char* name;
} kindNames[] = {{Kind::signal, "signal"}, {Kind::fatal, "fatal"}, {Kind::exception, "exception"}, {Kind::hang, "hang"}};

} // namespace

Writer::Writer(const char* folder) : m_folder(folder) {}

Writer::~Writer()
{
    close();
}

bool Writer::open()
{
    char path[1200];
    char number[24];
    size_t at = 0;
    auto add = [&](const char* s) {
        const size_t n = std::min(length(s), sizeof path - 1 - at);
        std::memcpy(path + at, s, n);
        at += n;
    };
    add(m_folder);
    add("/");
    add(digits(number + sizeof number, static_cast<unsigned long long>(time(nullptr)), 10));
    add("-");
    add(digits(number + sizeof number, static_cast<unsigned long long>(getpid()), 10));
    add("-");
    add(digits(number + sizeof number, static_cast<unsigned long long>(g_sequence.fetch_add(1)), 10));
    add(".crash");
    path[at] = '\0';
    m_fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    return m_fd >= 0;
}

void Writer::text(const char* s)
{
    if (m_fd < 0)
        return;
    size_t left = length(s);
    while (left > 0) {
        const ssize_t n = ::write(m_fd, s, left);
        if (n <= 0) {
            m_failed = true;
            return;
        }
        s += n;
        left -= size_t(n);
    }
}

void Writer::number(long long value)
{
    char buffer[24];
    if (value < 0) {
        text("-");
        value = -value;
    }
    text(digits(buffer + sizeof buffer, static_cast<unsigned long long>(value), 10));
}

void Writer::hex(unsigned long long value)
{
    char buffer[24];
    text("0x");
    text(digits(buffer + sizeof buffer, value, 16));
}

void Writer::field(const char* name, const char* value)
{
    text(name);
    text(" ");
    line(value);
}

// A value is one line: a line break in it ends the value early rather than start a new field.
void Writer::line(const char* value)
{
    char line[512];
    size_t n = 0;
    while (value[n] && value[n] != '\n' && n < sizeof line - 1) {
        line[n] = value[n];
        ++n;
    }
    line[n] = '\0';
    text(line);
    text("\n");
}

void Writer::header(const Header& header, const char* release, const char* build)
{
    text("tovik-crash 1\n");
    for (const auto& entry : kindNames) {
        if (entry.kind == header.kind)
            field("kind", entry.name);
    }
    text("signal ");
    number(header.signal);
    text("\n");
    field("type", header.type);
    if (header.value)
        field("value", header.value);
    if (header.file) {
        field("file", header.file);
        text("line ");
        number(header.line);
        text("\n");
    }
    field("release", release);
    field("build", build);
    text("time ");
    number(static_cast<long long>(::time(nullptr)));
    text("\n");
}

void Writer::frame(const void* address)
{
    text("frame ");
    hex(reinterpret_cast<unsigned long long>(address));
    text("\n");
}

void Writer::crumb(long long time, const char* message)
{
    text("crumb ");
    number(time);
    text(" ");
    line(message);
}

void Writer::maps()
{
    text("maps\n");
    const int in = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer - 1);
        if (n <= 0)
            break;
        buffer[n] = '\0';
        text(buffer);
    }
    ::close(in);
}

bool Writer::close()
{
    if (m_fd < 0)
        return false;
    const bool ok = !m_failed && ::fsync(m_fd) == 0;
    ::close(m_fd);
    m_fd = -1;
    return ok;
}

namespace {

using Setter = void (*)(Report&, const QByteArray&);

QString utf8(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

const struct {
    const char* name;
    Setter set;
} fields[] = {
    {"kind",
     [](Report& r, const QByteArray& v) {
         for (const auto& entry : kindNames) {
             if (v == entry.name)
                 r.kind = entry.kind;
         }
     }},
    {"signal", [](Report& r, const QByteArray& v) { r.signal = v.toInt(); }},
    {"type", [](Report& r, const QByteArray& v) { r.type = utf8(v); }},
    {"value", [](Report& r, const QByteArray& v) { r.value = utf8(v); }},
    {"file", [](Report& r, const QByteArray& v) { r.file = utf8(v); }},
    {"line", [](Report& r, const QByteArray& v) { r.line = v.toInt(); }},
    {"release", [](Report& r, const QByteArray& v) { r.release = utf8(v); }},
    {"build", [](Report& r, const QByteArray& v) { r.build = utf8(v); }},
    {"time", [](Report& r, const QByteArray& v) { r.time = v.toLongLong(); }},
    {"frame", [](Report& r, const QByteArray& v) { r.frames.append(Frame{v.toULongLong(nullptr, 16)}); }},
    {"crumb",
     [](Report& r, const QByteArray& v) {
         const qsizetype gap = v.indexOf(' ');
         r.crumbs.append(Crumb{v.left(gap).toLongLong(), gap < 0 ? QString() : utf8(v.mid(gap + 1))});
     }},
};

// "start-end perms offset dev inode path"
std::optional<Mapping> mapping(const QByteArray& line)
{
    const QList<QByteArray> parts = line.simplified().split(' ');
    if (parts.size() < 6 || !parts[0].contains('-'))
        return std::nullopt;
    const QList<QByteArray> range = parts[0].split('-');
    Mapping out;
    out.start = range[0].toULongLong(nullptr, 16);
    out.end = range[1].toULongLong(nullptr, 16);
    out.offset = parts[2].toULongLong(nullptr, 16);
    out.path = utf8(parts.mid(5).join(' '));
    return out;
}

} // namespace

std::optional<Report> read(const QByteArray& bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.first() != "tovik-crash 1")
        return std::nullopt;
    Report report;
    qsizetype i = 1;
    for (; i < lines.size() && lines[i] != "maps"; ++i) {
        const qsizetype space = lines[i].indexOf(' ');
        const QByteArray name = space < 0 ? lines[i] : lines[i].left(space);
        const QByteArray value = space < 0 ? QByteArray() : lines[i].mid(space + 1);
        for (const auto& field : fields) {
            if (name == field.name)
                field.set(report, value);
        }
    }
    for (++i; i < lines.size(); ++i) {
        if (const auto m = mapping(lines[i]))
            report.maps.append(*m);
    }
    return report;
}

} // namespace tovik::RawReport
