#include "platform/secrets/secret_service_store.h"

#include "core/account/auth_session.h"
#include "core/account/session_vault.h"

#include "support/test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>

namespace tovik {
namespace {

// A session bus of the test's own, which starts no service by itself, and on it, once asked,
// GNOME Keyring's Secret Service, unlocked, its keyrings in a temporary folder. The bus
// address is set for this process before libsecret first connects.
class PrivateSecretService {
public:
    PrivateSecretService()
    {
        QFile config(folder.path() + QStringLiteral("/bus.conf"));
        config.open(QIODevice::WriteOnly);
        config.write("<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
                     "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                     "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
        config.close();
        bus.setProgram(QStringLiteral("dbus-daemon"));
        bus.setArguments({QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                          QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        bus.start();
        if (!bus.waitForReadyRead(20000))
            return;
        address = QString::fromUtf8(bus.readLine()).trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }

    bool startKeyring()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        env.insert(QStringLiteral("XDG_DATA_HOME"), folder.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
        env.insert(QStringLiteral("HOME"), folder.path());
        keyring.setProcessEnvironment(env);
        keyring.setProgram(QStringLiteral("gnome-keyring-daemon"));
        keyring.setArguments({QStringLiteral("--foreground"), QStringLiteral("--components=secrets"),
                              QStringLiteral("--unlock"), QStringLiteral("--control-directory=") + folder.path()});
        keyring.start();
        keyring.write("test-password");
        keyring.closeWriteChannel();
        return waitForOwner();
    }

    ~PrivateSecretService()
    {
        for (QProcess* process : {&keyring, &bus}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(5000);
        }
    }

    bool hasBus() const { return !address.isEmpty(); }
    // The keyring stops answering (and answers again) while it keeps its name on the bus.
    void pause(bool paused) { ::kill(pid_t(keyring.processId()), paused ? SIGSTOP : SIGCONT); }

private:
    // Until the Secret Service's name has an owner on the bus.
    bool waitForOwner()
    {
        return test::waitUntil(
            [&] {
                QProcess ask;
                ask.start(QStringLiteral("dbus-send"),
                          {QStringLiteral("--bus=") + address, QStringLiteral("--print-reply"),
                           QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                           QStringLiteral("org.freedesktop.DBus.NameHasOwner"), QStringLiteral("string:org.freedesktop.secrets")});
                ask.waitForFinished(5000);
                return ask.readAllStandardOutput().contains("boolean true");
            },
            std::chrono::seconds(30));
    }

    QTemporaryDir folder;
    QProcess bus;
    QProcess keyring;
    QString address;
};

TEST(SecretServiceStore, KeepsTheSessionInARealSecretService)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
        << "scripts/setup.sh installs gnome-keyring";
    PrivateSecretService service;
    ASSERT_TRUE(service.hasBus());

    // No Secret Service answers: nothing is kept, and nothing fails.
    auto store = std::make_shared<platform::SecretServiceStore>();
    EXPECT_FALSE(store->write(SessionVault::item(), "x"));
    EXPECT_FALSE(store->read(SessionVault::item()));
    store->remove(SessionVault::item());

    ASSERT_TRUE(service.startKeyring());
    const SecretItem other{QStringLiteral("com.kelm.tovik.other"), QStringLiteral("supabase")};
    ASSERT_TRUE(store->write(other, "keep me"));

    const SessionVault vault(store);
    EXPECT_FALSE(vault.load());
    const AuthSession session{QStringLiteral("access"), QStringLiteral("refresh"),
                              QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 8), Qt::UTC), QStringLiteral("user"),
                              QStringLiteral("ann@example.com")};
    EXPECT_TRUE(vault.save(session));
    AuthSession renewed = session;
    renewed.accessToken = QStringLiteral("access-2");
    renewed.email.reset();
    EXPECT_TRUE(vault.save(renewed)); // replaces the item in place
    EXPECT_EQ(vault.load(), renewed);
    // A second store object (a restart) reads the same item.
    EXPECT_EQ(SessionVault(std::make_shared<platform::SecretServiceStore>()).load(), renewed);
    vault.clear();
    vault.clear();
    EXPECT_FALSE(vault.load());
    EXPECT_EQ(store->read(other), QByteArray("keep me"));

    // A Secret Service that does not answer holds no call for the D-Bus time-out (25 s):
    // each gives up after its bound, as if none ran.
    auto bounded = std::make_shared<platform::SecretServiceStore>(std::chrono::milliseconds(300));
    const SecretItem unanswered{QStringLiteral("com.kelm.tovik.unanswered"), QStringLiteral("supabase")};
    service.pause(true);
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(bounded->read(other));
    EXPECT_FALSE(bounded->write(unanswered, "late"));
    bounded->remove(unanswered);
    EXPECT_LT(waited.elapsed(), 10000);
    service.pause(false);
    EXPECT_EQ(store->read(other), QByteArray("keep me"));
}

} // namespace
} // namespace tovik
