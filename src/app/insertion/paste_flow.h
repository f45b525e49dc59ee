#pragma once

#include <QString>
#include <optional>

namespace tovik {

// A paste's waits, one named state at a time: for the user's modifier keys to go up, for the
// clipboard's owner to answer what it holds, for the clipboard to take the text, for the
// target to read it and for the field to show it; then what becomes of the user's clipboard.
// The inserter does what each step asks and tells the flow what it saw; the flow knows no
// clipboard, key or field, so a test drives it with made-up sightings. Times are the
// waiter's uptime, in seconds.
class PasteFlow {
public:
    enum class State {
        releasingKeys,     // a modifier the paste key must not carry is still down
        saving,            // the user's clipboard is read, to be given back
        waitingForOwner,   // its owner did not answer the read: a moment before the next
        claiming,          // the clipboard is to hold the text before the key goes
        posting,           // the focus is checked and the paste key goes out
        awaitingRead,      // the target has not asked for the text yet
        lettingRead,       // it asked: the rest of its transfer, and the time a paste always had
        awaitingField,     // the text is to show in the field
        checkingPlacement, // the field's length did not change: the text before the caret tells
        settling,          // no read can be seen: the target gets the time a paste always had
        typing,            // the paste is typed key by key: its keys are still going out
        checkingTyped,     // typed: the text is to stand before the caret, as it was sent
        finished,
    };

    // What became of a paste: posted, not posted (stopped, or the key could not be made),
    // held back because the focus had moved since the target was judged, or because a
    // modifier the paste key must not carry was still held. `unread`: posted, but the target
    // never asked for the text (or it never showed in a field that can be read) in time.
    enum class Outcome { posted, notPosted, otherApp, secureField, unknownField, keysHeld, unread };

    // What the user's clipboard gets as the paste ends.
    enum class Return {
        none,     // nothing was written, or the text stays there to be pasted by hand
        giveBack, // the user's content, at once
        settle,   // the user's content (or the text, where it is kept), unless another program wrote meanwhile
    };

    struct Step {
        enum class Do {
            wait,   // wait `seconds`, then look
            look,   // look at once
            save,   // read the user's clipboard (and whether the paste is still wanted), then look
            claim,  // put the text on the clipboard, then look
            post,   // check the focus and post the paste key where it is still the target's, then look
            finish, // give `outcome`, the clipboard returned as `clipboard`
        };
        Do what = Do::look;
        double seconds = 0;
        Outcome outcome = Outcome::posted;
        Return clipboard = Return::none;
        // A line for the log, when the step has one; `fault` marks an error.
        QString note;
        bool fault = false;

        bool operator==(const Step&) const = default;
    };

    // What the inserter saw; only the fields of the state it looked in count.
    struct Sight {
        double now = 0;
        bool keysDown = false;            // releasingKeys
        bool answered = true;             // saving: the clipboard's owner answered the read
        bool stopped = false;             // saving: the paste is no longer wanted
        bool holdsText = false;           // claiming
        Outcome focus = Outcome::posted;  // posting: posted, or why the key did not go
        bool fieldReadable = false;       // posting: the field could be read before the key
        bool read = false;                // awaitingRead: the target asked for the text
        std::optional<bool> changed;      // awaitingField, settling: the field changed; none when unreadable;
                                          // checkingTyped: it changed since the last look
        bool placed = false;              // checkingPlacement, checkingTyped: the text stands before the caret
        bool typing = false;              // typing: keys of the text are still going out
    };

    struct Setup {
        bool keysDown = false;     // a modifier the paste key must not carry is down at the start
        bool canPaste = true;      // false: the paste needs a selection this desktop lacks
        bool seesRequests = false; // the target's read of the text can be seen
        // A window with no element to read may take a password: the text does not stay on
        // its clipboard, and a browser reading on its own gets longer before it goes back.
        bool unknownField = false;
        // The paste is typed key by key (no clipboard reaches other applications), `length`
        // characters: it is done once its last key went out, and it counts as pasted only where
        // the field shows it whole, in order; where the field cannot be read it stays unverified.
        bool typed = false;
        qint64 length = 0;
    };

    PasteFlow(Setup setup, double now);

    Step start();
    Step next(const Sight& sight);
    State state() const { return m_state; }
    // The text was seen in the field.
    bool arrived() const { return m_arrived; }
    bool typed() const { return m_setup.typed; }

private:
    // How long a paste waits for the user to let go of a modifier (the trigger key tapped to end
    // a hands-free dictation is still down when the text is ready), and how often it looks.
    static constexpr double releaseLimit = 2.0;
    static constexpr double releasePoll = 0.02;
    // How often the user's clipboard is read before the paste goes on without it, and the moment
    // between: an owner busy for a while, or one that waits on us, answers once our event loop
    // has run.
    static constexpr int ownerReads = 2;
    static constexpr double ownerWait = 0.25;
    // How long a paste waits for the clipboard to take the text.
    static constexpr double claimLimit = 0.3;
    static constexpr double claimPoll = 0.02;
    // Where a target's request for the text cannot be seen, how long it is given to take it.
    static constexpr double pasteWait = 0.25;
    // How long a target busy after the paste key is given to ask for the text; past it the
    // text stays on the clipboard for the user to paste.
    static constexpr double readLimit = 1.5;
    // After the first request: the rest of its transfer (a second type asked for).
    static constexpr double readGrace = 0.05;
    static constexpr double unknownReadGrace = 0.5;
    // How long the field is watched for the text to show once it was read.
    static constexpr double arriveLimit = 0.5;
    static constexpr double readPoll = 0.02;
    // How long a typed text's keys may take, per character beyond a fixed second: a few times
    // what the slowest keyboard here takes (16 ms a character through GNOME's portal).
    static constexpr double typingBase = 1.0;
    static constexpr double typingPerCharacter = 0.05;
    // How long a typed text's field may stand still before what it shows is taken as all that
    // came: the desktop's keys can pause for a second under load.
    static constexpr double typedQuiet = 1.5;

    Step afterKeys();
    // What each state makes of a sight.
    Step fromKeys(const Sight& sight);
    Step fromSaving(const Sight& sight);
    Step fromOwnerWait(const Sight& sight);
    Step fromClaim(const Sight& sight);
    Step afterPost(const Sight& sight);
    Step fromReadWait(const Sight& sight);
    Step afterRead(const Sight& sight);
    Step fromField(const Sight& sight);
    Step fromPlacement(const Sight& sight);
    Step fromSettling(const Sight& sight);
    Step fromTyping(const Sight& sight);
    Step fromTyped(const Sight& sight);
    Step fromFinished(const Sight& sight);
    Step wait(double seconds) const;
    Step enter(State state, Step step);
    Step finish(Outcome outcome, Return clipboard, QString note = {}, bool fault = false);

    Setup m_setup;
    State m_state = State::releasingKeys;
    double m_began = 0;
    double m_since = 0; // the current state's own start (the claim, the key, the read of the field)
    double m_posted = 0;
    int m_reads = 0;
    bool m_readsField = false;
    bool m_rested = false;
    bool m_arrived = false;
};

} // namespace tovik
