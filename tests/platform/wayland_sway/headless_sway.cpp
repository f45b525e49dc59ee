#include "headless_sway.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <QElapsedTimer>
#include <unistd.h>

namespace tovik::platform::testing {

namespace {
constexpr uid_t nobody = 65534;
} // namespace

QString HeadlessSway::unavailableReason()
{
    if (::getuid() != 0)
        return QStringLiteral("the test starts sway as another user, which needs root");
    for (const char* tool : {"sway", "setpriv", "mousepad", "foot", "wl-paste", "wl-copy"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QStringLiteral("%1 is missing (run scripts/setup.sh)").arg(QString::fromLatin1(tool));
    return {};
}

HeadlessSway::HeadlessSway()
{
    const QString swayDir = m_dir.path() + QStringLiteral("/sway");
    const QString clientDir = m_dir.path() + QStringLiteral("/client");
    QDir().mkpath(swayDir);
    QDir().mkpath(clientDir);
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    QFile::setPermissions(clientDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile config(swayDir + QStringLiteral("/config"));
    config.open(QIODevice::WriteOnly);
    config.write("xwayland disable\noutput HEADLESS-1 resolution 1280x800\n");
    config.close();
    for (const QString& path : {swayDir, config.fileName()})
        if (::chown(QFile::encodeName(path).constData(), nobody, nobody) != 0)
            return;
    QFile::setPermissions(swayDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    env.insert(QStringLiteral("HOME"), swayDir);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), swayDir);
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    m_sway.setProcessEnvironment(env);
    m_sway.setWorkingDirectory(swayDir);
    m_sway.setProcessChannelMode(QProcess::MergedChannels);
    m_sway.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                                             QStringLiteral("sway"), QStringLiteral("-c"), config.fileName()});
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000 && m_sway.state() != QProcess::NotRunning) {
        const QStringList sockets = QDir(swayDir).entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
        if (!sockets.isEmpty() && QFile::exists(waylandDisplay())) {
            m_socket = swayDir + u'/' + sockets.first();
            break;
        }
        QThread::msleep(20);
    }
}

HeadlessSway::~HeadlessSway()
{
    for (auto& client : m_clients) {
        client->terminate();
        if (!client->waitForFinished(2000))
            client->kill();
        client->waitForFinished(1000);
    }
    m_sway.terminate();
    if (!m_sway.waitForFinished(3000))
        m_sway.kill();
    m_sway.waitForFinished(1000);
}

QString HeadlessSway::log() const
{
    return QString::fromLocal8Bit(const_cast<QProcess&>(m_sway).readAll());
}

QProcessEnvironment HeadlessSway::clientEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay());
    env.insert(QStringLiteral("SWAYSOCK"), m_socket);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path() + QStringLiteral("/client"));
    env.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("HOME"), m_dir.path() + QStringLiteral("/client"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path() + QStringLiteral("/client/config"));
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    env.remove(QStringLiteral("DISPLAY"));
    return env;
}

QProcess* HeadlessSway::start(const QString& program, const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(clientEnvironment());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, arguments);
    m_clients.push_back(std::move(process));
    return m_clients.back().get();
}

} // namespace tovik::platform::testing
