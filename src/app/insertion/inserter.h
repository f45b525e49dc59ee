#pragma once

#include "app/insertion/clipboard_ledger.h"
#include "app/insertion/clipboard_watch.h"
#include "app/insertion/copy_presses.h"
#include "app/insertion/last_insertion.h"
#include "app/insertion/paste_flow.h"
#include "app/insertion/selection_copy.h"
#include "core/concurrency/main_task.h"
#include "core/text/app_chords.h"
#include "core/text/terminals.h"
#include "core/text/text_fitting.h"
#include "platform/accessibility/ax_element.h"
#include "platform/clipboard/clipboard.h"
#include "platform/keys/key_event.h"
#include "platform/keys/key_poster.h"

#include <QSet>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

namespace platform {
class Accessibility;
class Workspace;
struct RunningApp;
} // namespace platform

class Waiter;
struct CopyWatch;

// Puts text into the focused field of the application in front by pasting it through
// the clipboard, and gives the user's clipboard back afterwards; judges the focused
// element; copies the selection for command mode. Main thread only.
//
// The operations that post keys and wait for the answer (insert, moveCaretToSelectionEnd,
// copySelection) wait without blocking the main thread: each returns a task whose result
// arrives on the main thread (co_await onMain(...)). They take turns: one asked for while
// another waits starts once that one has ended.
class Inserter {
public:
    struct Services {
        platform::Clipboard& clipboard;
        platform::KeyPoster& poster;
        platform::KeyboardState& keyboard;
        platform::Accessibility& accessibility;
        platform::Workspace& workspace;
        Waiter& waiter;
        // The PRIMARY selection, for the terminals that paste it; none where there is none.
        platform::Clipboard* primary;
    };

    struct Target {
        enum class Verdict { editable, uncertain, notEditable };
        Verdict verdict = Verdict::notEditable;
        platform::AXElementRef element;
        std::optional<qint32> pid;
        std::optional<QString> role;
        TextRules::InsertionContext context;
        // Nothing could be learnt: its application left the questions unanswered (stopped,
        // or busy), or the read of the focus ran out of time, and the verdict says nothing of
        // the field.
        bool unanswered = false;

        bool operator==(const Target&) const = default;
    };

    enum class Mode { pasted = 0, copied = 1, failed = 2, pastedUnverified = 3 };
    // The text stored with records: "pasted", "copied", "failed", "pasted-unverified". Where
    // nothing put on our clipboard reaches other applications (`typed`), the paste key types
    // the text and nothing is left on a clipboard: "typed", "typed-unverified", and "kept" for
    // a text that stays in History only.
    static QString modeText(Mode mode, bool typed = false);
    // The record's text for an outcome on this desktop's clipboard.
    QString recordWord(Mode mode) const;

    // The clipboard as it was: items, each with every type that had data.
    struct Snapshot {
        QList<platform::ClipboardItem> items;
        QStringList types() const;
        static Snapshot text(const QString& text);
        bool operator==(const Snapshot&) const = default;
    };

    struct CopyAnswer {
        enum class Status { notSent = 0, clipboardChanged = 1, sent = 2 };
        CommandSelection::Copy copy;
        Status status = Status::notSent;
        // Only with `nothing`: the watch stays open for a late answer.
        std::shared_ptr<CopyWatch> watch;
    };

    explicit Inserter(Services services);
    ~Inserter();
    Inserter(const Inserter&) = delete;
    Inserter& operator=(const Inserter&) = delete;

    // Focus inspection.
    // Judges the focused field; where the text before its caret cannot be read, Tovik's own
    // last paste into the same application moments ago stands in for it.
    Target inspect();
    std::optional<qint64> characterCount(const Target& target) const;
    std::optional<QString> selectedText(const Target& target) const;
    // A password field, as far as its role could be read.
    bool isSecure(const std::optional<Target>& target) const;
    // A field whose role could not be read: it is treated as neither kind.
    bool mayBeSecure(const Target& target) const;
    bool isTerminal(const std::optional<Target>& target) const;
    bool isWebContent(const Target& target) const;
    static bool focusMoved(const std::optional<Target>& from, const Target& to);
    // An unanswered target judged again once its application answers (or, where no window can
    // be named, once a read of the focus is not cut short), as long as it stays in front and
    // within a bound; otherwise the same target (its text is then only copied).
    Task<Target> onceAnswered(const Target& target);
    QSet<qint32> nudgedPIDs() const { return m_nudgedPIDs; }

    // Paste insertion.
    Task<Mode> insert(const QString& text, const Target& target, bool keepOnClipboard,
                      std::function<bool()> unless = {}, std::function<void()> onDispatch = {});
    // Puts dictated text on the clipboard with the markers that keep clipboard managers
    // from recording it (and, in front of xterm and its kin, in the primary selection they
    // paste).
    void copyToClipboard(const QString& text);
    // The key that pastes the copied text in the application in front: "Ctrl+V", or the
    // application's own ("Ctrl+Shift+V" in a terminal, "Shift+Insert" in Emacs).
    QString pasteKeyHint();
    // Puts text on the clipboard as an ordinary item (the user asked for the copy).
    void copyPlainText(const QString& text);
    // Whether the last insert() typed nothing because a password field had taken the focus
    // by the time the paste key was due.
    bool refusedSecureFocus() const { return m_refusedSecureFocus; }
    // Whether the last insert() left neither the text in place nor on the clipboard (a field
    // that may take a password, which did not read it): the words are in History only.
    bool keptOffClipboard() const { return m_keptOffClipboard; }
    bool postUndo();
    // Waits until none of `keys` is held or `limit` seconds have passed; true once they
    // are up. A synthetic key goes out with whatever modifiers the user still holds.
    Task<bool> modifiersReleased(platform::KeyModifiers keys, double limit);
    static const platform::KeyModifiers everyModifier;
    std::optional<platform::TextRange> placedRange(const QString& text, const Target& target) const;
    bool textMatches(const QString& text, platform::TextRange range, const platform::AXElementRef& element) const;
    bool select(platform::TextRange range, const platform::AXElementRef& element) const;
    Task<bool> moveCaretToSelectionEnd(const Target& target, bool useAX);
    std::optional<QString> clipboardText() const;
    const ClipboardLedger& ledger() const { return m_ledger; }

    // Selection copy watch.
    Task<CopyAnswer> copySelection(std::optional<qint32> pid);
    ClipboardWatch::Verdict check(const CopyAnswer& answer);
    ClipboardWatch::Verdict settle(const CopyAnswer& answer);

    // The key tap's copy presses, read when a watch opens and when it is judged.
    std::function<CopyPresses()> copyPresses;
    // Called with the uptime just before the synthetic copy is posted.
    std::function<void(double)> postingCopy;
    // Whether context awareness is on (default: the user's setting).
    std::function<bool()> contextAwareness;
    // The identifier written as "org.nspasteboard.source" (default: the program's).
    QString bundleID;

private:
    Target judgeFocus();
    void nudgeAccessibility(const platform::RunningApp& app);
    TextRules::InsertionContext readContext(const platform::AXElementRef& element) const;
    // The field a paste into the target goes to, for the joining space; none where no field
    // can be told.
    std::optional<PastedField> fieldOf(const Target& target);
    void rememberPaste(const Target& target, const QString& text);
    std::optional<qint64> fingerprint(const platform::AXElementRef& element) const;
    // The paste, copy and undo keys of the application in front, and of a target's.
    AppChords::Keys frontKeys();
    AppChords::Keys keysOf(const Target& target) const;

    using Paste = PasteFlow::Outcome;
    // One paste's own: what it pastes where, what it keeps of the user's clipboard and what
    // it measures the target's read by.
    struct PasteRun {
        QString text;
        Target target;
        platform::KeyStroke stroke;
        // The modifiers the paste key must not carry.
        platform::KeyModifiers stray;
        bool pastesPrimary = false;
        platform::Clipboard* primary = nullptr;
        bool keepOnClipboard = false;
        bool terminal = false;
        std::function<bool()> unless;
        std::function<void()> onDispatch;
        Snapshot saved;
        Snapshot savedPrimary;
        qint64 count = 0;
        qint64 primaryCount = 0;
        std::optional<qint64> asked;
        std::optional<qint64> fieldBefore;
        std::optional<qint64> lastSeen; // a typed paste's field at the last look
    };
    // The bodies of the waiting operations; each finishes `done`.
    MainTask inserting(Continuation<Mode> done, QString text, Target target, bool keepOnClipboard,
                       std::function<bool()> unless, std::function<void()> onDispatch);
    MainTask movingCaret(Continuation<bool> done, Target target, bool useAX);
    MainTask copying(Continuation<CopyAnswer> done, std::optional<qint32> pid);
    MainTask releasing(Continuation<bool> done, platform::KeyModifiers keys, double limit);
    MainTask answering(Continuation<Target> done, Target target);
    // Whether the application in front, judged with nothing learnt, left its questions unanswered.
    bool frontUnanswered(const std::optional<platform::RunningApp>& front);
    // Waits for the operation before; the returned task ends this one's turn when it goes.
    Continuation<void> takeTurn(Task<void>& before);
    // `terminal`: the terminal's paste key, none outside a terminal.
    Task<Paste> paste(QString text, bool keepOnClipboard, std::function<bool()> unless,
                      std::function<void()> onDispatch, std::optional<Terminals::PasteKey> terminal, Target target);
    // The paste's flow run: each step done, each sight taken for the flow's state.
    MainTask pasting(Continuation<Paste> done, PasteRun run);
    PasteFlow::Setup pasteSetup(const PasteRun& run) const;
    void act(PasteRun& run, PasteFlow::Step::Do what, PasteFlow::Sight& sight);
    void saveClipboard(PasteRun& run, PasteFlow::Sight& sight);
    // The key goes out only where the focus is still the target's (the target was judged at
    // the key's release, maybe seconds ago).
    void postPaste(PasteRun& run, PasteFlow::Sight& sight);
    void see(PasteRun& run, PasteFlow::State state, PasteFlow::Sight& sight);
    void returnClipboard(const PasteRun& run, PasteFlow::Return how);
    // Whether the clipboard (and the primary selection, when given) holds the text.
    bool holdsText(const QString& text, platform::Clipboard* primary) const;
    // Requests for our content from other programs, both selections; none where unseen.
    std::optional<qint64> requests(platform::Clipboard* primary) const;
    // The paste key of a terminal target; none when the target is not in a terminal.
    std::optional<Terminals::PasteKey> terminalPaste(const Target& target) const;
    // Where the focus is now, measured against the target judged earlier.
    Paste focusNow(const Target& target);
    platform::ClipboardItem dictatedItem(const QString& text) const;
    void write(const std::optional<QString>& keeping, const std::function<void()>& body);
    Snapshot snapshot() const;
    void restore(const Snapshot& snapshot);
    static void restore(platform::Clipboard& board, const Snapshot& snapshot);
    static platform::KeyStroke stroke(AppChords::Chord chord);
    // False when the chord is none or was not posted.
    bool postChord(AppChords::Chord chord);

    void look(CopyWatch& watch);
    void close(const std::shared_ptr<CopyWatch>& watch);
    ClipboardWatch::Verdict finish(const std::shared_ptr<CopyWatch>& watch);
    void stopWatching(const std::shared_ptr<CopyWatch>& watch, ClipboardWatch::Verdict verdict);
    QString describe(const CopyWatch& watch) const;
    void startTimer(const std::shared_ptr<CopyWatch>& watch);
    QList<std::shared_ptr<CopyWatch>> openWatches();
    bool holdsNothing() const;
    std::optional<bool> editorMark() const;
    CopyPresses currentPresses() const;

    Services m_services;
    QSet<qint32> m_nudgedPIDs;
    bool m_refusedSecureFocus = false;
    // Whether the last paste was seen to change the field it went to.
    bool m_arrived = false;
    // Whether the last paste was typed key by key rather than pasted.
    bool m_typed = false;
    bool m_keptOffClipboard = false;
    ClipboardLedger m_ledger;
    LastInsertion m_last;
    QList<std::weak_ptr<CopyWatch>> m_watches;
    QList<std::shared_ptr<CopyWatch>> m_closing;
    // Ends once the latest waiting operation has ended.
    Task<void> m_turn;
    // Timers and waiting operations hold this weakly, so that they stop once the inserter is gone.
    Life m_alive;
};

// One awaited copy; outlives the copy request to catch a late answer.
struct CopyWatch {
    ClipboardWatch state;
    Inserter::Snapshot saved;
    std::function<void()> stopTimer;
    bool closing = false;
    double closedAt = 0;
    std::optional<ClipboardWatch::Verdict> verdict;
};

} // namespace tovik
