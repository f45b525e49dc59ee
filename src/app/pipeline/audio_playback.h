#pragma once

#include "core/store/dictation_record.h"

#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

// Plays the kept recording of one history dictation at a time; pressing the playing one
// again stops it. Views observe playingID (changed()). Main thread only.
class AudioPlayback final : public QObject {
    Q_OBJECT
public:
    // One recording being played; calls the finish callback (on any thread) at its end.
    class Player {
    public:
        virtual ~Player() = default;
        virtual void stop() = 0;
    };
    // Starts playing the file, or gives none when it cannot be played.
    using PlayerFactory = std::function<std::unique_ptr<Player>(const QUrl& file, std::function<void()> finished)>;

    static AudioPlayback& shared();

    void toggle(const DictationRecord& record);
    void stop();
    const std::optional<qint64>& playingID() const { return m_playingID; }
    bool isPlaying() const { return m_player != nullptr; }

    // Replaces how files are played (tests); none puts back Qt Multimedia's player.
    void setPlayerFactory(PlayerFactory factory);

Q_SIGNALS:
    void changed();

private:
    void finished(Player* player);

    std::optional<qint64> m_playingID;
    std::unique_ptr<Player> m_player;
    PlayerFactory m_factory;
};

} // namespace tovik
