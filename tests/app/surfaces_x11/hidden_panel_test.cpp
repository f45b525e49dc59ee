// A floating panel gives back what it painted while hidden and paints in full when it
// shows again, on a real X server (the backing store is shared memory with the server).
#include "app/surfaces/card_panel.h"
#include "app/surfaces/hidden_panel.h"
#include "core/concurrency/virtual_clock.h"
#include "platform/linux/x11_display.h"
#include "ui/draw/blur_cache.h"
#include "ui/host/panels.h"
#include "ui/host/view_host.h"
#include "ui/render/fast_paths.h"
#include "ui/render/fill_thread.h"
#include "ui/text/font.h"
#include "ui/text/large_glyphs.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

#include "support/test_support.h"

#include <QBackingStore>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <vector>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tovik::test {
namespace {

// A file's pages, mapped read-only by this process alone, as a library's code is.
class MappedFile {
public:
    static constexpr std::size_t kPages = 32;

    // Writes the file and maps it; false if it could not.
    bool map()
    {
        if (!m_dir.isValid())
            return false;
        const QByteArray path = QFile::encodeName(m_dir.filePath(QStringLiteral("code")));
        const int out = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (out < 0)
            return false;
        const std::vector<char> bytes(kPages * pageSize(), 'x');
        const bool written = ::write(out, bytes.data(), bytes.size()) == ssize_t(bytes.size());
        ::fsync(out); // clean pages: the kernel may drop them
        ::close(out);
        if (!written)
            return false;
        m_file.setFileName(QFile::decodeName(path));
        if (!m_file.open(QIODevice::ReadOnly)) // a read-only mapping, as code is
            return false;
        m_bytes = m_file.map(0, m_file.size());
        return m_bytes != nullptr;
    }

    void touch() const
    {
        for (std::size_t page = 0; page < kPages; ++page)
            (void)static_cast<const volatile uchar*>(m_bytes)[page * pageSize()];
    }

    // The pages of the mapping this process holds resident (what its RSS counts).
    std::size_t residentPages() const
    {
        QFile smaps(QStringLiteral("/proc/self/smaps"));
        if (!smaps.open(QIODevice::ReadOnly))
            return kPages;
        const QByteArray start = QByteArray::number(quintptr(m_bytes), 16) + '-';
        bool inMapping = false;
        for (const QByteArray& line : smaps.readAll().split('\n')) {
            if (line.startsWith(start))
                inMapping = true;
            else if (inMapping && line.startsWith("Rss:"))
                return std::size_t(line.mid(4).trimmed().split(' ').front().toULongLong() * 1024 / pageSize());
        }
        return kPages;
    }

private:
    static std::size_t pageSize() { return std::size_t(sysconf(_SC_PAGESIZE)); }

    QTemporaryDir m_dir{QDir::currentPath() + QStringLiteral("/mapped-XXXXXX")}; // on disk, not in memory
    QFile m_file;
    uchar* m_bytes = nullptr;
};

class HiddenPanel : public testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != u"xcb")
            GTEST_SKIP() << "needs the X server of the test run";
        x = platform::X11Display::open();
        ASSERT_TRUE(x);
        panel = makeCardPanel([this] {
            // A shadowed card (its blur goes into the shared cache) in a body built lazily, as
            // the moment card's is.
            return ui::TimelineView(0, true, [this](double) {
                return ui::ColorView(colour).frame(80, 50).shadow(ui::Color::black(0.4), 8).padding(30);
            });
        });
        panel->setGeometry(100, 100, 140, 110);
    }

    // The colour the server shows at the middle of the panel.
    QColor shownAtMiddle()
    {
        XSync(x->get(), False);
        XImage* image = XGetImage(x->get(), Window(panel->winId()), 70, 55, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return {};
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return QColor(int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff));
    }

    void showAndWaitFor(const QColor& expected)
    {
        panel->show();
        EXPECT_TRUE(waitUntil([&] { return panel->isVisible() && shownAtMiddle() == expected; }))
            << "shows " << qPrintable(shownAtMiddle().name()) << ", not " << qPrintable(expected.name());
    }

    // The hide's release runs on the main timer a turn after the hide.
    void hideAndSettle()
    {
        panel->hide();
        clock.advance(0.01);
        waitUntil([&] { return panel->host().image().isNull(); }, std::chrono::seconds(2));
    }

    VirtualClock clock;
    ScopedClock scoped{clock};
    std::shared_ptr<platform::X11Display> x;
    std::unique_ptr<ui::FloatingPanel> panel;
    QColor colour = QColor(200, 30, 40);
};

TEST_F(HiddenPanel, GivesBackItsSurfacesWhileHiddenAndPaintsInFullWhenShown)
{
    const ui::FastPathScope filled(ui::FastPath::fillThread, true);
    showAndWaitFor(colour);
    QPointer<QThread> painter;
    ui::fill_thread::run([&] { painter = QThread::currentThread(); });
    ASSERT_TRUE(panel->backingStore());
    EXPECT_EQ(panel->backingStore()->size(), panel->size());
    EXPECT_FALSE(panel->host().image().isNull());
    EXPECT_FALSE(panel->host().runtime().bodies().empty());
    EXPECT_GT(ui::blur_cache::stats().entries, 0u);

    hideAndSettle();
    EXPECT_TRUE(panel->host().image().isNull());
    EXPECT_TRUE(panel->host().placed().children.empty());
    EXPECT_TRUE(panel->host().runtime().bodies().empty());
    EXPECT_EQ(panel->backingStore()->size(), QSize(1, 1));
    EXPECT_GT(ui::blur_cache::stats().entries, 0u) << "the caches wait a few seconds";
    clock.advance(kDrawingCachesKeptFor + 0.1);
    EXPECT_TRUE(waitUntil([] { return ui::blur_cache::stats().entries == 0; }, std::chrono::seconds(2)));
    EXPECT_FALSE(painter.isNull()) << "a panel's few fonts stay for the next dictation";

    // Shown again, with a change made while hidden: painted whole, at the panel's size.
    colour = QColor(30, 160, 60);
    panel->host().invalidate();
    showAndWaitFor(colour);
    EXPECT_EQ(panel->backingStore()->size(), panel->size());
    EXPECT_FALSE(panel->host().placed().children.empty());

    // And again: every hide releases, every show paints.
    hideAndSettle();
    EXPECT_EQ(panel->backingStore()->size(), QSize(1, 1));
    colour = QColor(20, 40, 190);
    panel->host().invalidate();
    showAndWaitFor(colour);
    panel->hide();
}

TEST_F(HiddenPanel, AWindowStillShowingKeepsTheDrawingCaches)
{
    showAndWaitFor(colour);
    QWidget other;
    other.setGeometry(400, 100, 60, 60);
    other.show();
    hideAndSettle();
    EXPECT_EQ(panel->backingStore()->size(), QSize(1, 1));
    clock.advance(kDrawingCachesKeptFor + 0.1);
    QCoreApplication::processEvents();
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_GT(ui::blur_cache::stats().entries, 0u);
}

TEST_F(HiddenPanel, AHeadlinesGlyphImagesGoWithTheDrawingCaches)
{
    // What is released here is what the large glyphs keep, so they are drawn that way.
    const ui::FastPathScope kept(ui::FastPath::largeGlyphs, true);
    auto headline = makeCardPanel([] { return ui::Text(QStringLiteral("Tovik")).font(ui::Font::system(120)).padding(10); });
    headline->setGeometry(100, 100, 520, 200);
    headline->show();
    ASSERT_TRUE(waitUntil([] { return ui::large_glyphs::keptBytes() > 0; })) << "past 64 px the glyphs are kept as images";
    headline->hide();
    clock.advance(0.01);
    QCoreApplication::processEvents();
    EXPECT_GT(ui::large_glyphs::keptBytes(), 0) << "the caches wait a few seconds";
    clock.advance(kDrawingCachesKeptFor + 0.1);
    EXPECT_TRUE(waitUntil([] { return ui::large_glyphs::keptBytes() == 0; }, std::chrono::seconds(2)));
}

TEST_F(HiddenPanel, AClosedWindowsFilePagesGoWithTheIdleWorkersUnlessAPanelHidLately)
{
    const ui::FastPathScope filled(ui::FastPath::fillThread, true);
    MappedFile code;
    ASSERT_TRUE(code.map());
    // The main timer's calls run on the main thread's next turn.
    const auto advance = [&](double seconds) {
        clock.advance(seconds);
        QCoreApplication::processEvents();
    };
    const auto closeWindowAndWait = [&](double seconds) {
        releaseDrawingCachesSoon();
        advance(kDrawingCachesKeptFor + 0.1);
        advance(seconds);
    };
    // The kernel pages out what it can take off its lists: on a busy machine pages just touched
    // from another core may still wait in that core's batch (18 of 32 stayed once, under a load
    // of 14), so a good part must go, not all; when nothing is given back all 32 stay.
    const auto mostlyGone = [&] { return code.residentPages() <= MappedFile::kPages * 3 / 4; };
    advance(kColdPagesKeptFor); // past what earlier panels' hides kept

    // A dictation's panel hid just before the window closed: its code stays for two minutes.
    showAndWaitFor(colour);
    hideAndSettle();
    code.touch();
    ASSERT_EQ(code.residentPages(), MappedFile::kPages);
    closeWindowAndWait(kThreadsEndAfter + 1);
    EXPECT_EQ(code.residentPages(), MappedFile::kPages);
    advance(kColdPagesKeptFor - kThreadsEndAfter);
    EXPECT_TRUE(waitUntil([&] { return mostlyGone(); }, std::chrono::seconds(2))) << code.residentPages() << " pages resident";

    // No panel since: the window's pages go with the idle workers, well within a minute, and
    // the painting thread with the font caches the window's pages filled at once.
    QPointer<QThread> painter;
    ui::fill_thread::run([&] { painter = QThread::currentThread(); });
    ASSERT_FALSE(painter.isNull());
    code.touch();
    ASSERT_EQ(code.residentPages(), MappedFile::kPages);
    closeWindowAndWait(kThreadsEndAfter - 1);
    EXPECT_TRUE(painter.isNull());
    EXPECT_EQ(code.residentPages(), MappedFile::kPages);
    advance(1.1);
    EXPECT_TRUE(waitUntil([&] { return mostlyGone(); }, std::chrono::seconds(2))) << code.residentPages() << " pages resident";
}

} // namespace
} // namespace tovik::test
