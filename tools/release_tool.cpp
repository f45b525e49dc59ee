// tovik-release <program> <build> <signing-key.pem> <out-folder> [<release-key.pem>]
// Makes <out>/Tovik.app (the program with its signed file list), <out>/Tovik-<build>.zip
// and <out>/latest.json, ready to be published side by side.
#include "core/error.h"
#include "core/update/ed25519.h"
#include "core/update/manifest.h"
#include "core/update/release_builder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

QByteArray readKey(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return tovik::Ed25519::privateKeyFromPem(file.readAll()).value_or(QByteArray());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: tovik-release <program> <build> <signing-key.pem> <out-folder> [<release-key.pem>]\n");
        return 2;
    }
    const int64_t build = tovik::AppUpdate::parseBuild(args[2]);
    const QByteArray signing = readKey(args[3]);
    const QByteArray release = args.size() > 5 ? readKey(args[5]) : QByteArray();
    if (build < 1 || signing.isEmpty() || (args.size() > 5 && release.isEmpty())) {
        std::fprintf(stderr, "tovik-release: the build must be 1 or more and the keys Ed25519 PEM files\n");
        return 2;
    }
    try {
        QDir().mkpath(args[4]);
        const auto made = tovik::ReleaseBuilder::make(args[1], build, signing, release, QDir(args[4]).absolutePath());
        std::printf("%s\n%s sha256 %s\n", qPrintable(made.bundle), qPrintable(made.archive), qPrintable(made.sha256));
        return 0;
    } catch (const tovik::Error& e) {
        std::fprintf(stderr, "tovik-release: %s\n", e.what());
        return 1;
    }
}
