#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QString>

#include <cstdint>
#include <cstdlib>

// What every fuzz target shares: the input as bytes, split into messages, and a private
// home so that nothing a target writes reaches the user's own folders.
namespace tovik::fuzz {

inline QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Input of several messages: one a line, as the seeds are written.
inline QByteArrayList messages(const QByteArray& input)
{
    return input.split('\n');
}

// Points HOME and the XDG folders at a fresh temporary folder, once per process.
inline void usePrivateHome()
{
    static const bool done = [] {
        char pattern[] = "/tmp/tovik-fuzz-XXXXXX";
        const char* home = ::mkdtemp(pattern);
        if (!home)
            std::abort();
        static QString root;
        root = QString::fromLocal8Bit(home);
        // Gone when the run ends, as a temporary folder should be: every run made one.
        std::atexit([] { QDir(root).removeRecursively(); });
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
            const QString folder = root + QLatin1Char('/') + QString::fromLatin1(name);
            QDir().mkpath(folder);
            qputenv(name, folder.toLocal8Bit());
        }
        return true;
    }();
    (void)done;
}

// A property of a reader that does not hold: stop so that libFuzzer keeps the input.
inline void require(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace tovik::fuzz
