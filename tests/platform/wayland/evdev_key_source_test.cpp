#include "platform/wayland/evdev_key_source.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovik::platform {
namespace {

QByteArray record(quint16 type, quint16 code, qint32 value)
{
    input_event event{};
    event.type = type;
    event.code = code;
    event.value = value;
    return QByteArray(reinterpret_cast<const char*>(&event), sizeof(event));
}

QByteArray key(quint16 code, qint32 value)
{
    return record(EV_KEY, code, value) + record(EV_SYN, SYN_REPORT, 0);
}

// What a keyboard sends while the user holds the trigger, types around it and lets go; only
// the trigger and Escape come out, repeats are no new press, and records split across reads
// are put back together.
TEST(EvdevKeyReader, TheTriggerAndEscapeComeOutOfTheRecords)
{
    EvdevKeyReader reader(KeySyms::SuperR);
    const QByteArray stream = key(KEY_A, 1) + key(KEY_A, 0) + key(KEY_RIGHTMETA, 1) + key(KEY_RIGHTMETA, 2) + key(KEY_LEFTSHIFT, 1)
                              + key(KEY_LEFTSHIFT, 0) + key(KEY_ESC, 1) + key(KEY_ESC, 0) + key(KEY_RIGHTMETA, 0) + key(KEY_RIGHTMETA, 0);
    QList<KeyEvent> events;
    // In pieces that cut records in two.
    for (qsizetype at = 0; at < stream.size(); at += 7)
        events.append(reader.feed(stream.mid(at, 7)));
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].kind, KeyEventKind::FlagsChanged);
    EXPECT_TRUE(events[0].modifiers.testFlag(KeyModifier::RightSuper));
    EXPECT_EQ(events[1].kind, KeyEventKind::KeyDown);
    EXPECT_EQ(events[1].keySym, KeySyms::Escape);
    EXPECT_EQ(events[2].kind, KeyEventKind::FlagsChanged);
    EXPECT_FALSE(events[2].modifiers.testFlag(KeyModifier::RightSuper)) << "the tap of Shift cost the release";

    EvdevKeyReader alt(KeySyms::AltR);
    EXPECT_EQ(alt.feed(key(KEY_RIGHTMETA, 1)).size(), 0);
    ASSERT_EQ(alt.feed(key(KEY_RIGHTALT, 1)).size(), 1);
}

// The source reads a device as the kernel hands it over: a FIFO the test writes records into.
TEST(EvdevKeySource, ReadsRecordsFromTheDevicesItIsGiven)
{
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("event0")));
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    const int writer = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);

    EvdevKeySource source({QString::fromUtf8(path), folder.filePath(QStringLiteral("missing"))}, [] { return QStringLiteral("fn"); });
    QList<KeyEvent> events;
    source.setOnEvent([&](const KeyEvent& event) { events.append(event); });
    ASSERT_TRUE(source.start()) << "one readable device is enough";
    EXPECT_TRUE(source.isListenOnly());

    const QByteArray hold = key(KEY_RIGHTMETA, 1) + key(KEY_RIGHTMETA, 0);
    ASSERT_EQ(::write(writer, hold.constData(), size_t(hold.size())), hold.size());
    QElapsedTimer clock;
    clock.start();
    while (events.size() < 2 && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(events.size(), 2);
    EXPECT_TRUE(events[0].modifiers.testFlag(KeyModifier::RightSuper));
    EXPECT_FALSE(events[1].modifiers.testFlag(KeyModifier::RightSuper));

    source.stop();
    EXPECT_FALSE(source.isRunning());
    ::close(writer);

    // Nothing readable: the source does not start, and no FIFO or plain file passes for a keyboard.
    EvdevKeySource none({folder.filePath(QStringLiteral("missing"))}, [] { return QStringLiteral("fn"); });
    EXPECT_FALSE(none.start());
    EXPECT_TRUE(EvdevKeySource::readableKeyboards(folder.path()).isEmpty());
}

} // namespace
} // namespace tovik::platform
