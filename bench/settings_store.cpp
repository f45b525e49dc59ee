// Reading and writing one setting in a domain of 60 keys. Every read checks the file's
// stamp so that another process's change is seen; a read of an unchanged file should stay
// in the microseconds, far below the human pace at which settings are read. A write reads
// the file's current content under the folder's lock and renames a new file over it.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/settings/tovik_settings.h"

using namespace tovik;

namespace {

void fill()
{
    const DefaultsStore store = TovikSettings::defaults();
    for (int i = 0; i < 60; ++i)
        store.setString(QStringLiteral("key%1").arg(i), QStringLiteral("a value of moderate length %1").arg(i));
    TovikSettings::setDictionary({QStringLiteral("Kubernetes"), QStringLiteral("Tovik")});
}

void readUnchanged(benchmark::State& state)
{
    fill();
    for (auto _ : state)
        benchmark::DoNotOptimize(TovikSettings::soundsEnabled());
}
BENCHMARK(readUnchanged);

void readAfterAnOutsideChange(benchmark::State& state)
{
    fill();
    const DefaultsStore store = TovikSettings::defaults();
    const QString path = DefaultsStore::folder() + QLatin1Char('/') + store.domainName() + QStringLiteral(".json");
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QByteArray bytes = file.readAll();
    file.close();
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        // Another process's rewrite: a new file renamed over the old one.
        flip = !flip;
        QFile next(path + QStringLiteral(".next"));
        next.open(QIODevice::WriteOnly);
        next.write(bytes);
        next.write(flip ? " " : "  ");
        next.close();
        ::rename(QFile::encodeName(next.fileName()).constData(), QFile::encodeName(path).constData());
        state.ResumeTiming();
        benchmark::DoNotOptimize(TovikSettings::soundsEnabled());
    }
}
BENCHMARK(readAfterAnOutsideChange);

void write(benchmark::State& state)
{
    fill();
    qint64 days = 0;
    for (auto _ : state)
        TovikSettings::setHistoryDays(++days);
}
BENCHMARK(write);

} // namespace

int main(int argc, char** argv)
{
    // The user's own settings are never touched.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qunsetenv("TOVIK_DEFAULTS_SUITE");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
