#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

namespace tovik::test {

namespace {
QTemporaryDir& homeDir()
{
    static QTemporaryDir dir;
    return dir;
}
} // namespace

void isolateUserFolders()
{
    const QString home = homeDir().path();
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_STATE_HOME", (home + QStringLiteral("/.local/state")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toUtf8());
    qunsetenv("TOVIK_DEFAULTS_SUITE");
    qunsetenv("TOVIK_QA_AUDIO_DIR");
    qunsetenv("TOVIK_DOTENV");
    for (const char* name : {"DEEPGRAM_API_KEY", "ASSEMBLYAI_API_KEY", "ELEVENLABS_API_KEY",
                             "OPENAI_API_KEY", "ANTHROPIC_API_KEY"})
        qunsetenv(name);
    QDir().mkpath(home);
}

QString testHome()
{
    return homeDir().path();
}

EnvGuard::EnvGuard(const char* name, std::optional<QByteArray> value)
    : m_name(name)
{
    if (qEnvironmentVariableIsSet(name))
        m_old = qgetenv(name);
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

EnvGuard::~EnvGuard()
{
    if (m_old)
        qputenv(m_name.constData(), *m_old);
    else
        qunsetenv(m_name.constData());
}

bool waitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    while (!predicate()) {
        if (timer.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

} // namespace tovik::test
