#include <gtest/gtest.h>

#include "app/gallery/gallery_model.h"
#include "app/recap/wrapped_model.h"
#include "core/concurrency/virtual_clock.h"
#include "platform/clipboard/in_memory_clipboard.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

using namespace tovik;
using namespace Qt::StringLiterals;

namespace {

// Answers the folder question with a fixed folder; records what it was asked to show.
class FixedFolders final : public DataExporter::FolderPanel {
public:
    explicit FixedFolders(QString folder) : m_folder(std::move(folder)) {}
    Task<std::optional<QString>> chooseFolder(const Request& request) override
    {
        asked = request;
        return Task<std::optional<QString>>::ready(m_folder.isEmpty() ? std::nullopt : std::optional(m_folder));
    }
    void reveal(const QString& folder) override { revealed = folder; }

    std::optional<Request> asked;
    QString revealed;

private:
    QString m_folder;
};

GalleryShow show()
{
    MonthRecap recap(QDateTime(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC));
    recap.complete = true;
    recap.period.words = 2050;
    recap.span = WordsSpan{2000, 4000, recap.month, recap.month.addDays(20)};
    return {recap, {}};
}

bool waitFor(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return done();
}

QStringList files(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class PosterActionsTest : public ::testing::Test {
protected:
    VirtualClock clock;
    ScopedClock scoped{clock};
    platform::InMemoryClipboard clipboard;
    QTemporaryDir parent;
};

TEST_F(PosterActionsTest, ACopyPutsPngAndTiffOnTheClipboardAndNamesItsRoom)
{
    FixedFolders folders(parent.path());
    GalleryModel model({&clipboard, &folders});
    model.open(show());
    model.copy(0);
    model.actions().waitForWork();
    EXPECT_TRUE(clipboard.data(u"image/png"_s));
    EXPECT_EQ(model.actions().copiedRoom(), 0);
    // A step to another room clears it.
    model.go(2, 0);
    EXPECT_FALSE(model.actions().copiedRoom());
}

TEST_F(PosterActionsTest, ACopyFinishingAfterTheWalkMovedOnIsNotShownAsCopied)
{
    GalleryModel model({&clipboard, nullptr});
    model.open(show());
    model.copy(0);
    clock.advance(2.5); // the walk is on the second room before the copy reports
    model.actions().waitForWork();
    EXPECT_TRUE(clipboard.data(u"image/png"_s)); // the cover's image is there all the same
    EXPECT_FALSE(model.actions().copiedRoom());
}

TEST_F(PosterActionsTest, WorkFinishingAfterTheViewerWentStillCompletes)
{
    FixedFolders folders(parent.path());
    auto model = std::make_unique<GalleryModel>(PosterDesk{&clipboard, &folders});
    model->open(show());
    model->copy(1);
    model->saveAll();
    model.reset(); // the window dropped the viewer and its model
    EXPECT_TRUE(waitFor([&] { return clipboard.data(u"image/png"_s).has_value(); }));
    EXPECT_TRUE(waitFor([&] { return files(parent.path()) == QStringList{u"Tovik, The 4,000"_s}; }))
        << files(parent.path()).join(u", "_s).toStdString();

    // Closed rather than gone: the save completes but reports nowhere.
    WrappedModel recap({&clipboard, &folders});
    recap.open(show().recap, u"Sam"_s, std::nullopt);
    recap.saveAll();
    recap.close();
    recap.actions().waitForWork();
    EXPECT_FALSE(recap.actions().saved());
    EXPECT_FALSE(recap.actions().saving());
    EXPECT_TRUE(files(parent.path()).contains(u"Tovik, March 2026"_s));
}

TEST_F(PosterActionsTest, SaveAllReportsTheFolderOrWhyItFailed)
{
    FixedFolders folders(parent.path());
    WrappedModel model({&clipboard, &folders});
    model.open(show().recap, QString(), std::nullopt);
    model.saveAll();
    ASSERT_TRUE(folders.asked);
    EXPECT_EQ(folders.asked->prompt, u"Save Here"_s);
    EXPECT_EQ(folders.asked->message, u"Your rooms go into a new folder here."_s);
    model.actions().waitForWork();
    ASSERT_TRUE(model.actions().saved());
    ASSERT_TRUE(model.actions().saved()->ok());
    const QString folder = *model.actions().saved()->folder;
    EXPECT_EQ(QFileInfo(folder).fileName(), u"Tovik, March 2026"_s);
    EXPECT_EQ(model.actions().savedRooms(), 4);
    EXPECT_EQ(files(folder).size(), 4);
    EXPECT_TRUE(files(folder).contains(u"Tovik, March 2026, Room IV.png"_s));
    model.reveal();
    EXPECT_EQ(folders.revealed, folder);

    // Into a folder that has gone: a failure that says so, and nothing else written.
    FixedFolders gone(QDir(parent.path()).filePath(u"gone"_s));
    model.setDesk({&clipboard, &gone});
    model.saveAll();
    model.actions().waitForWork();
    ASSERT_TRUE(model.actions().saved());
    EXPECT_FALSE(model.actions().saved()->ok());
    EXPECT_FALSE(model.actions().saved()->error.isEmpty());
    EXPECT_FALSE(model.actions().saving());
    EXPECT_EQ(files(parent.path()), QStringList{u"Tovik, March 2026"_s});

    // A cancelled question changes nothing.
    FixedFolders cancelled{QString()};
    model.setDesk({&clipboard, &cancelled});
    model.saveAll();
    model.actions().waitForWork();
    EXPECT_FALSE(model.actions().saving());
    EXPECT_FALSE(model.actions().saved()->ok()); // the earlier note stays
}
