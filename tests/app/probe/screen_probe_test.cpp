#include "app/probe/screen_probe.h"
#include "core/concurrency/virtual_clock.h"
#include "platform/accessibility/ax_names.h"
#include "platform/fake/fake_accessibility.h"
#include "platform/fake/fake_workspace.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovik {
namespace {

namespace N = platform::AXNames;
using platform::AXElementRef;
using platform::AXValue;
using platform::FakeAXElement;
using platform::RunningApp;

constexpr qint32 pid = 321;

struct ProbeFixture {
    VirtualClock clock;
    platform::FakeAccessibility accessibility;
    platform::FakeWorkspace workspace;
    QStringList printed;
    QTemporaryDir out;
    std::shared_ptr<FakeAXElement> app = FakeAXElement::make();
    std::shared_ptr<FakeAXElement> window = FakeAXElement::make({{N::role, N::window}, {N::title, QStringLiteral("Inbox – Mail")}});
    RunningApp mail{pid, QStringLiteral("org.example.Mail"), QStringLiteral("Mail"), {}};

    ProbeFixture()
    {
        accessibility.setApplication(pid, app);
        workspace.setFrontmost(mail);
        window->addChild(FakeAXElement::make({{N::role, N::staticText}, {N::value, QStringLiteral("Hello there, friend")}}));
        app->set(N::focusedWindow, AXValue(AXElementRef(window)));
    }
    ScreenProbe::Environment env()
    {
        return {accessibility, workspace, [this] { return clock.uptime(); }, [this] { return clock.now(); },
                [this](double s) { clock.advance(s); }, [this](const QString& line) { printed.append(line); }};
    }
    int run(QStringList args)
    {
        args.prepend(QStringLiteral("--screen-probe"));
        args.prepend(QStringLiteral("tovik"));
        return ScreenProbe::runFromCommandLine(env(), args);
    }
    QJsonObject json(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return QJsonDocument::fromJson(file.readAll()).object();
    }
};

TEST(ScreenProbeCommandLine, DelayMessagesAndWaits)
{
    const struct {
        std::optional<QString> delay;
        std::optional<QString> message;
        double waited;
    } cases[] = {
        {QStringLiteral("0"), std::nullopt, 0},
        {QStringLiteral("-3"), std::nullopt, 0},
        {QStringLiteral("2.5"), QStringLiteral("Capturing the window in front in 2 s…"), 2.5},
        {QStringLiteral("soon"), QStringLiteral("Capturing the window in front in 5 s…"), 5},
        {std::nullopt, QStringLiteral("Capturing the window in front in 5 s…"), 5},
    };
    for (const auto& c : cases) {
        ProbeFixture f;
        const double start = f.clock.uptime();
        QStringList args{QStringLiteral("--out"), f.out.path()};
        if (c.delay)
            args << QStringLiteral("--delay") << *c.delay;
        EXPECT_EQ(f.run(args), 0);
        EXPECT_EQ(f.printed.size(), c.message ? 2 : 1);
        if (c.message) {
            EXPECT_EQ(f.printed.first(), *c.message);
        }
        // Then two variants walk again after 0.35 s: three words are too few.
        EXPECT_NEAR(f.clock.uptime() - start, c.waited + 0.7, 1e-9) << c.delay.value_or(QString()).toStdString();
    }
}

TEST(ScreenProbeCommandLine, ChoosingTheApplication)
{
    ProbeFixture f;
    f.accessibility.setTrusted(false);
    EXPECT_EQ(f.run({QStringLiteral("--delay"), QStringLiteral("0")}), 1);
    EXPECT_EQ(f.printed.last(),
              QStringLiteral("Accessibility isn't allowed for this process (Settings, Privacy and Security, Accessibility)."));
    f.accessibility.setTrusted(true);

    f.workspace.addApp(RunningApp{55, QStringLiteral("org.example.Other"), QStringLiteral("Other"), {}});
    const QStringList base{QStringLiteral("--delay"), QStringLiteral("0"), QStringLiteral("--out"), f.out.path()};
    EXPECT_EQ(f.run(base + QStringList{QStringLiteral("--pid"), QStringLiteral("999"), QStringLiteral("--bundle"), QStringLiteral("org.example.Other")}), 1);
    EXPECT_EQ(f.printed.last(), QStringLiteral("No such app running")) << "a parsed pid does not fall back";
    EXPECT_EQ(f.run(base + QStringList{QStringLiteral("--pid"), QStringLiteral("12x"), QStringLiteral("--bundle"), QStringLiteral("org.example.Other")}), 0);
    EXPECT_EQ(f.json(f.printed.last()).value(QStringLiteral("app")).toString(), QStringLiteral("Other"));
    EXPECT_EQ(f.run(base + QStringList{QStringLiteral("--pid"), QStringLiteral("99999999999")}), 0) << "out of range: the front app";
    EXPECT_EQ(f.json(f.printed.last()).value(QStringLiteral("app")).toString(), QStringLiteral("Mail"));
    EXPECT_EQ(f.run(base + QStringList{QStringLiteral("--label")}), 0);
    EXPECT_FALSE(f.json(f.printed.last()).contains(QStringLiteral("label"))) << "a label with no value is no label";
}

TEST(ScreenProbeCapture, WritesTheDocumentAndTheReport)
{
    ProbeFixture f;
    const QString path = ScreenProbe::capture(f.env(), f.mail, QStringLiteral("My Mail!"), f.out.path() + QStringLiteral("/new/sub"));
    EXPECT_TRUE(path.endsWith(QStringLiteral("_my-mail.json"))) << path.toStdString();
    const QJsonObject doc = f.json(path);
    EXPECT_EQ(doc.value(QStringLiteral("bundleID")).toString(), QStringLiteral("org.example.Mail"));
    EXPECT_EQ(doc.value(QStringLiteral("capturedAt")).toString(), QStringLiteral("2026-03-04T05:06:07Z"));
    EXPECT_EQ(doc.value(QStringLiteral("probeVersion")).toInt(), 1);
    EXPECT_EQ(doc.value(QStringLiteral("contextLimitWords")).toInt(), 6000);
    EXPECT_EQ(doc.value(QStringLiteral("label")).toString(), QStringLiteral("My Mail!"));
    EXPECT_EQ(doc.value(QStringLiteral("windowTitle")).toString(), QStringLiteral("Inbox – Mail"));
    EXPECT_EQ(doc.value(QStringLiteral("focused")).toObject(), (QJsonObject{{QStringLiteral("role"), QJsonValue()}}));
    const QJsonArray variants = doc.value(QStringLiteral("variants")).toArray();
    ASSERT_EQ(variants.size(), 4);
    const QJsonObject first = variants[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("name")).toString(), QStringLiteral("shipped-2026-10"));
    EXPECT_EQ(first.value(QStringLiteral("words")).toInt(), 3);
    EXPECT_EQ(first.value(QStringLiteral("text")).toString(), QStringLiteral("Hello there, friend"));
    EXPECT_TRUE(first.value(QStringLiteral("stoppedAtBudget")).isNull());
    EXPECT_FALSE(first.contains(QStringLiteral("retried")));
    EXPECT_TRUE(variants[1].toObject().value(QStringLiteral("retried")).toBool()) << "3 words: walked again";
    EXPECT_TRUE(variants[2].toObject().contains(QStringLiteral("overLimitSoAroundWindow")));

    QFile report(path.chopped(5) + QStringLiteral(".txt"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Mail (org.example.Mail)  ·  Inbox – Mail\n\n===== shipped-2026-10: 3 words, 2 elements, 0.00 s =====\n")))
        << text.toStdString();
}

TEST(ScreenProbeCapture, AnApplicationWithoutWindowsAndWithoutAName)
{
    ProbeFixture f;
    f.app->remove(N::focusedWindow);
    RunningApp nameless{pid, std::nullopt, QStringLiteral("Ωμέγα"), {}};
    const QString path = ScreenProbe::capture(f.env(), nameless, std::nullopt, f.out.path());
    EXPECT_TRUE(path.endsWith(QStringLiteral("_.json"))) << path.toStdString();
    const QJsonObject doc = f.json(path);
    EXPECT_EQ(doc.value(QStringLiteral("bundleID")).toString(), QStringLiteral("?"));
    EXPECT_FALSE(doc.contains(QStringLiteral("windowTitle")));
    for (const QJsonValue& v : doc.value(QStringLiteral("variants")).toArray())
        EXPECT_EQ(v.toObject().value(QStringLiteral("error")).toString(), QStringLiteral("No window to read"));
    QFile report(path.chopped(5) + QStringLiteral(".txt"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(report.readAll()), QStringLiteral("Ωμέγα (?)  ·  \n\n"));
}

TEST(ScreenProbeCapture, APasswordFieldIsNeverRead)
{
    ProbeFixture f;
    auto field = FakeAXElement::make({{N::role, N::textField}, {N::subrole, N::secureTextField},
                                      {N::value, QStringLiteral("hunter2")}, {N::title, QStringLiteral("Password")}});
    f.app->set(N::focusedUIElement, AXValue(AXElementRef(field)));
    const QJsonObject focused = ScreenProbe::focused(f.env(), pid);
    EXPECT_EQ(focused.value(QStringLiteral("value")).toString(), QStringLiteral("(password field: never read)"));
    EXPECT_FALSE(focused.contains(QStringLiteral("title")));
    EXPECT_FALSE(focused.contains(QStringLiteral("valueWords")));

    field->set(N::subrole, QString());
    const QJsonObject plain = ScreenProbe::focused(f.env(), pid);
    EXPECT_EQ(plain.value(QStringLiteral("valueWords")).toInt(), 1);
    EXPECT_EQ(plain.value(QStringLiteral("title")).toString(), QStringLiteral("Password"));
    EXPECT_FALSE(plain.value(QStringLiteral("editable")).toBool());
}

TEST(ScreenProbeCapture, NudgedApplicationsGetASecondUnlessAlreadyOn)
{
    for (const std::optional<bool> was : {std::optional<bool>(true), std::optional<bool>(false), std::optional<bool>()}) {
        ProbeFixture f;
        RunningApp slack{pid, QStringLiteral("com.tinyspeck.slackmacgap"), QStringLiteral("Slack"), {}};
        if (was)
            f.app->set(N::manualAccessibility, *was);
        const double start = f.clock.uptime();
        const QJsonObject doc = f.json(ScreenProbe::capture(f.env(), slack, std::nullopt, f.out.path()));
        const QString state = !was ? QStringLiteral("unknown") : *was ? QStringLiteral("on") : QStringLiteral("off");
        EXPECT_EQ(doc.value(QStringLiteral("accessibilityNudge")).toString(), QStringLiteral("AXManualAccessibility (was ") + state + u')');
        EXPECT_GE(f.clock.uptime() - start, was == true ? 0.0 : 1.0);
        EXPECT_LT(f.clock.uptime() - start, was == true ? 1.0 : 2.0);
    }
}

TEST(ScreenProbeCapture, NeverWritesThroughALinkOutOfTheFolder)
{
    ProbeFixture f;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("victim"));
    const QString name = f.clock.now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss")) + QStringLiteral("_mail.json");
    ASSERT_TRUE(QFile::link(target, QDir(f.out.path()).filePath(name)));
    EXPECT_TRUE(ScreenProbe::capture(f.env(), f.mail, std::nullopt, f.out.path()).endsWith(QStringLiteral("_mail-2.json")));
    EXPECT_FALSE(QFile::exists(target));

    // A hard link to a file elsewhere is refused too, and the file keeps its content.
    QFile::remove(QDir(f.out.path()).filePath(name));
    QFile victim(target);
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("keep");
    victim.close();
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(QDir(f.out.path()).filePath(name)).constData()), 0);
    ScreenProbe::capture(f.env(), f.mail, std::nullopt, f.out.path());
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), QByteArrayLiteral("keep"));

    // A folder that cannot be made: the command line says why and fails.
    EXPECT_EQ(f.run({QStringLiteral("--delay"), QStringLiteral("0"), QStringLiteral("--out"), target + QStringLiteral("/sub")}), 1);
    EXPECT_TRUE(f.printed.last().startsWith(QStringLiteral("Capture failed: "))) << f.printed.last().toStdString();
}

unsigned modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0xFFFF;
}

TEST(ScreenProbeCapture, CapturesAreNewFilesOfTheOwnerInAPrivateFolder)
{
    ProbeFixture f;
    const mode_t mask = ::umask(022);
    const QString folder = f.out.path() + QStringLiteral("/captures");
    const QString path = ScreenProbe::capture(f.env(), f.mail, std::nullopt, folder);
    ::umask(mask);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(path.chopped(5) + QStringLiteral(".txt")), 0600u);

    // A report someone planted at the name is neither written into nor replaced.
    ProbeFixture g;
    const QString base = g.clock.now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss")) + QStringLiteral("_mail");
    QFile planted(QDir(g.out.path()).filePath(base + QStringLiteral(".txt")));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("planted");
    planted.close();
    EXPECT_TRUE(ScreenProbe::capture(g.env(), g.mail, std::nullopt, g.out.path()).endsWith(QStringLiteral("_mail-2.json")));
    ASSERT_TRUE(planted.open(QIODevice::ReadOnly));
    EXPECT_EQ(planted.readAll(), QByteArrayLiteral("planted"));

    // A folder of another user is not written into.
    if (::geteuid() == 0) {
        QTemporaryDir theirs;
        ASSERT_EQ(::chown(QFile::encodeName(theirs.path()).constData(), 65534, 65534), 0);
        EXPECT_THROW(ScreenProbe::capture(f.env(), f.mail, QStringLiteral("other"), theirs.path()), Error);
        EXPECT_TRUE(QDir(theirs.path()).isEmpty());
    }
}

TEST(ScreenProbeDirectory, TheVariableWinsWithHomeExpanded)
{
    {
        test::EnvGuard guard("TOVIK_PROBE_DIR", QByteArrayLiteral("~/captures"));
        EXPECT_EQ(ScreenProbe::defaultDirectory(), QDir::homePath() + QStringLiteral("/captures"));
    }
    test::EnvGuard guard("TOVIK_PROBE_DIR", std::nullopt);
    EXPECT_TRUE(ScreenProbe::defaultDirectory().endsWith(QStringLiteral("/Tovik/Screen captures")));
}

} // namespace
} // namespace tovik
