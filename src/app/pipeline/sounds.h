#pragma once

#include "core/settings/setting_enums.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

// One prepared sound.
class CuePlayer {
public:
    virtual ~CuePlayer() = default;
    virtual void play() = 0; // from the beginning
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

// The short cues of the program (start, stop, lock, cancel, error, pop) in the family the
// user chose. Players are made once per family and cue, kept until the application's event
// loop ends and shared by every caller; after that end no cue sounds. Main thread only.
class Sounds {
public:
    enum class Kind { start, stop, lock, cancel, error, pop };
    static QString rawValue(Kind kind);
    static QList<Kind> allKinds();

    // Makes a player for a sound file, or none when it cannot be loaded.
    using PlayerFactory = std::function<std::unique_ptr<CuePlayer>(const QUrl& url)>;

    // Loads the current family's six players and logs "Sounds: <family>".
    Sounds();

    // Plays one cue from its start (a cue still sounding restarts), unless sounds are off.
    void play(Kind kind);
    // Stops that cue in every family.
    static void stop(Kind kind);
    // The cached player of a cue, loading it on first use; none when it cannot be loaded.
    static CuePlayer* player(Kind kind, SoundFamily family, bool otherApp);
    // The cue's file in the program's resources ("qrc:/sounds/<folder>/<cue>.wav"), or none.
    static std::optional<QUrl> url(Kind kind, const QString& folder);

    // The folder of another dictation application's sounds, read only when the user opts in.
    static QString otherAppFolder();
    // Replaces how players are made (tests); none puts back the QSoundEffect one. Empties the
    // cache, and lets players be made again after an event loop's end.
    static void setPlayerFactory(PlayerFactory factory);
};

} // namespace tovik
