#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tovik::RawReport {

// A report as a crashing process can write it: plain lines, no allocation on the way.
//
//   tovik-crash 1
//   kind signal|fatal|exception|hang
//   signal <number>            type <text>       value <text>
//   file <text>                line <number>
//   release <text>             build <text>       time <unix seconds>
//   frame <hex address>        (one per frame, innermost first)
//   crumb <unix seconds> <text>
//   maps                       (then /proc/self/maps to the end)

enum class Kind { signal, fatal, exception, hang };

struct Header {
    Kind kind;
    int signal;
    const char* type;
    const char* value; // may be null
    const char* file;  // may be null
    int line;
};

// Async-signal-safe: open, write and close only. Files are made 0600 with a name of the
// time and the process, "<seconds>-<pid>-<n>.crash".
class Writer {
public:
    explicit Writer(const char* folder);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool open();
    void header(const Header& header, const char* release, const char* build);
    void frame(const void* address);
    void crumb(long long time, const char* text);
    void maps();
    bool close();

private:
    void text(const char* s);
    void number(long long value);
    void hex(unsigned long long value);
    void field(const char* name, const char* value);
    void line(const char* value);

    const char* m_folder;
    int m_fd = -1;
    bool m_failed = false;
};

struct Frame {
    quint64 address = 0;
};

struct Crumb {
    qint64 time = 0;
    QString message;
};

struct Mapping {
    quint64 start = 0;
    quint64 end = 0;
    quint64 offset = 0;
    QString path;
};

struct Report {
    Kind kind = Kind::signal;
    int signal = 0;
    QString type;
    QString value;
    QString file;
    int line = 0;
    QString release;
    QString build;
    qint64 time = 0;
    QList<Frame> frames;
    QList<Crumb> crumbs;
    QList<Mapping> maps;
};

// Reads a report back; none when the file is not one (a torn write keeps what it has).
std::optional<Report> read(const QByteArray& bytes);

} // namespace tovik::RawReport
