#include "app/qa/switch_bench.h"

#include "app/main_window/main_model.h"
#include "app/main_window/main_window.h"
#include "core/account/account.h"
#include "core/brand/qa_harness.h"
#include "core/settings/defaults_store.h"
#include "core/store/dictation_store.h"
#include "ui/access/accessibility.h"
#include "ui/draw/blur_cache.h"
#include "ui/draw/image_cache.h"
#include "ui/host/panels.h"
#include "ui/host/view_host.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QWindow>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <cstdio>
#include <memory>

namespace tovik::qa {

namespace switchbench {

namespace {

const std::vector<std::pair<MainSection, const char*>>& titles()
{
    using S = MainSection;
    static const std::vector<std::pair<MainSection, const char*>> table = {
        {S::home, "Home"},           {S::history, "History"},   {S::insights, "Insights"}, {S::cabinet, "Cabinet"},
        {S::dictionary, "Dictionary"}, {S::snippets, "Snippets"}, {S::style, "Style"},       {S::commandMode, "Command Mode"},
    };
    return table;
}

} // namespace

QString title(MainSection section)
{
    for (const auto& [s, t] : titles())
        if (s == section)
            return QString::fromUtf8(t);
    return {};
}

std::vector<MainSection> order(const std::optional<QString>& value)
{
    using S = MainSection;
    if (!value)
        return {S::history, S::insights, S::cabinet, S::dictionary, S::snippets, S::style, S::commandMode, S::home};
    std::vector<MainSection> out;
    for (const QString& piece : value->split(u',', Qt::SkipEmptyParts))
        for (const auto& [s, t] : titles())
            if (QString::fromUtf8(t).toLower() == piece.toLower()) {
                out.push_back(s);
                break;
            }
    return out;
}

QSizeF size(const std::optional<QString>& value)
{
    const QSizeF fallback(1440, 900);
    if (!value)
        return fallback;
    QList<double> numbers;
    for (const QString& piece : value->split(u'x', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double n = piece.toDouble(&ok);
        if (ok)
            numbers.append(n);
    }
    if (numbers.size() != 2 || numbers[0] <= 0 || numbers[1] <= 0)
        return fallback;
    return {numbers[0], numbers[1]};
}

int rounds(const std::optional<QString>& value)
{
    bool ok = false;
    const int n = value ? value->toInt(&ok) : 0;
    return ok && n >= 0 ? n : 4;
}

Figures measure(const QList<Pass>& passes, double t0)
{
    Figures f;
    bool first = true;
    for (const Pass& p : passes) {
        if (p.end < t0)
            continue;
        const double share = p.end - std::max(p.start, t0);
        if (first) {
            f.firstFrameMs = (p.end - t0) * 1000;
            first = false;
        }
        f.busyMs += share * 1000;
        f.longestMs = std::max(f.longestMs, share * 1000);
        ++f.passes;
    }
    return f;
}

double dataFrameMs(const QList<Shown>& frames, const QStringList& settled, double t0, double* first)
{
    if (first)
        *first = -1;
    for (const Shown& f : frames) {
        if (f.at < t0 || !f.page)
            continue;
        if (first && *first < 0)
            *first = (f.at - t0) * 1000;
        // Both sorted: the frame holds the settled page when every one of its texts is there.
        if (std::includes(f.texts.cbegin(), f.texts.cend(), settled.cbegin(), settled.cend()))
            return (f.at - t0) * 1000;
    }
    return -1;
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

QString snapFileName(MainSection section, double width)
{
    return title(section).toLower() + u'-' + QString::number(qRound64(width)) + QStringLiteral(".png");
}

QString switchLine(const Row& row)
{
    const Figures& f = row.figures;
    const QString when = row.away ? QStringLiteral("away   ") : QString::asprintf("round %d", row.round + 1);
    return QString::asprintf("%-12s %s  data frame %6.1f ms  first frame %6.1f ms  busy %6.1f ms  process %6.1f ms  "
                             "longest pass %6.1f ms  passes %d",
                             qPrintable(title(row.section)), qPrintable(when), f.dataFrameMs, f.firstFrameMs, f.busyMs,
                             f.processMs, f.longestMs, f.passes);
}

QStringList summary(const std::vector<MainSection>& order, const std::vector<Row>& rows)
{
    QStringList out{QString(),
                    QStringLiteral("medians, rounds 2+ (ms): click to the frame on screen with the page's data / to the page's "
                                   "first frame / main thread busy in the 600 ms after / every thread / longest paint")};
    for (const MainSection s : order) {
        QList<double> data, first, busy, process, longest;
        const Figures* firstRound = nullptr;
        const Figures* away = nullptr;
        for (const Row& row : rows) {
            if (row.section != s)
                continue;
            if (row.away) {
                away = &row.figures;
                continue;
            }
            if (row.round == 0) {
                firstRound = &row.figures;
                continue;
            }
            data.append(row.figures.dataFrameMs);
            first.append(row.figures.firstFrameMs);
            busy.append(row.figures.busyMs);
            process.append(row.figures.processMs);
            longest.append(row.figures.longestMs);
        }
        const Figures none;
        const Figures& r1 = firstRound ? *firstRound : none;
        QString line = QString::asprintf("  %-12s data %6.1f  first %6.1f  busy %6.1f  process %6.1f  longest %6.1f    "
                                         "round 1: data %6.1f  first %6.1f  busy %6.1f",
                                         qPrintable(title(s)), median(data), median(first), median(busy), median(process),
                                         median(longest), r1.dataFrameMs, r1.firstFrameMs, r1.busyMs);
        if (away)
            line += QString::asprintf("    away: data %6.1f  first %6.1f  busy %6.1f", away->dataFrameMs, away->firstFrameMs,
                                      away->busyMs);
        out.append(line);
    }
    return out;
}

} // namespace switchbench

namespace {

using namespace switchbench;

std::optional<QString> env(const char* name)
{
    return qEnvironmentVariableIsSet(name) ? std::optional<QString>(qEnvironmentVariable(name)) : std::nullopt;
}

// The history the benchmark reads: a named file through a private copy (a running copy of
// the program may hold it, and opening it would migrate it under that copy), or the QA
// history of a QA run. Never the user's own.
std::shared_ptr<DictationStore> openStore(const QTemporaryDir& scratch, QString& error)
{
    if (const std::optional<QString> named = env("TOVIK_BENCH_DB")) {
        if (!QFile::exists(*named)) {
            error = QStringLiteral("no history database at ") + *named;
            return nullptr;
        }
        const QString copy = scratch.filePath(QStringLiteral("history.sqlite"));
        if (!QFile::copy(*named, copy)) {
            error = QStringLiteral("could not copy ") + *named;
            return nullptr;
        }
        if (QFile::exists(*named + QStringLiteral("-wal")))
            QFile::copy(*named + QStringLiteral("-wal"), copy + QStringLiteral("-wal"));
        try {
            return std::make_shared<DictationStore>(copy);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
            return nullptr;
        }
    }
    if (!QAHarness::suite(QProcessEnvironment::systemEnvironment())) {
        error = QStringLiteral("name a history file with TOVIK_BENCH_DB (the benchmark never opens your own history)");
        return nullptr;
    }
    try {
        return DictationStore::openDefault();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        return nullptr;
    }
}

double now(const QElapsedTimer& clock)
{
    return clock.nsecsElapsed() / 1e9;
}

// Lets the event loop run for `ms` milliseconds.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double cpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double threadCpuSeconds() { return cpuSeconds(CLOCK_THREAD_CPUTIME_ID); }
// Every thread of the process, Qt's pool threads (the painting thread) included.
double processCpuSeconds() { return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

// The texts a painted tree shows inside the window, one "role: label = value" line per
// element, sorted: what lies past the window's edge (rows a list lays out ahead) is not seen.
void collectTexts(const ui::AccessibilityNode& node, const QRectF& window, QStringList& out)
{
    if ((!node.label.isEmpty() || !node.value.isEmpty()) && node.frame.intersects(window))
        out.append(node.role + QStringLiteral(": ") + node.label + QStringLiteral(" = ") + node.value);
    for (const ui::AccessibilityNode& child : node.children)
        collectTexts(child, window, out);
}

QStringList textsOf(const ui::Placed& painted)
{
    QStringList out;
    collectTexts(ui::accessibilityTree(painted), painted.frame, out);
    out.sort();
    return out;
}

bool holdsPage(const ui::Placed& node, const QString& pageId)
{
    if (node.id.endsWith(pageId))
        return true;
    return std::any_of(node.children.cbegin(), node.children.cend(), [&](const ui::Placed& c) { return holdsPage(c, pageId); });
}

// Calls back after each repaint the window flushes to the screen: the top-level widget's
// update request paints what is dirty into the backing store and flushes it to the display.
class FlushWatch final : public QObject {
public:
    FlushWatch(QWidget& window, std::function<void()> flushed) : m_window(window), m_flushed(std::move(flushed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest || m_inside ||
            (watched != &m_window && watched != static_cast<QObject*>(m_window.windowHandle())))
            return false;
        m_inside = true;
        QCoreApplication::sendEvent(watched, event);
        m_inside = false;
        m_flushed();
        return true;
    }

private:
    QWidget& m_window;
    std::function<void()> m_flushed;
    bool m_inside = false;
};

// Where the section's sidebar button is, found in the window's tree; none when it is not there.
std::optional<QPointF> sidebarButton(ui::ViewHost& host, MainSection section)
{
    const ui::AccessibilityNode tree = ui::accessibilityTree(host.placed());
    const ui::AccessibilityNode* button = ui::findAccessible(tree, title(section));
    if (!button || button->role != QStringLiteral("button"))
        return std::nullopt;
    return button->frame.center();
}

// Clicks a point of the window as a pointer would (a press and a release queued for it).
void click(ui::ViewHost& host, QPointF at)
{
    const QPointF global = host.mapToGlobal(at);
    QCoreApplication::postEvent(&host, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                                                       Qt::NoModifier));
    QCoreApplication::postEvent(&host, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                       Qt::NoButton, Qt::NoModifier));
}

// Times each paint of the window's page: the filter hands the paint on itself, so
// its start and end are those of the drawing.
class PaintWatch final : public QObject {
public:
    PaintWatch(QWidget& window, const QElapsedTimer& clock, QList<Pass>& passes)
        : m_window(window), m_clock(clock), m_passes(passes)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The view host draws the whole page; its child widgets (a text field) draw apart.
        if (event->type() != QEvent::Paint || !watched->isWidgetType() || m_inside
            || static_cast<QWidget*>(watched)->window() != &m_window || !watched->inherits("tovik::ui::ViewHost"))
            return false;
        m_inside = true;
        const double start = now(m_clock);
        QCoreApplication::sendEvent(watched, event); // through this filter again, which lets it pass
        m_passes.append({start, now(m_clock)});
        m_inside = false;
        return true;
    }

private:
    QWidget& m_window;
    const QElapsedTimer& m_clock;
    QList<Pass>& m_passes;
    bool m_inside = false;
};

// One picture of each section, 700 ms after switching to it. False when the order is
// empty or a picture could not be written, each said on standard error.
bool snap(MainModel& model, QWidget& window, const std::vector<MainSection>& sections, const QString& folder)
{
    if (sections.empty()) {
        std::fprintf(stderr, "switch bench: TOVIK_BENCH_ORDER names no section, so no picture was taken\n");
        return false;
    }
    QDir().mkpath(folder);
    bool ok = true;
    for (const MainSection s : sections) {
        model.setSection(s);
        runFor(700);
        const QString path = QDir(folder).filePath(snapFileName(s, window.width()));
        if (!window.grab().save(path, "PNG")) {
            std::fprintf(stderr, "switch bench: could not write %s\n", qPrintable(path));
            ok = false;
        }
    }
    return ok;
}

void print(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int runSwitchBench(const QStringList&)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir scratch;
    QString error;
    const std::shared_ptr<DictationStore> store = scratch.isValid() ? openStore(scratch, error) : nullptr;
    if (!store) {
        print(QStringLiteral("no store: ") + (error.isEmpty() ? QStringLiteral("no private temporary folder") : error));
        return 1;
    }
    // Outside a QA run the pages' state goes to a throw-away settings suite, removed at the end.
    const bool ownSuite = !QAHarness::suite(QProcessEnvironment::systemEnvironment());
    const QString suite = QStringLiteral("com.kelm.tovik.switch-bench-%1").arg(QCoreApplication::applicationPid());
    if (ownSuite)
        qputenv("TOVIK_DEFAULTS_SUITE", suite.toUtf8());

    const std::vector<MainSection> sections = order(env("TOVIK_BENCH_ORDER"));
    const QSizeF windowSize = size(env("TOVIK_BENCH_SIZE"));
    const int roundCount = rounds(env("TOVIK_BENCH_ROUNDS"));

    Account account;
    if (!qEnvironmentVariableIsSet("TOVIK_BENCH_SIGNED_OUT")) {
        account.setPreviewing(true);
        account.setEmailForPreview(QStringLiteral("bench@example.com"));
        account.setStateForPreview(Account::State::active);
    }
    MainWindow main(store, account, {});
    MainModel& model = main.model();
    ui::HostWindow& window = main.window();
    window.setMinimumSize(0, 0);
    window.resize(windowSize.toSize());
    window.move(0, 0);
    main.show();

    // The passes are the window's paints: the first frame is the end of the first paint
    // after the switch, the longest pass the longest paint. (The event dispatcher's awake
    // and about-to-block signals bracket the wait, not the work, under the GLib loop.)
    // Busy time is the main thread's own processor time in the 600 ms after the switch.
    QElapsedTimer clock;
    clock.start();
    QList<Pass> passes;
    PaintWatch watch(window, clock, passes);
    qApp->installEventFilter(&watch);
    // The first load, bounded: a history that never loads still ends the run.
    QElapsedTimer loading;
    loading.start();
    while (!model.loaded() && loading.elapsed() < 300000)
        runFor(50);
    runFor(1500);

    if (const std::optional<QString> folder = env("TOVIK_BENCH_SNAP")) {
        const bool ok = snap(model, window, sections, *folder);
        window.hide();
        if (ownSuite)
            DefaultsStore::removePersistentDomain(suite);
        return ok && model.loaded() ? 0 : 1;
    }

    // What each flushed frame showed, read from the tree painted in the host's image. The
    // reading is the benchmark's own work: its processor time is taken out of the figures.
    ui::ViewHost& host = window.host();
    QList<Shown> shown;
    QString pageId;
    bool painted = false;
    double ownCpu = 0;
    QObject::connect(&host, &ui::ViewHost::rendered, &host, [&painted] { painted = true; });
    FlushWatch flushes(window, [&] {
        if (pageId.isEmpty() || !std::exchange(painted, false))
            return;
        const double at = now(clock);
        const double cpu0 = threadCpuSeconds();
        shown.append({at, holdsPage(host.placed(), pageId), textsOf(host.placed())});
        ownCpu += threadCpuSeconds() - cpu0;
    });
    qApp->installEventFilter(&flushes);

    // One switch, timed; `settled` gets the texts of the page at rest.
    const auto timeSwitch = [&](MainSection s, QStringList& settled) {
        passes.clear();
        shown.clear();
        ownCpu = 0;
        painted = false;
        pageId = QStringLiteral("#page-") + MainSections::rawValue(s);
        // The button is found before the clock starts: a pointer needs no tree to click.
        const std::optional<QPointF> button = sidebarButton(host, s);
        const double t0 = now(clock);
        const double cpu0 = threadCpuSeconds();
        const double process0 = processCpuSeconds();
        if (button)
            click(host, *button);
        else
            model.setSection(s);
        runFor(600);
        Figures figures = measure(passes, t0);
        figures.busyMs = (threadCpuSeconds() - cpu0 - ownCpu) * 1000;
        figures.processMs = (processCpuSeconds() - process0 - ownCpu) * 1000;
        // The page at rest: what it shows once its loads and entrances are over.
        runFor(900);
        settled = textsOf(host.placed());
        figures.dataFrameMs = dataFrameMs(shown, settled, t0, &figures.firstFrameMs);
        return figures;
    };
    // The window's picture once two taken 200 ms apart agree (an entrance may still play), 3 s at most.
    const auto restingPicture = [&window] {
        QImage picture = window.grab().toImage();
        for (int wait = 0; wait < 15; ++wait) {
            runFor(200);
            QImage next = window.grab().toImage();
            const bool still = next == picture;
            picture = std::move(next);
            if (still)
                break;
        }
        return picture;
    };
    std::vector<Row> rows;
    std::map<MainSection, std::pair<QStringList, QImage>> atRest; // each page's last round
    const bool awayAsked = qEnvironmentVariableIsSet("TOVIK_BENCH_AWAY");
    for (int r = 0; r < roundCount; ++r)
        for (const MainSection s : sections) {
            QStringList settled;
            rows.push_back({s, r, timeSwitch(s, settled), false});
            print(switchLine(rows.back()));
            if (r == roundCount - 1 && awayAsked)
                atRest[s] = {settled, restingPicture()};
        }
    // TOVIK_BENCH_AWAY=<seconds>: a rest that long on one page, long enough for the window to let
    // go of what the pages left behind, then each other page once; whether it comes back as it
    // was at rest in the last round (its texts and its picture), and what coming back costs.
    if (const double away = env("TOVIK_BENCH_AWAY").value_or(QString()).toDouble(); away > 0 && !sections.empty()) {
        if (std::all_of(sections.cbegin(), sections.cend(), [&](MainSection s) { return s == model.section(); }))
            model.setSection(model.section() == MainSection::home ? MainSection::history : MainSection::home);
        runFor(int(away * 1000));
        const MainSection rest = model.section();
        for (const MainSection s : sections) {
            if (s == rest || std::any_of(rows.cbegin(), rows.cend(), [s](const Row& row) { return row.away && row.section == s; }))
                continue;
            QStringList settled;
            const ui::blur_cache::Stats blurs0 = ui::blur_cache::stats();
            rows.push_back({s, 0, timeSwitch(s, settled), true});
            const ui::blur_cache::Stats blurs = ui::blur_cache::stats();
            print(switchLine(rows.back()));
            const auto kept = atRest.find(s);
            const char* texts = kept == atRest.end() ? "-" : kept->second.first == settled ? "same" : "DIFFERENT";
            const QImage picture = restingPicture();
            const char* same = kept == atRest.end() ? "-" : kept->second.second == picture ? "same" : "DIFFERENT";
            print(QString::asprintf("%-12s after %g s away: texts %s, picture %s, blurs made %lld (%.1f MB kept), "
                                    "images kept %.1f MB",
                                    qPrintable(title(s)), away, texts, same, qlonglong(blurs.misses - blurs0.misses),
                                    double(blurs.bytes) / (1 << 20), double(ui::ImageCache::allBytes()) / (1 << 20)));
        }
    }
    pageId.clear();
    qApp->removeEventFilter(&flushes);
    for (const QString& line : summary(sections, rows))
        print(line);
    // TOVIK_BENCH_IDLE=<seconds>: the window then rests that long on the page it shows, and
    // what the whole process spent meanwhile is said (every thread, Qt's pool threads too).
    if (const double idle = env("TOVIK_BENCH_IDLE").value_or(QString()).toDouble(); idle > 0) {
        // With TOVIK_BENCH_IDLE_SETTINGS set, it rests under the settings window.
        const bool underSettings = qEnvironmentVariableIsSet("TOVIK_BENCH_IDLE_SETTINGS");
        if (underSettings) {
            model.openSettings(SettingsPage::general);
            runFor(1500);
        }
        passes.clear();
        const double wall0 = now(clock), process0 = processCpuSeconds(), main0 = threadCpuSeconds();
        runFor(int(idle * 1000));
        const double wall = now(clock) - wall0;
        print(QString::asprintf("idle %.0f s on %s%s: process %.1f %% of a core, main thread %.1f %%, %lld paints", wall,
                                qPrintable(title(model.section())), underSettings ? " under the settings" : "",
                                (processCpuSeconds() - process0) / wall * 100,
                                (threadCpuSeconds() - main0) / wall * 100, qlonglong(passes.size())));
    }
    qApp->removeEventFilter(&watch);
    window.hide();
    if (ownSuite)
        DefaultsStore::removePersistentDomain(suite);
    return model.loaded() ? 0 : 1;
}

} // namespace tovik::qa
