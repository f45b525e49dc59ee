#pragma once

#include "core/update/ed25519.h"
#include "core/update/release_builder.h"
#include "core/update/update_failure.h"
#include "core/update/update_keys.h"

#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace tovik::test {

// The update failure a step throws; a test failure when it throws none.
inline AppUpdate::Failure failureOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const AppUpdate::Failure& f) {
        return f;
    }
    ADD_FAILURE() << "no failure";
    return AppUpdate::Failure::checksum();
}

// Keys made for one test, and installed folders signed with them.
struct UpdateFixture {
    QTemporaryDir temp;
    Ed25519::KeyPair signing = Ed25519::generate();
    Ed25519::KeyPair release = Ed25519::generate();

    AppUpdate::Keys keys(bool withRelease = false) const
    {
        return {signing.publicKey, withRelease ? release.publicKey : QByteArray()};
    }

    QString path(const QString& relative) const { return temp.path() + QLatin1Char('/') + relative; }

    static void write(const QString& file, const QByteArray& bytes, mode_t mode = 0644)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        ::chmod(QFile::encodeName(file).constData(), mode);
    }

    // A signed folder "<folder>/Tovik.app" holding a program and a framework-style link.
    QString makeApp(const QString& folder, int64_t build, const QString& identifier = QStringLiteral("com.kelm.tovik"),
                    bool countersign = false) const
    {
        const QString app = path(folder) + QStringLiteral("/Tovik.app");
        write(app + QStringLiteral("/bin/tovik"), "#!/bin/sh\necho build " + QByteArray::number(qlonglong(build)) + "\n", 0755);
        write(app + QStringLiteral("/lib/Versions/A/data.txt"), "data");
        QFile::link(QStringLiteral("A"), app + QStringLiteral("/lib/Versions/Current"));
        ReleaseBuilder::sign(app, identifier, build, signing.privateKey, countersign ? release.privateKey : QByteArray());
        return app;
    }
};

} // namespace tovik::test
