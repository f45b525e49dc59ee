// The QA switches as the program runs them: the page-width render set's files and closing
// line, the page-switch benchmark's reading of its settings and its figures, and the click
// test's refusal outside a QA run and of a filter that keeps no check.

#include "app/clicktest/click_check.h"
#include "app/clicktest/click_context.h"
#include "app/clicktest/click_driver.h"
#include "app/clicktest/window_events.h"
#include "app/qa/switch_bench.h"
#include "app/render/width_snapshots.h"
#include "core/store/dictation_store.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QCryptographicHash>
#include <QDir>
#include <QSet>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik {
namespace {

QString tovikProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/app/tovik"));
}

struct ToolRun {
    int status = -1;
    QString out, err;
};

// The program with its folders in `home` and the given variables.
ToolRun runTovik(const QStringList& arguments, const QString& home, const QList<std::pair<QString, QString>>& vars = {},
                 const QStringList& unset = {})
{
    QProcess p;
    p.setWorkingDirectory(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    for (const char* name : {"TOVIK_DEFAULTS_SUITE", "TOVIK_QA_AUDIO_DIR", "TOVIK_RENDER_ONLY", "TOVIK_RENDER_DB", "TOVIK_SAMPLE",
                             "TOVIK_BENCH_DB", "CLICKTEST_ONLY"})
        env.remove(QString::fromLatin1(name));
    for (const auto& [name, value] : vars)
        env.insert(name, value);
    for (const QString& name : unset)
        env.remove(name);
    p.setProcessEnvironment(env);
    p.start(tovikProgram(), arguments);
    p.waitForFinished(240000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QStringList strings(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out.append(QString::fromUtf8(t));
    return out;
}

QStringList pngs(const QString& folder)
{
    QStringList names = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files);
    for (QString& n : names)
        n.chop(4);
    names.sort();
    return names;
}

// Whether some pixel of the rectangle is near white: text drawn over the dark window.
bool textIn(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) > 200)
                return true;
    return false;
}

TEST(RenderWidths, FileNamesFollowTheFilterAndAFailedStoreWritesNothing)
{
    EXPECT_EQ(render::WidthSnapshots::fileNames(QString()).size(), 45);
    EXPECT_EQ(render::WidthSnapshots::fileNames(QStringLiteral("cabinet")).size(), 15);
    EXPECT_EQ(render::WidthSnapshots::fileNames(QStringLiteral("insights")),
              strings({"insights-1440", "insights-1367", "insights-1280", "insights-1100", "insights-940",
                           "insights-style-1440", "insights-style-1367", "insights-style-1280", "insights-style-1100",
                           "insights-style-940"}));
    EXPECT_TRUE(render::WidthSnapshots::fileNames(QStringLiteral("x")).isEmpty());

    if (!QFile::exists(tovikProgram()))
        GTEST_SKIP() << "the tovik program is not built";
    QTemporaryDir home;
    const QString out = home.filePath(QStringLiteral("widths"));
    // Over the sample history by default: the user's own is never opened unless named.
    ToolRun r = runTovik({QStringLiteral("--render-widths"), out}, home.path(), {{QStringLiteral("TOVIK_RENDER_ONLY"), QStringLiteral("snippets")}});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // The closing line alone; what the set drew over is a note on standard error.
    EXPECT_EQ(r.out, QStringLiteral("Wrote page widths to ") + QDir(out).absolutePath() + u'\n');
    EXPECT_TRUE(r.err.contains(QStringLiteral("page widths: a sample history"))) << r.err.toStdString();
    QStringList expected = render::WidthSnapshots::fileNames(QStringLiteral("snippets"));
    expected.sort();
    EXPECT_EQ(pngs(out), expected);
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral(".local/share/Tovik/tovik.sqlite"))));
    const QImage narrow(QDir(out).filePath(QStringLiteral("snippets-940.png")));
    EXPECT_EQ(narrow.size(), QSize(940, 640));
    // The page's snippets are listed below its title and banner, at the narrowest width too.
    EXPECT_TRUE(textIn(narrow, QRect(340, 500, 200, 80)));

    // A filter that keeps no page writes nothing and ends normally with its closing line; a
    // note says why nothing was drawn.
    const QString none = home.filePath(QStringLiteral("none"));
    r = runTovik({QStringLiteral("--render-widths"), none}, home.path(), {{QStringLiteral("TOVIK_RENDER_ONLY"), QStringLiteral("x")}});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Wrote page widths to ") + QDir(none).absolutePath() + u'\n');
    EXPECT_TRUE(r.err.contains(QStringLiteral("names no page"))) << r.err.toStdString();
    EXPECT_TRUE(pngs(none).isEmpty());

    // A named history that is not one: "no store", nothing drawn.
    QFile junk(home.filePath(QStringLiteral("junk.sqlite")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database, not at all, not even a little bit of one");
    junk.close();
    for (const QString& db : {junk.fileName(), home.filePath(QStringLiteral("missing.sqlite"))}) {
        r = runTovik({QStringLiteral("--render-widths"), home.filePath(QStringLiteral("bad"))}, home.path(),
                     {{QStringLiteral("TOVIK_RENDER_DB"), db}});
        EXPECT_NE(r.status, 0) << db.toStdString();
        EXPECT_EQ(r.out, QStringLiteral("no store\n")) << db.toStdString();
        EXPECT_TRUE(pngs(home.filePath(QStringLiteral("bad"))).isEmpty());
    }
}

TEST(SwitchBench, SettingsFromTheEnvironment)
{
    using namespace qa::switchbench;
    using S = MainSection;
    EXPECT_EQ(order(std::nullopt), (std::vector<S>{S::history, S::insights, S::cabinet, S::dictionary, S::snippets, S::style,
                                                S::commandMode, S::home}));
    EXPECT_EQ(order(QStringLiteral("home,command mode")), (std::vector<S>{S::home, S::commandMode}));
    EXPECT_EQ(order(QStringLiteral("home, command mode")), (std::vector<S>{S::home}));
    EXPECT_EQ(order(QStringLiteral("commandMode")), (std::vector<S>{}));
    EXPECT_EQ(order(QStringLiteral("Home,,HOME")), (std::vector<S>{S::home, S::home}));

    const struct {
        std::optional<QString> value;
        QSizeF size;
    } sizes[] = {{std::nullopt, {1440, 900}}, {QStringLiteral("1280x800"), {1280, 800}}, {QStringLiteral("1280X800"), {1440, 900}},
                 {QStringLiteral("1280x800x2"), {1440, 900}}, {QStringLiteral("x940x640x"), {940, 640}}};
    for (const auto& c : sizes)
        EXPECT_EQ(size(c.value), c.size) << c.value.value_or(QStringLiteral("(none)")).toStdString();

    EXPECT_EQ(rounds(std::nullopt), 4);
    EXPECT_EQ(rounds(QStringLiteral("1")), 1);
    EXPECT_EQ(rounds(QStringLiteral("0")), 0);
    EXPECT_EQ(rounds(QStringLiteral("two")), 4);
    EXPECT_EQ(rounds(QStringLiteral("-3")), 4);
}

TEST(SwitchBench, FiguresOfThePassesAfterTheSwitchAndTheirMedians)
{
    using namespace qa::switchbench;
    // A pass that began before the switch counts only from the switch on.
    const Figures f = measure({{0.0, 0.9}, {0.95, 1.010}, {1.1, 1.130}, {1.2, 1.205}}, 1.0);
    EXPECT_NEAR(f.firstFrameMs, 10, 1e-9);
    EXPECT_NEAR(f.busyMs, 10 + 30 + 5, 1e-9);
    EXPECT_NEAR(f.longestMs, 30, 1e-9);
    EXPECT_EQ(f.passes, 3);
    EXPECT_EQ(measure({}, 1.0).passes, 0);

    EXPECT_EQ(median({}), 0);
    EXPECT_EQ(median({3, 1, 2}), 2);
    EXPECT_EQ(median({4, 1, 3, 2}), 3); // the upper middle of an even count

    using S = MainSection;
    const std::vector<Row> rows = {{S::home, 0, {40, 80, 30, 5, 90, 100}},
                                   {S::home, 1, {10, 20, 8, 3, 15, 30}},
                                   {S::home, 2, {12, 22, 9, 3, 18, 32}}};
    EXPECT_EQ(switchLine(rows[1]), QStringLiteral("Home         round 2  data frame   15.0 ms  first frame   10.0 ms  busy   20.0 ms  "
                                                  "process   30.0 ms  longest pass    8.0 ms  passes 3"));
    const QStringList table = summary({S::home, S::history}, rows);
    ASSERT_EQ(table.size(), 4);
    EXPECT_EQ(table[0], QString());
    EXPECT_EQ(table[2], QStringLiteral("  Home         data   18.0  first   12.0  busy   22.0  process   32.0  longest    9.0    "
                                       "round 1: data   90.0  first   40.0  busy   80.0"));
    EXPECT_EQ(table[3], QStringLiteral("  History      data    0.0  first    0.0  busy    0.0  process    0.0  longest    0.0    "
                                       "round 1: data    0.0  first    0.0  busy    0.0"));
}

TEST(SwitchBench, TheFrameWithTheDataIsTheFirstToHoldEveryTextOfThePageAtRest)
{
    using namespace qa::switchbench;
    const QStringList settled = {QStringLiteral("heading: Cabinet = "), QStringLiteral("text: 12 of 40 seals = ")};
    const QList<Shown> frames = {
        {0.9, true, settled},                                                    // before the click
        {1.01, false, {QStringLiteral("heading: Home = ")}},                      // the page left, still shown
        {1.02, true, {QStringLiteral("heading: Cabinet = ")}},                    // the skeleton
        {1.05, true, {QStringLiteral("heading: Cabinet = "), QStringLiteral("text: 0 of 40 seals = ")}},
        {1.12, true, {QStringLiteral("button: Seals = "), QStringLiteral("heading: Cabinet = "), QStringLiteral("text: 12 of 40 seals = ")}},
    };
    double first = 0;
    EXPECT_NEAR(dataFrameMs(frames, settled, 1.0, &first), 120, 1e-6);
    EXPECT_NEAR(first, 20, 1e-6);
    EXPECT_EQ(dataFrameMs(frames.mid(0, 4), settled, 1.0, &first), -1);
    EXPECT_EQ(dataFrameMs({}, settled, 1.0, &first), -1);
    EXPECT_EQ(first, -1);
}

TEST(SwitchBench, RunsOverANamedHistoryAndNeverOpensTheUsersOwn)
{
    if (!QFile::exists(tovikProgram()))
        GTEST_SKIP() << "the tovik program is not built";
    QTemporaryDir home;
    ToolRun r = runTovik({QStringLiteral("--switch-bench")}, home.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("no store: "))) << r.out.toStdString();
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral(".local/share/Tovik/tovik.sqlite"))));

    const QString db = home.filePath(QStringLiteral("bench.sqlite"));
    {
        DictationStore store(db);
        DictationRecord record(QDateTime::currentDateTimeUtc().addSecs(-60), 2.0, true);
        record.rawText = record.cleanedText = record.insertedText = QStringLiteral("a dictation to show");
        store.insert(record);
    }
    r = runTovik({QStringLiteral("--switch-bench")}, home.path(),
                 {{QStringLiteral("TOVIK_BENCH_DB"), db},
                  {QStringLiteral("TOVIK_BENCH_ORDER"), QStringLiteral("home,history")},
                  {QStringLiteral("TOVIK_BENCH_ROUNDS"), QStringLiteral("2")}});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7) << r.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Home         round 1  data frame"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("History      round 2"))) << lines[3].toStdString();
    // Every switch found its page with its data on screen.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(lines[i].contains(QStringLiteral("data frame   -1.0"))) << lines[i].toStdString();
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("medians, rounds 2+")));
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("  History      data"))) << lines[6].toStdString();

    // After a rest on the last page, each other page is visited once more and its figures
    // stand beside the medians; the page rested on was never away.
    r = runTovik({QStringLiteral("--switch-bench")}, home.path(),
                 {{QStringLiteral("TOVIK_BENCH_DB"), db},
                  {QStringLiteral("TOVIK_BENCH_ORDER"), QStringLiteral("home,history")},
                  {QStringLiteral("TOVIK_BENCH_ROUNDS"), QStringLiteral("1")},
                  {QStringLiteral("TOVIK_BENCH_AWAY"), QStringLiteral("0.5")}});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList away = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(away.size(), 7) << r.out.toStdString();
    EXPECT_TRUE(away[2].startsWith(QStringLiteral("Home         away     data frame"))) << away[2].toStdString();
    EXPECT_FALSE(away[2].contains(QStringLiteral("data frame   -1.0"))) << away[2].toStdString();
    // Home moves for ever, so only its texts are compared with how it was at rest.
    EXPECT_TRUE(away[3].startsWith(QStringLiteral("Home         after 0.5 s away: texts same"))) << away[3].toStdString();
    EXPECT_TRUE(away[5].contains(QStringLiteral("away: data"))) << away[5].toStdString();
    EXPECT_FALSE(away[6].contains(QStringLiteral("away"))) << away[6].toStdString();
}

TEST(SwitchBench, SnapshotsOneNamedPictureASectionAndSaysWhatItCouldNotWrite)
{
    using S = MainSection;
    EXPECT_EQ(qa::switchbench::snapFileName(S::home, 1440), QStringLiteral("home-1440.png"));
    EXPECT_EQ(qa::switchbench::snapFileName(S::commandMode, 1280.4), QStringLiteral("command mode-1280.png"));
    if (!QFile::exists(tovikProgram()))
        GTEST_SKIP() << "the tovik program is not built";
    QTemporaryDir home;
    const QString db = home.filePath(QStringLiteral("bench.sqlite"));
    {
        DictationStore store(db);
        DictationRecord record(QDateTime::currentDateTimeUtc().addSecs(-60), 2.0, true);
        record.rawText = record.cleanedText = record.insertedText = QStringLiteral("a dictation to show");
        store.insert(record);
    }
    const QString folder = home.filePath(QStringLiteral("shots/new"));
    const QList<std::pair<QString, QString>> vars = {{QStringLiteral("TOVIK_BENCH_DB"), db},
                                                     {QStringLiteral("TOVIK_BENCH_ORDER"), QStringLiteral("home,command mode,home")},
                                                     {QStringLiteral("TOVIK_BENCH_SIZE"), QStringLiteral("1280x800")},
                                                     {QStringLiteral("TOVIK_BENCH_SNAP"), folder}};
    ToolRun r = runTovik({QStringLiteral("--switch-bench")}, home.path(), vars);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString()) << "a snapshot run measures nothing";
    EXPECT_EQ(pngs(folder), strings({"command mode-1280", "home-1280"}));
    EXPECT_EQ(QImage(QDir(folder).filePath(QStringLiteral("home-1280.png"))).width(), 1280);

    // A folder that cannot be made: the pictures are said missing and the run fails.
    QFile blocker(home.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QList<std::pair<QString, QString>> blocked = vars;
    blocked.last().second = blocker.fileName() + QStringLiteral("/shots");
    r = runTovik({QStringLiteral("--switch-bench")}, home.path(), blocked);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("could not write"))) << r.err.toStdString();
}

TEST(ClickTest, TheFilterKeepsPrefixesInTheListsOrder)
{
    using clicktest::Check;
    const QList<Check> all = {{QStringLiteral("Home › row")}, {QStringLiteral("Sidebar › History")},
                              {QStringLiteral("Settings › Pill")}, {QStringLiteral("Settings › Close")}};
    const auto names = [](const QList<Check>& checks) {
        QStringList out;
        for (const Check& c : checks)
            out.append(c.name);
        return out;
    };
    EXPECT_EQ(names(clicktest::filterChecks(all, std::nullopt)).size(), 4);
    EXPECT_EQ(names(clicktest::filterChecks(all, QStringLiteral("Settings ›|Sidebar"))),
              strings({"Sidebar › History", "Settings › Pill", "Settings › Close"}));
    EXPECT_TRUE(clicktest::filterChecks(all, QString()).isEmpty());
    EXPECT_TRUE(clicktest::filterChecks(all, QStringLiteral("home")).isEmpty()); // case counts
    EXPECT_EQ(names(clicktest::filterChecks(all, std::nullopt, QStringLiteral("Settings ›"))),
              strings({"Home › row", "Sidebar › History"}));
    EXPECT_EQ(names(clicktest::filterChecks(all, QStringLiteral("Settings ›|Sidebar"), QStringLiteral("Settings › C"))),
              strings({"Sidebar › History", "Settings › Pill"}));
}

TEST(ClickTest, AStuckCheckFailsByItsTimeOutAndTheRunGoesOn)
{
    using clicktest::Check;
    int ran = 0;
    QList<Check> checks;
    Check stuck{QStringLiteral("never answers")};
    stuck.custom = [&ran](std::function<void(bool)>) { ++ran; };
    Check passes{QStringLiteral("passes")};
    passes.custom = [&ran](std::function<void(bool)> done) {
        ++ran;
        done(true);
    };
    Check late{QStringLiteral("answers twice")};
    late.custom = [&ran](std::function<void(bool)> done) {
        ++ran;
        done(false);
        done(true); // only the first answer counts
    };
    checks << stuck << passes << late;
    clicktest::ClickDriver driver(checks, [] { return QRect(); }, {.settleMs = 10, .timeoutMs = 300});
    std::optional<bool> result;
    QElapsedTimer clock;
    clock.start();
    driver.start([&](bool ok) { result = ok; });
    while (!result && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(driver.failures(), 2);
}

TEST(ClickTest, TheHistoryProbeDecidesTheOptionalGroups)
{
    QTemporaryDir folder;
    const QDateTime now = QDateTime::currentDateTime();
    const auto probeOf = [&](const QList<std::pair<QDateTime, std::optional<QString>>>& rows) {
        const QString path = folder.filePath(QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".sqlite"));
        auto store = std::make_shared<DictationStore>(path);
        for (const auto& [when, text] : rows) {
            DictationRecord record(when.toUTC(), 2.0, true);
            record.rawText = record.cleanedText = record.insertedText = text;
            store->insert(record);
        }
        return clicktest::probeHistory(store.get());
    };
    // Words split at any run of white space; dictations without text count for nothing.
    const QString words1999 = QStringLiteral("word ").repeated(1998) + QStringLiteral("word");
    clicktest::HistoryProbe p = probeOf({{now.addDays(-3), words1999},
                                          {now.addDays(-1), QStringLiteral(" one 	 two ")},
                                          {now.addDays(-2), QString()},
                                          {now.addDays(-2), std::nullopt}});
    EXPECT_EQ(p.records.size(), 2);
    EXPECT_EQ(p.words, 2001);
    EXPECT_EQ(p.days, 2);
    EXPECT_FALSE(p.profileUnlocked()) << "enough words on only two days";
    p.days = 3;
    EXPECT_TRUE(p.profileUnlocked());
    p.words = 1999;
    EXPECT_FALSE(p.profileUnlocked());

    p = probeOf({{now.addSecs(-(6 * 86400 - 3600)), QStringLiteral("five days and 23 hours ago")}});
    EXPECT_TRUE(p.dictatedWithin(518400, now));
    p = probeOf({{now.addSecs(-(6 * 86400 + 60)), QStringLiteral("six days and a minute ago")}});
    EXPECT_FALSE(p.dictatedWithin(518400, now));
    EXPECT_TRUE(clicktest::probeHistory(nullptr).records.isEmpty());
}

TEST(ClickTest, ParkedWindowsSitApartOffTheScreenAndTakeClicksAndKeys)
{
    QWidget first, second;
    auto* button = new QPushButton(QStringLiteral("Press"), &second);
    button->setGeometry(100, 50, 120, 40);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    auto* field = new QLineEdit(&second);
    field->setGeometry(100, 150, 200, 30);
    field->setFocus();
    const int before = clicktest::parkedCount();
    clicktest::park(first, QSize(400, 300));
    clicktest::park(second, QSize(400, 300));
    QCoreApplication::processEvents();
    EXPECT_EQ(clicktest::parkedCount(), before + 2);
    EXPECT_EQ(first.geometry().x() - second.geometry().x(), 3000);
    EXPECT_EQ(second.size(), QSize(400, 300));
    EXPECT_LT(first.geometry().right(), -20000);
    EXPECT_LT(first.geometry().bottom(), -19000);

    // Handed to the widget under the point, though no screen shows it.
    EXPECT_TRUE(clicktest::clickAt(second.mapToGlobal(button->geometry().center())));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(clicktest::clickAt(second.mapToGlobal(QPoint(-1000, 10)))) << "no window lies between the parked ones";
    EXPECT_EQ(clicks, 1);
    clicktest::tapKey(second, Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(field->text(), QStringLiteral("a"));
}

TEST(ClickTest, RefusesOutsideAQARunAndAFilterThatKeepsNothing)
{
    if (!QFile::exists(tovikProgram()))
        GTEST_SKIP() << "the tovik program is not built";
    QTemporaryDir home;
    ToolRun r = runTovik({QStringLiteral("--click-test")}, home.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, QStringLiteral("FAIL no store\n"));
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral(".local/share/Tovik/tovik.sqlite"))));

    r = runTovik({QStringLiteral("--click-test")}, home.path(),
                 {{QStringLiteral("TOVIK_DEFAULTS_SUITE"), QStringLiteral("com.kelm.tovik.qa-clicktest")},
                  {QStringLiteral("TOVIK_QA_AUDIO_DIR"), home.filePath(QStringLiteral("audio"))},
                  {QStringLiteral("CLICKTEST_ONLY"), QStringLiteral("Nothing by this name")}});
    EXPECT_EQ(r.status, 2) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("matches no check"))) << r.out.toStdString();
}

// The usage needs no display: without one Qt would end the process before any switch is read.
TEST(CommandLine, HelpPrintsEverySwitchAndWrongArgumentsAreRefusedWithOrWithoutADisplay)
{
    if (!QFile::exists(tovikProgram()))
        GTEST_SKIP() << "the tovik program is not built";
    QTemporaryDir home;
    const QStringList noDisplay{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY")};
    for (const char* flag : {"--help", "-h"}) {
        const ToolRun r = runTovik({QString::fromLatin1(flag)}, home.path(), {}, noDisplay);
        EXPECT_EQ(r.status, 0) << flag << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("usage: tovik"))) << r.out.toStdString();
        for (const char* known : {"--section <name> [<page>]", "--export-data <folder>", "--render-library <folder>", "--click-test",
                                  "--onboarding", "--render-posters <folder>", "--analyze-voice"})
            EXPECT_TRUE(r.out.contains(QString::fromLatin1(known))) << known;
    }
    // A line each: no switch is listed twice.
    const ToolRun help = runTovik({QStringLiteral("--help")}, home.path());
    EXPECT_EQ(help.out.count(QStringLiteral("\n  --render-home ")), 1) << help.out.toStdString();

    // Every wrong argument is one line and status 2 without a display too (Qt never starts),
    // after Qt's own options as well.
    const std::pair<QStringList, QString> wrong[] = {
        {strings({"help"}), QStringLiteral("tovik: unexpected argument \"help\" (tovik --help lists the switches)")},
        {strings({"--frobnicate"}), QStringLiteral("tovik: unknown switch \"--frobnicate\" (tovik --help lists the switches)")},
        {strings({"-style", "Fusion", "-x", "history"}), QStringLiteral("tovik: unknown switch \"-x\" (tovik --help lists the switches)")},
        {strings({"--section", "history", "--verbose"}), QStringLiteral("tovik: unknown switch \"--verbose\" (tovik --help lists the switches)")},
    };
    for (const auto& [arguments, line] : wrong) {
        const ToolRun w = runTovik(arguments, home.path(), {}, noDisplay);
        EXPECT_EQ(w.status, 2) << arguments.join(u' ').toStdString() << " " << w.err.toStdString();
        EXPECT_EQ(w.err.trimmed(), line) << arguments.join(u' ').toStdString();
    }

    const ToolRun r = runTovik({QStringLiteral("--section"), QStringLiteral("Nowhere")}, home.path(), {}, noDisplay);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("tovik: unknown section \"Nowhere\"; the sections are: Home, History, Insights, Cabinet, "
                                              "Dictionary, Snippets, Style, Command Mode, settings"));
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral(".local/share/Tovik/tovik.sqlite"))));
}

// However the data folder comes to exist, it and every folder the program makes in it are
// the owner's alone, whatever the umask.
TEST(CommandLine, AnExportAsTheFirstRunLeavesAPrivateDataFolder)
{
    if (!QFile::exists(tovikProgram()))
        GTEST_SKIP() << "the tovik program is not built";
    QTemporaryDir home;
    const mode_t before = ::umask(022);
    const ToolRun r = runTovik({QStringLiteral("--export-data"), home.filePath(QStringLiteral("out"))}, home.path());
    ::umask(before);
    EXPECT_EQ(r.status, 0) << r.out.toStdString() << r.err.toStdString();
    const QString data = home.filePath(QStringLiteral(".local/share/Tovik"));
    ASSERT_TRUE(QFileInfo(data).isDir());
    QStringList folders{data};
    QDirIterator below(data, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (below.hasNext())
        folders.append(below.next());
    for (const QString& folder : folders) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder.toStdString();
    }
}

// The home set ends in seconds, its "done" trick picture shows the trick's result where the
// other shows it under way, and its timed reveal frames are each a moment of their own.
TEST(RenderHome, TheDoneTrickAndTheTimedRevealFramesDifferFromTheFinishedPicture)
{
    if (!QFile::exists(tovikProgram()))
        GTEST_SKIP() << "the tovik program is not built";
    QTemporaryDir home;
    const QString out = home.filePath(QStringLiteral("home"));
    const ToolRun r = runTovik({QStringLiteral("--render-home"), out}, home.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QImage going(QDir(out).filePath(QStringLiteral("home-trick-0.png")));
    const QImage done(QDir(out).filePath(QStringLiteral("home-trick-0-done.png")));
    ASSERT_EQ(going.size(), QSize(2160, 1350));
    ASSERT_EQ(done.size(), going.size());
    // The demo sits at the right of the stage card; the page around it is the same.
    int changed = 0;
    for (int y = 300; y < 520; y += 4)
        for (int x = 1160; x < 1560; x += 4)
            changed += going.pixel(x, y) != done.pixel(x, y);
    EXPECT_GT(changed, 50);
    EXPECT_EQ(going.pixel(100, 1300), done.pixel(100, 1300));

    // The timed frames of the reveal cards are moments of the reveal, each its own picture.
    for (const QString& series : {QStringLiteral("home-full-update-card"), QStringLiteral("home-today-profile-card")}) {
        const QStringList files = QDir(out).entryList({series + QStringLiteral("*.png")}, QDir::Files, QDir::Name);
        EXPECT_GE(files.size(), 6) << series.toStdString();
        QSet<QByteArray> pictures;
        for (const QString& file : files) {
            QFile png(QDir(out).filePath(file));
            ASSERT_TRUE(png.open(QIODevice::ReadOnly));
            pictures.insert(QCryptographicHash::hash(png.readAll(), QCryptographicHash::Md5));
        }
        EXPECT_EQ(pictures.size(), files.size()) << series.toStdString() << ": some frames are the same picture";
    }
}

// Sets that once put a note in brackets after the path, or shortened their fixed text, end
// with the fixed line alone; the note goes to standard error.
TEST(RenderSets, TheClosingLineIsTheFixedTextAndThePathAlone)
{
    if (!QFile::exists(tovikProgram()))
        GTEST_SKIP() << "the tovik program is not built";
    const struct {
        const char* flag;
        const char* line;
        const char* only;
    } sets[] = {
        {"--render-seals", "Wrote the Rorivor seals to ", nullptr},
        {"--render-teach", "Wrote teach renders to ", nullptr},
        {"--render-update", "Wrote update renders to ", nullptr},
    };
    for (const auto& set : sets) {
        QTemporaryDir home;
        const QString out = home.filePath(QStringLiteral("out"));
        QList<std::pair<QString, QString>> vars;
        if (set.only)
            vars.append({QStringLiteral("TOVIK_RENDER_ONLY"), QString::fromLatin1(set.only)});
        const ToolRun r = runTovik({QString::fromLatin1(set.flag), out}, home.path(), vars);
        EXPECT_EQ(r.status, 0) << set.flag << r.err.toStdString();
        EXPECT_EQ(r.out, QString::fromLatin1(set.line) + QDir(out).absolutePath() + u'\n') << set.flag;
    }
}

// A hover forced on a row past the bottom of the 900-point frame is drawn where it shows:
// the sidebar's checklist and the Command Mode page scroll to the hovered row, so each
// hover file is a picture of its own, and the files without a hover are drawn from the top.
TEST(RenderSets, AForcedHoverIsDrawnWhereItCanBeSeen)
{
    if (!QFile::exists(tovikProgram()))
        GTEST_SKIP() << "the tovik program is not built";
    const struct {
        const char* flag;
        const char* base;
        const char* hovered;
    } cases[] = {
        {"--render-foundation", "sidebar", "sidebar-hover"},
        {"--render-command", "command", "command-hover"},
    };
    const auto md5 = [](const QString& file) {
        QFile png(file);
        return png.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(png.readAll(), QCryptographicHash::Md5) : QByteArray();
    };
    for (const auto& c : cases) {
        QTemporaryDir home;
        const QString out = home.filePath(QStringLiteral("out"));
        const ToolRun r = runTovik({QString::fromLatin1(c.flag), out}, home.path());
        EXPECT_EQ(r.status, 0) << c.flag << r.err.toStdString();
        const QString base = QDir(out).filePath(QString::fromLatin1(c.base) + QStringLiteral(".png"));
        const QString hovered = QDir(out).filePath(QString::fromLatin1(c.hovered) + QStringLiteral(".png"));
        ASSERT_FALSE(md5(base).isEmpty()) << c.base;
        EXPECT_NE(md5(base), md5(hovered)) << c.hovered << " is the same picture as " << c.base;
        // The window's top bar stays where it is; the scrolled part moved under it.
        const QImage a(base), b(hovered);
        ASSERT_EQ(a.size(), b.size());
        EXPECT_EQ(a.pixel(a.width() - 4, 4), b.pixel(b.width() - 4, 4)) << c.flag;
    }
}

// The referral set's sidebar ticks the setup tasks its scenario sets done ("Allow mic and
// typing" and "Your first dictation"): two filled mint circles in the checklist's column.
TEST(RenderReferral, TheSidebarTicksTheTasksItsScenarioSetsDone)
{
    if (!QFile::exists(tovikProgram()))
        GTEST_SKIP() << "the tovik program is not built";
    QTemporaryDir home;
    const QString out = home.filePath(QStringLiteral("referral"));
    const ToolRun r = runTovik({QStringLiteral("--render-referral"), out}, home.path(),
                               {{QStringLiteral("TOVIK_RENDER_ONLY"), QStringLiteral("sidebar")}});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QImage sidebar(QDir(out).filePath(QStringLiteral("sidebar.png")));
    ASSERT_EQ(sidebar.size(), QSize(2160, 1350));
    // The checklist's circles stand 40 points in, in the sidebar's lower half.
    int mint = 0;
    for (int y = 675; y < 1150; ++y)
        for (int x = 40; x < 80; ++x) {
            const QColor c = sidebar.pixelColor(x, y);
            mint += c.green() > 150 && c.red() < 140 && c.green() - c.blue() > 20;
        }
    EXPECT_GT(mint, 900) << "fewer than two ticked tasks";
}

// The onboarding set prints nothing on standard output; its note goes to standard error.
TEST(RenderOnboarding, WritesItsFilesAndPrintsNothing)
{
    if (!QFile::exists(tovikProgram()))
        GTEST_SKIP() << "the tovik program is not built";
    QTemporaryDir home;
    const QString out = home.filePath(QStringLiteral("onboarding"));
    const ToolRun r = runTovik({QStringLiteral("--render-onboarding"), out}, home.path(),
                               {{QStringLiteral("TOVIK_RENDER_ONLY"), QStringLiteral("14")}});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(pngs(out), QStringList{QStringLiteral("14-first-run")});
}

} // namespace
} // namespace tovik
