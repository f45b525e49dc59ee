#include "app/pipeline/audio_playback.h"

#include "core/concurrency/main_thread.h"
#include "core/store/kept_audio.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QPointer>

namespace tovik {

namespace {

class MediaPlayer final : public AudioPlayback::Player {
public:
    MediaPlayer(const QUrl& file, std::function<void()> finished)
    {
        m_player.setAudioOutput(&m_output);
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player,
                         [finished](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                                 finished();
                         });
        m_player.setSource(file);
        m_player.play();
    }
    void stop() override { m_player.stop(); }

private:
    QAudioOutput m_output;
    QMediaPlayer m_player;
};

} // namespace

AudioPlayback& AudioPlayback::shared()
{
    static AudioPlayback playback;
    return playback;
}

void AudioPlayback::setPlayerFactory(PlayerFactory factory)
{
    stop();
    m_factory = std::move(factory);
}

void AudioPlayback::toggle(const DictationRecord& record)
{
    MainThread::assertCurrent("AudioPlayback::toggle");
    if (m_playingID == record.id) {
        stop();
        return;
    }
    stop();
    // Only a file of our own audio folders is played, whatever the history says.
    const QString own = record.audioPath ? KeptAudio::resolvedOwnFile(*record.audioPath) : QString();
    if (own.isEmpty())
        return;
    const QUrl file = QUrl::fromLocalFile(own);
    auto holder = std::make_shared<Player*>(nullptr);
    QPointer<AudioPlayback> self(this);
    auto onFinished = [self, holder] {
        // The platform may finish on any thread: the fields change on the main thread.
        MainThread::post([self, holder] {
            if (self)
                self->finished(*holder);
        });
    };
    std::unique_ptr<Player> player =
        m_factory ? m_factory(file, onFinished) : std::unique_ptr<Player>(std::make_unique<MediaPlayer>(file, onFinished));
    if (!player)
        return;
    *holder = player.get();
    m_player = std::move(player);
    m_playingID = record.id;
    Q_EMIT changed();
}

void AudioPlayback::stop()
{
    MainThread::assertCurrent("AudioPlayback::stop");
    const bool was = m_player || m_playingID;
    if (m_player)
        m_player->stop();
    m_player.reset();
    m_playingID.reset();
    if (was)
        Q_EMIT changed();
}

void AudioPlayback::finished(Player* player)
{
    // Only the recording still playing ends the playback.
    if (player && player == m_player.get())
        stop();
}

} // namespace tovik
