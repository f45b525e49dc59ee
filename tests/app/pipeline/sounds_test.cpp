#include "app/pipeline/sounds.h"

#include "core/log/log.h"
#include "core/settings/tovik_settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTimer>
#include <gtest/gtest.h>

namespace tovik {
namespace {

struct CueLog {
    QMap<QString, int> plays;
    QMap<QString, int> stops;
    QMap<QString, bool> playing;
    QStringList made;
    int destroyed = 0;
};

class FakeCue final : public CuePlayer {
public:
    FakeCue(CueLog& log, QString key)
        : m_log(log)
        , m_key(std::move(key))
    {
    }
    ~FakeCue() override { m_log.destroyed += 1; }
    void play() override
    {
        m_log.plays[m_key] += 1;
        m_log.playing[m_key] = true;
    }
    void stop() override
    {
        m_log.stops[m_key] += 1;
        m_log.playing[m_key] = false;
    }
    bool isPlaying() const override { return m_log.playing.value(m_key); }

private:
    CueLog& m_log;
    QString m_key;
};

class SoundsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TovikSettings::defaults().removePersistentDomain();
        Sounds::setPlayerFactory([this](const QUrl& url) -> std::unique_ptr<CuePlayer> {
            const QString key = url.path().section(QLatin1Char('/'), -2).chopped(4); // "clear/start"
            log.made.append(key);
            if (missing.contains(key))
                return nullptr;
            return std::make_unique<FakeCue>(log, key);
        });
    }
    void TearDown() override { Sounds::setPlayerFactory({}); }

    CueLog log;
    QStringList missing;
};

TEST_F(SoundsTest, EveryFamilyHasItsSixCuesInTheResources)
{
    for (SoundFamily family : allCases<SoundFamily>()) {
        for (Sounds::Kind kind : Sounds::allKinds()) {
            const auto url = Sounds::url(kind, rawValue(family));
            ASSERT_TRUE(url) << rawValue(family).toStdString() << "/" << Sounds::rawValue(kind).toStdString();
            QFile file(QStringLiteral(":") + url->path());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray head = file.read(12);
            EXPECT_TRUE(head.startsWith("RIFF") && head.endsWith("WAVE"));
            EXPECT_LT(file.size(), 32 * 1024); // short cues
        }
    }
}

TEST_F(SoundsTest, PlaysTheChosenFamilyAndLoadsEachPlayerOnce)
{
    Sounds sounds;
    EXPECT_EQ(log.made.size(), 6); // the current family, prepared at creation
    TovikSettings::setSoundFamily(SoundFamily::ember);
    sounds.play(Sounds::Kind::lock);
    sounds.play(Sounds::Kind::lock); // restarts the same player
    EXPECT_EQ(log.plays.value(QStringLiteral("ember/lock")), 2);
    EXPECT_EQ(log.made.count(QStringLiteral("ember/lock")), 1);
}

TEST_F(SoundsTest, SwitchedOffPlaysNothingButStopStillStops)
{
    Sounds sounds;
    sounds.play(Sounds::Kind::start);
    TovikSettings::setSoundsEnabled(false);
    sounds.play(Sounds::Kind::stop);
    EXPECT_EQ(log.plays.value(QStringLiteral("clear/stop")), 0);
    Sounds::stop(Sounds::Kind::start);
    EXPECT_EQ(log.stops.value(QStringLiteral("clear/start")), 1);
    EXPECT_FALSE(log.playing.value(QStringLiteral("clear/start")));
}

// Players left to the end of the process met the audio engine's own teardown there, which
// aborted it: they go when the event loop ends, and none is made after.
TEST_F(SoundsTest, ThePlayersGoWhenTheEventLoopEnds)
{
    Sounds sounds;
    sounds.play(Sounds::Kind::pop);
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_EQ(log.destroyed, 6);
    sounds.play(Sounds::Kind::start);
    TovikSettings::setSoundFamily(SoundFamily::ember);
    sounds.play(Sounds::Kind::lock);
    EXPECT_EQ(log.made.size(), 6) << "a player made after the end";
    EXPECT_EQ(log.plays.value(QStringLiteral("clear/start")), 0);
}

TEST_F(SoundsTest, AMissingSoundIsLoggedOnceAndStaysSilent)
{
    missing = {QStringLiteral("ember/cancel")};
    TovikSettings::setSoundFamily(SoundFamily::ember);
    Log::flush();
    const qint64 logged = QFileInfo(Log::fileURL()).size(); // earlier tests' lines
    Sounds sounds;
    sounds.play(Sounds::Kind::cancel);
    sounds.play(Sounds::Kind::cancel);
    EXPECT_EQ(log.made.count(QStringLiteral("ember/cancel")), 1);
    Log::flush();
    QFile file(Log::fileURL());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    file.seek(logged);
    EXPECT_EQ(QString::fromUtf8(file.readAll()).count(QStringLiteral("Missing sound ember/cancel")), 1);
}

TEST_F(SoundsTest, TheOtherApplicationsSoundsNeedItInstalled)
{
    TovikSettings::defaults().setBool(QStringLiteral("useOtherAppSounds"), true);
    Sounds sounds;
    sounds.play(Sounds::Kind::start);
    EXPECT_EQ(log.plays.value(QStringLiteral("clear/start")), 1); // not installed here: the family plays
}

} // namespace
} // namespace tovik
