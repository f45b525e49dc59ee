#pragma once

#include "app/insertion/inserter.h"
#include "app/pill/pill_note.h"
#include "app/pipeline/command_chain.h"
#include "app/pipeline/dictation_session.h"
#include "core/concurrency/main_task.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

class DictationController;
class PillController;
class Sounds;

namespace platform {
class Accessibility;
class KeyPoster;
class KeyboardState;
class Workspace;
} // namespace platform

// Command mode as the dictation controller sees it. The dictation controller hands it a
// session when Control joins the trigger key and when the keys are let go, and takes the
// activity back when a command ends. The command controller (app/command) is the one
// real implementation; the shell hands the dictation controller a maker for it, so the
// pipeline needs none of command mode's code.
class CommandMode {
public:
    // What command mode uses of the dictation controller and the desktop.
    struct Host {
        DictationController& dictation;
        Inserter& inserter;
        PillController& pill;
        Sounds& sounds;
        platform::Workspace& workspace;
        platform::KeyPoster& poster;
        platform::KeyboardState& keyboard;
        platform::Accessibility& accessibility;
        // Reports the activity (true: processing, false: idle) and follows it with the Escape grab.
        std::function<void(bool)> activity;
        // The text that paste-last pastes again.
        std::function<void(const QString&)> inserted;
        // The configured cleanup model's id.
        std::function<QString()> cleanupProviderID;
        // The pill goes idle and the note shows as a notice card.
        std::function<void(const PillNote::Note&, bool)> failNotice;
        // The trigger key's name as the user knows it.
        std::function<QString()> triggerName;
    };
    using Maker = std::function<std::unique_ptr<CommandMode>(Host)>;

    // Command mode that is not there (a controller made without a maker): it may never run.
    static std::unique_ptr<CommandMode> none();

    virtual ~CommandMode() = default;

    // Whether a command may run now; when not, what the user needs (a sign-in or a key).
    virtual bool mayRun() const = 0;
    virtual PillNote::Note whyNot() const = 0;

    virtual void begin(const SessionPtr& session) = 0;    // the session becomes a command
    virtual void released(const SessionPtr& session) = 0; // its keys were let go; processing follows
    virtual MainTask process(SessionPtr session, QByteArray pcm, double released) = 0;
    // Escape while no dictation is live; true when it did something.
    virtual bool escape() = 0;
    // A dictation or command session was cancelled before its release.
    virtual void cancelled(const SessionPtr& session, bool byEscape) = 0;
    // A new dictation starts: the last change is kept.
    virtual void dictationBegan() = 0;
    // Another key while no session is live ends a Keep/Undo offer.
    virtual void otherKey() = 0;
    // Whether command mode keeps Escape (a command running or the card open).
    virtual bool holdsEscape() const = 0;
    virtual const SessionPtr& inFlight() const = 0;

    // The offer to run a dictation that sounded like a command.
    virtual void offerToRun(HeldCommand& held, bool typed, const Inserter::Target& target) = 0;
    virtual void runHeldCommand() = 0;
    virtual void dropHeldCommand() = 0;

    // A plain note in command mode's note card.
    virtual void showNote(const QString& title, const QString& detail) = 0;
};

} // namespace tovik
