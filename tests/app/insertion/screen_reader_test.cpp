#include "app/insertion/screen_reader.h"
#include "core/concurrency/virtual_clock.h"
#include "core/log/log.h"
#include "platform/accessibility/ax_names.h"
#include "platform/fake/fake_accessibility.h"

#include <QFile>
#include <gtest/gtest.h>

namespace tovik {
namespace {

namespace N = platform::AXNames;
using platform::AXElementRef;
using platform::AXValue;
using platform::FakeAXElement;
using ScreenReader::Options;
using ScreenReader::Reading;
using Node = std::shared_ptr<FakeAXElement>;

constexpr qint32 pid = 77;

Node node(const QString& role, QHash<QString, AXValue> more = {})
{
    more.insert(N::role, role);
    return FakeAXElement::make(std::move(more));
}

Node text(const QString& value)
{
    return node(N::staticText, {{N::value, value}});
}

QHash<QString, AXValue> frameAt(double x, double y, double w = 100, double h = 20)
{
    return {{N::position, QPointF(x, y)}, {N::size, QSizeF(w, h)}};
}

struct ReaderFixture {
    VirtualClock clock;
    platform::FakeAccessibility accessibility;
    Node app = FakeAXElement::make();
    Node window = node(N::window, frameAt(0, 0, 800, 600));

    ReaderFixture()
    {
        window->set(N::title, QStringLiteral("Inbox"));
        app->set(N::focusedWindow, AXValue(AXElementRef(window)));
        accessibility.setApplication(pid, app);
    }
    ScreenReader::Environment env()
    {
        return {accessibility, [this] { return clock.uptime(); }, [this](double s) { clock.advance(s); }};
    }
    Reading walk(const Options& options) { return *ScreenReader::walk(env(), pid, options); }
    static QStringList texts(const Reading& reading)
    {
        QStringList out;
        for (const auto& piece : reading.pieces)
            out.append(piece.text);
        return out;
    }
};

Options plain()
{
    Options options = Options::shipped2026_10();
    options.clipToWindow = false;
    return options;
}

TEST(ScreenReader, LeavesPasswordsSkippedRolesAndStaticTextInsides)
{
    ReaderFixture f;
    auto secure = node(N::textField, {{N::subrole, N::secureTextField}, {N::value, QStringLiteral("hunter2")}});
    auto group = node(N::group);
    group->addChild(secure);
    auto toolbar = node(QStringLiteral("AXToolbar"));
    toolbar->addChild(text(QStringLiteral("Back")));
    auto label = text(QStringLiteral("Label"));
    label->addChild(text(QStringLiteral("inner")));
    auto link = node(N::link, {{N::description, QStringLiteral("Home link")}});
    auto cell = node(N::cell, {{N::description, QStringLiteral("cell description")}});
    auto heading = node(N::heading, {{N::title, QStringLiteral("Title")}});
    heading->addChild(text(QStringLiteral("Title")));
    for (const Node& child : {group, toolbar, label, link, cell, heading})
        f.window->addChild(child);

    const Reading reading = f.walk(plain());
    EXPECT_EQ(ReaderFixture::texts(reading),
              (QStringList{QStringLiteral("Label"), QStringLiteral("Home link"), QStringLiteral("Title"), QStringLiteral("Title")}));
    EXPECT_EQ(reading.text(), QStringLiteral("Label\nHome link\nTitle")) << "the repeat is dropped";
    EXPECT_EQ(reading.windowTitle, QStringLiteral("Inbox"));
}

TEST(ScreenReader, BudgetsOfNodesAndDepth)
{
    ReaderFixture f;
    for (int i = 0; i < 10; ++i)
        f.window->addChild(text(QString::number(i)));
    Options options = plain();
    options.nodeBudget = 5;
    const Reading cut = f.walk(options);
    EXPECT_EQ(cut.nodes, 6);
    EXPECT_EQ(cut.stoppedBy, QStringLiteral("nodes"));
    EXPECT_EQ(cut.pieces.size(), 4);

    ReaderFixture deep;
    auto level1 = node(N::group);
    auto level2 = node(N::heading, {{N::title, QStringLiteral("deep")}});
    level2->addChild(text(QStringLiteral("deeper")));
    level1->addChild(level2);
    deep.window->addChild(level1);
    options = plain();
    options.depthLimit = 2;
    EXPECT_EQ(ReaderFixture::texts(deep.walk(options)), QStringList{QStringLiteral("deep")});
}

TEST(ScreenReader, TimeBudgetIsTestedBeforeEachElement)
{
    ReaderFixture f;
    for (int i = 0; i < 10; ++i) {
        auto piece = text(QString::number(i));
        piece->setOnRead([&](const QString& name) {
            if (name == N::role)
                f.clock.advance(0.1);
        });
        f.window->addChild(piece);
    }
    const Reading reading = f.walk(plain());
    EXPECT_EQ(reading.stoppedBy, QStringLiteral("time"));
    EXPECT_EQ(reading.pieces.size(), 6) << "0.6 s at 0.1 s per element";
}

TEST(ScreenReader, VisibleChildrenWinEvenWhenEmpty)
{
    ReaderFixture f;
    f.window->addChild(text(QStringLiteral("hidden")));
    f.window->set(N::visibleChildren, QList<AXElementRef>());
    EXPECT_TRUE(f.walk(plain()).pieces.isEmpty());
}

TEST(ScreenReader, ClipsToTheWindowButKeepsElementsWithoutSize)
{
    ReaderFixture f;
    f.window->addChild(node(N::staticText, [] {
        auto a = frameAt(900, 900);
        a.insert(N::value, QStringLiteral("outside"));
        return a;
    }()));
    f.window->addChild(node(N::staticText, [] {
        auto a = frameAt(900, 900, 0, 0);
        a.insert(N::value, QStringLiteral("no size"));
        return a;
    }()));
    f.window->addChild(node(N::staticText, [] {
        auto a = frameAt(10, 10);
        a.insert(N::value, QStringLiteral("inside"));
        return a;
    }()));
    EXPECT_EQ(ReaderFixture::texts(f.walk(Options::shipped2026_10())),
              (QStringList{QStringLiteral("no size"), QStringLiteral("inside")}));
    f.window->remove(N::size);
    EXPECT_EQ(f.walk(Options::shipped2026_10()).pieces.size(), 3) << "a window without a frame is not clipped";
}

TEST(ScreenReader, ContentFirstStartsAtTheLargestWebArea)
{
    ReaderFixture f;
    auto small = node(N::webArea, frameAt(0, 0, 10, 10));
    small->addChild(text(QStringLiteral("ad")));
    auto large = node(N::webArea, frameAt(0, 0, 500, 500));
    large->set(N::url, QUrl(QStringLiteral("https://example.org/page")));
    large->addChild(text(QStringLiteral("article")));
    f.window->addChild(text(QStringLiteral("address bar")));
    f.window->addChild(small);
    f.window->addChild(large);
    Options options = plain();
    options.contentFirst = true;
    const Reading reading = f.walk(options);
    EXPECT_EQ(reading.webAreas, 2);
    EXPECT_EQ(reading.url, QStringLiteral("https://example.org/page"));
    EXPECT_EQ(ReaderFixture::texts(reading), QStringList{QStringLiteral("article")});
}

QString words(int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list.append(QStringLiteral("w%1").arg(i));
    return list.join(u' ');
}

TEST(ScreenReader, AWholePageOverTheLimitIsCutAroundTheWindow)
{
    for (int total : {6000, 6001}) {
        ReaderFixture f;
        // An offscreen block, one visible piece, another offscreen block.
        f.window->addChild(node(N::staticText, {{N::value, words(total - 2000)}, {N::position, QPointF(0, -5000)}, {N::size, QSizeF(10, 10)}}));
        f.window->addChild(node(N::staticText, {{N::value, words(1000)}, {N::position, QPointF(0, 10)}, {N::size, QSizeF(10, 10)}}));
        f.window->addChild(node(N::staticText, {{N::value, words(1000)}, {N::position, QPointF(0, 5000)}, {N::size, QSizeF(10, 10)}}));
        Options options = Options::forRead();
        const Reading reading = f.walk(options);
        EXPECT_EQ(reading.fellBackToWindow, total > 6000) << total;
        EXPECT_EQ(reading.pieces.size(), 3) << "widened after, then before, up to the limit";
        EXPECT_EQ(reading.pieces.first().frame.has_value(), total == 6000) << "a cut reading keeps no detail";
    }
}

TEST(ScreenReader, RunsSplitAfterFortyPiecesAndTheFirstOfEqualRunsWins)
{
    ReaderFixture f;
    const auto add = [&](const QString& value, bool visible) {
        f.window->addChild(node(N::staticText, {{N::value, value}, {N::position, QPointF(0, visible ? 10 : -900)}, {N::size, QSizeF(5, 5)}}));
    };
    add(words(3100), true); // index 0: first run
    for (int i = 0; i < 40; ++i)
        add(words(100), false);
    add(words(3100), true); // index 41: 41 after the first, a second run
    Options options = Options::forRead();
    options.keepDetail = true;
    const Reading reading = f.walk(options);
    ASSERT_TRUE(reading.fellBackToWindow);
    EXPECT_EQ(reading.pieces.first().text, words(3100));
    EXPECT_EQ(reading.pieces.size(), 30) << "the first run, widened after it until 6,000 words";
    EXPECT_TRUE(reading.pieces.first().frame);
}

TEST(ScreenReader, RetriesAReadingOfFourWordsOrFewer)
{
    ReaderFixture f;
    auto piece = text(QStringLiteral("one two three four"));
    f.window->addChild(piece);
    Options options = plain();
    options.retryWhenEmpty = true;
    int walks = 0;
    f.window->setOnRead([&](const QString& name) {
        if (name == N::role)
            ++walks;
    });
    Reading reading = f.walk(options);
    EXPECT_TRUE(reading.retried);
    EXPECT_EQ(walks, 2);
    EXPECT_DOUBLE_EQ(reading.seconds, 0.35);

    piece->set(N::value, QStringLiteral("one two three four five"));
    EXPECT_FALSE(f.walk(options).retried);

    // The window is gone when the second walk looks.
    piece->set(N::value, QString());
    f.window->setOnRead([&](const QString&) { f.app->remove(N::focusedWindow); });
    reading = f.walk(options);
    EXPECT_FALSE(reading.retried);
}

TEST(ScreenReader, ReadLogsOnlyWhenItFoundAWindow)
{
    ReaderFixture f;
    for (int i = 0; i < 20001; ++i)
        f.window->addChild(text(QStringLiteral("t%1").arg(i)));
    const auto result = ScreenReader::read(f.env(), pid).await();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->startsWith(QStringLiteral("t0\nt1\n")));
    Log::flush();
    QFile file(Log::fileURL());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll())
                    .contains(QStringLiteral("Read the screen: 19999 pieces from 20001 elements (stopped at the budget)")));

    platform::FakeAccessibility none;
    ScreenReader::Environment env{none, [] { return 0.0; }, [](double) {}};
    EXPECT_EQ(ScreenReader::read(env, pid).await(), std::nullopt);
}

} // namespace
} // namespace tovik
