// The one-slot mailbox a QA driver fills: what the next start of listening takes, and
// what it leaves in "consumed.log".

#include "app/pipeline/qa_audio.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik {
namespace {

QString read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(QAAudioQueueTest, TheLastEntryWaitsAndEveryTakeIsAppendedToTheLog)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("qa/audio"));
    QAAudioQueue queue(folder);
    EXPECT_FALSE(queue.takeNext()); // nothing waits: the log is not touched
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("consumed.log"))));

    // The folder is made on demand; a second entry replaces the first.
    ASSERT_FALSE(queue.enqueue(QStringLiteral("/clips/first.wav")));
    ASSERT_FALSE(queue.enqueue(QStringLiteral("~/clips/second.wav\n")));
    EXPECT_EQ(queue.takeNext(), QDir::homePath() + QStringLiteral("/clips/second.wav"));
    EXPECT_FALSE(queue.takeNext());

    // A blank entry is taken and logged as "-"; a relative one lies in the folder.
    ASSERT_FALSE(queue.enqueue(QStringLiteral(" \n")));
    EXPECT_FALSE(queue.takeNext());
    ASSERT_FALSE(queue.enqueue(QStringLiteral("clip.wav")));
    EXPECT_EQ(queue.takeNext(), QDir(folder).filePath(QStringLiteral("clip.wav")));

    const QStringList lines = read(QDir(folder).filePath(QStringLiteral("consumed.log"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" ~/clips/second.wav")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" -")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" clip.wav")));
    bool number = false;
    EXPECT_GT(lines[0].section(QLatin1Char(' '), 0, 0).toDouble(&number), 1.0e9); // seconds since 1970
    EXPECT_TRUE(number);

    queue.clear(); // nothing waits: nothing to do
    ASSERT_FALSE(queue.enqueue(QStringLiteral("/clips/dropped.wav")));
    queue.clear();
    EXPECT_FALSE(queue.takeNext());
}

TEST(QAAudioQueueTest, AnEntryThatCannotBeWrittenIsAnError)
{
    QTemporaryDir root;
    QFile blocker(root.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_TRUE(QAAudioQueue(root.filePath(QStringLiteral("file/audio"))).enqueue(QStringLiteral("/a.wav")));
}

} // namespace
} // namespace tovik
