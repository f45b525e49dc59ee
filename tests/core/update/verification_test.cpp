#include "core/update/bundle_layout.h"
#include "core/update/checksum.h"
#include "core/update/update_failure.h"
#include "core/update/verification.h"

#include "update_fixture.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using AppUpdate::Failure;
using AppUpdate::Notarization;

const QString id = QStringLiteral("com.kelm.tovik");

TEST(Verification, ChecksumOfAFile)
{
    test::UpdateFixture f;
    f.write(f.path(QStringLiteral("empty")), {});
    EXPECT_EQ(AppUpdate::sha256(f.path(QStringLiteral("empty"))),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    f.write(f.path(QStringLiteral("abc")), "abc");
    EXPECT_EQ(AppUpdate::sha256(f.path(QStringLiteral("abc"))),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_THROW(AppUpdate::sha256(f.path(QStringLiteral("missing"))), Error);
}

TEST(Verification, AcceptsASignedNewerBuild)
{
    test::UpdateFixture f;
    const QString app = f.makeApp(QStringLiteral("new"), 58);
    EXPECT_NO_THROW(AppUpdate::verify(app, id, 58, 57, f.keys(), false));
}

TEST(Verification, RefusesWhatTheSignatureDoesNotCover)
{
    test::UpdateFixture f;
    struct Case {
        const char* name;
        std::function<void(const QString& app)> spoil;
        Failure::Kind kind;
        const char* detail;
    };
    const Case cases[] = {
        {"changed file", [](const QString& app) { test::UpdateFixture::write(app + QStringLiteral("/bin/tovik"), "evil", 0755); },
         Failure::Kind::signature, "bin/tovik was changed"},
        {"mode changed", [](const QString& app) { ::chmod(QFile::encodeName(app + QStringLiteral("/lib/Versions/A/data.txt")).constData(), 0755); },
         Failure::Kind::signature, "was changed"},
        {"added file", [](const QString& app) { test::UpdateFixture::write(app + QStringLiteral("/bin/extra"), "x"); },
         Failure::Kind::signature, "bin/extra isn't in the signed list"},
        {"removed file", [](const QString& app) { QFile::remove(app + QStringLiteral("/lib/Versions/A/data.txt")); },
         Failure::Kind::signature, "is missing"},
        {"no signature", [](const QString& app) { QFile::remove(app + QLatin1Char('/') + BundleLayout::signature()); },
         Failure::Kind::signature, "no signature"},
        {"edited list", [](const QString& app) {
             QFile list(app + QLatin1Char('/') + BundleLayout::fileList());
             list.open(QIODevice::ReadOnly);
             QByteArray bytes = list.readAll().replace("\"58\"", "\"59\"");
             list.close();
             test::UpdateFixture::write(list.fileName(), bytes);
         },
         Failure::Kind::signature, "signature doesn't match"},
        {"absolute link", [](const QString& app) { QFile::link(QStringLiteral("/usr/lib"), app + QStringLiteral("/lib/sys")); },
         Failure::Kind::signature, "lib/sys links outside the app"},
        {"climbing link", [](const QString& app) { QFile::link(QStringLiteral("../../x"), app + QStringLiteral("/lib/up")); },
         Failure::Kind::signature, "lib/up links outside the app"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString app = f.makeApp(QString::fromUtf8(c.name), 58);
        c.spoil(app);
        const Failure failure = test::failureOf([&] { AppUpdate::verify(app, id, 58, 57, f.keys(), false); });
        EXPECT_EQ(failure.kind(), c.kind);
        EXPECT_TRUE(failure.detail().contains(QString::fromUtf8(c.detail))) << failure.description().toStdString();
    }
}

TEST(Verification, AnotherKeyIsRefusedBeforeTheBuildIsRead)
{
    test::UpdateFixture f;
    test::UpdateFixture other;
    const QString app = other.makeApp(QStringLiteral("other"), 57); // also not newer
    EXPECT_EQ(test::failureOf([&] { AppUpdate::verify(app, id, 58, 57, f.keys(), false); }).kind(), Failure::Kind::signature);
    // A build with no signing key accepts nothing.
    EXPECT_EQ(test::failureOf([&] { AppUpdate::verify(app, id, 57, 1, {}, false); }).kind(), Failure::Kind::signature);
}

TEST(Verification, IdentifierAndBuild)
{
    test::UpdateFixture f;
    const QString other = f.makeApp(QStringLiteral("other"), 58, QStringLiteral("com.example.other"));
    EXPECT_EQ(test::failureOf([&] { AppUpdate::verify(other, id, 58, 57, f.keys(), false); }),
              Failure::wrongApp(QStringLiteral("com.example.other")));
    const QString app = f.makeApp(QStringLiteral("app"), 59);
    EXPECT_EQ(test::failureOf([&] { AppUpdate::verify(app, id, 58, 57, f.keys(), false); }), Failure::notNewer(59));
    EXPECT_EQ(test::failureOf([&] { AppUpdate::verify(app, id, 59, 59, f.keys(), false); }), Failure::notNewer(59));
    EXPECT_EQ(test::failureOf([&] { AppUpdate::verify(f.path(QStringLiteral("none")), id, 59, 1, f.keys(), false); }),
              Failure::notAnApp());
}

TEST(Verification, ReleaseSignature)
{
    test::UpdateFixture f;
    const QString plain = f.makeApp(QStringLiteral("plain"), 58);
    const QString countersigned = f.makeApp(QStringLiteral("countersigned"), 58, id, true);
    EXPECT_EQ(AppUpdate::notarization(countersigned, f.keys(true)), Notarization::notarized());
    EXPECT_EQ(AppUpdate::notarization(plain, f.keys(true)).kind, Notarization::Kind::notNotarized);
    EXPECT_EQ(AppUpdate::notarization(countersigned, f.keys(false)).kind, Notarization::Kind::notNotarized);
    test::UpdateFixture other;
    EXPECT_EQ(AppUpdate::notarization(countersigned, {f.signing.publicKey, other.release.publicKey}).kind,
              Notarization::Kind::notNotarized);

    EXPECT_NO_THROW(AppUpdate::verify(countersigned, id, 58, 57, f.keys(true), true));
    EXPECT_EQ(test::failureOf([&] { AppUpdate::verify(plain, id, 58, 57, f.keys(true), true); }).kind(),
              Failure::Kind::notNotarized);
    // Not required: the missing second signature does not matter.
    EXPECT_NO_THROW(AppUpdate::verify(plain, id, 58, 57, f.keys(true), false));
}

TEST(Verification, VerdictTexts)
{
    EXPECT_EQ(Notarization::notarized().text(), QStringLiteral("notarized"));
    EXPECT_EQ(Notarization::notNotarized(QStringLiteral("x")).text(), QStringLiteral("notNotarized(\"x\")"));
    EXPECT_EQ(Notarization::unknown(QStringLiteral("y")).text(), QStringLiteral("unknown(\"y\")"));
}

} // namespace
} // namespace tovik
