#pragma once

#include "app/command/answer_card.h"
#include "app/command/command_flow.h"
#include "app/pipeline/command_chain.h"
#include "app/insertion/inserter.h"
#include "app/notices/command_note.h"
#include "app/pill/pill_note.h"
#include "app/pipeline/command_mode.h"
#include "app/pipeline/dictation_session.h"
#include "core/product_data/product_facts.h"
#include "core/command/command_rewriter.h"
#include "core/concurrency/main_task.h"
#include "core/store/command_record.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

// DictationController, PillController, Sounds and the platform services come declared with
// CommandMode.
class DictationStore;
class NoticeController;

// Command mode beside the dictation controller: the dictation controller hands it a session
// when Control joins the trigger key and when the keys are let go, and takes the activity
// back when a command ends. It owns the command note, the answer card, the last placed
// change (Keep/Undo, redo, follow-ups) and the dictation held for "Run it". Main thread only.
class CommandController final : public CommandMode {
public:
    using Host = CommandMode::Host;

    // The outcome of placing a command's first result.
    struct Placement {
        enum class Kind { placed, lateCopy };
        Kind kind = Kind::placed;
        Inserter::Mode mode = Inserter::Mode::copied;
        QString text;
        ClipboardWatch::Verdict verdict = ClipboardWatch::Verdict::none;
    };

    explicit CommandController(Host host);
    ~CommandController();
    CommandController(const CommandController&) = delete;
    CommandController& operator=(const CommandController&) = delete;

    // Who may use command mode: hosted credentials or the user's own OpenAI key.
    static bool allowed();

    // Hand-over from the dictation controller.
    // The command controller a dictation controller runs, if it runs one.
    static CommandController* of(DictationController& dictation);
    // What the shell hands the dictation controller to make command mode.
    static CommandMode::Maker maker();

    bool mayRun() const override { return allowed(); }
    PillNote::Note whyNot() const override;

    void begin(const SessionPtr& session) override;     // the session becomes a command
    void released(const SessionPtr& session) override;  // its keys were let go; processing follows
    MainTask process(SessionPtr session, QByteArray pcm, double released) override;
    // Escape while no dictation is live: cancels the running command or closes the card.
    // True when it did something.
    bool escape() override;
    // A dictation or command session was cancelled before its release.
    void cancelled(const SessionPtr& session, bool byEscape) override;
    // A new dictation starts: the last change is kept.
    void dictationBegan() override;
    // Another key while no session is live ends a Keep/Undo offer.
    void otherKey() override;
    // Whether command mode keeps Escape (a command running or the card open).
    bool holdsEscape() const override { return m_inFlight != nullptr || m_card->isShowing(); }

    // Keep/Undo, undo and redo.
    void showKeepUndo(double after);
    void undoCommand();
    void redoCommand();
    void keepCommand();
    void cannotUndo(const ChainState& state);
    void hidePlainNote();

    // The answer card's buttons.
    void copyAnswer();
    MainTask insertAnswer();

    // The offer to run a dictation that sounded like a command.
    void offerToRun(HeldCommand& held, bool typed, const Inserter::Target& target) override;
    void runHeldCommand() override;
    void dropHeldCommand() override { m_held.reset(); }
    MainTask runCommand(HeldCommand held, Inserter::Target now);

    // Saving and failures.
    void saveCommand(const CommandRecord& record, const std::optional<CommandContext>& context);
    void commandFailed(const std::exception_ptr& error, CommandRecord& record, bool rewriting);

    // The model requests; by default through the hosted route or the user's own key for the
    // configured cleanup model. Tests put their own in.
    std::function<CommandRewriter()> rewriter;

    void showNote(const QString& title, const QString& detail) override;
    CommandNoteController& notes() { return m_notes; }
    AnswerPanelController& panel() { return m_panel; }
    AnswerCard& card() { return *m_card; }
    void setCard(std::unique_ptr<AnswerCard> card);
    const SessionPtr& inFlight() const override { return m_inFlight; }
    void setInFlight(SessionPtr session) { m_inFlight = std::move(session); }
    const std::optional<HeldCommand>& heldCommand() const { return m_held; }
    const std::optional<ChainState>& chain() const { return m_chain; }
    void setChain(std::optional<ChainState> chain) { m_chain = std::move(chain); }

private:
    struct Run;
    struct RunExit;
    // A model request's outcome: its result, or the error it ended with.
    struct Reply {
        std::optional<CommandRewriter::Result> result;
        std::exception_ptr failure;
    };

    LifeToken life() const { return m_life; }
    double uptime() const;
    void wireCard();
    // Saves the run's record with its source words so far.
    void saveRun(Run& run, const std::optional<CommandContext>& context);
    void logRun(const Run& run) const;
    void placed(Run& run, const Placement& placement, const CommandRewriter::Result& result,
                const std::optional<QString>& selection, const QString& instruction, const RunExit& exit);
    static Run newRun(const SessionPtr& session, double released);
    static std::optional<QString> readDraft(const Inserter::Target& target);
    void showAnswer(Run& run, const QString& answer, const QString& instruction, const std::optional<QString>& line,
                    bool inserts, bool followUp);
    void leaveUnchanged(Run& run, const std::optional<QString>& selection);
    // The ways a run stops short of its request, each with what it shows and saves.
    void stopBeforeRun(DictationSession& session, const QString& message, double seconds, bool keepUndo);
    void stopUnsure(Run& run);
    void stopUnheard(Run& run, const std::optional<QString>& error);
    void stopScreenUnread(Run& run);

    // The steps of a run between the awaits of process(); one that ends the run returns false.
    bool started(Run& run, const QByteArray& pcm, const std::shared_ptr<RunExit>& exit);
    void aim(Run& run); // the field the run works on
    bool copiesSelection(const Run& run);
    void decideSelection(Run& run, const std::optional<Inserter::CopyAnswer>& copied);
    void startScreenRead(Run& run);
    bool understood(Run& run, const std::optional<QString>& heard, const std::optional<QString>& error);
    CommandFlow::Context chooseContext(Run& run);
    void screenRead(Run& run, const std::optional<QString>& screen);
    bool routed(Run& run);
    std::function<CommandRewriter::Result()> modelRequest(const Run& run);
    bool answered(Run& run, const Reply& reply, double sentAt);
    // Shows the reply in the card or leaves the field unchanged; placing it in the field is the run's.
    CommandFlow::Destination destination(Run& run, const CommandRewriter::Result& result);
    void finishRun(Run& run);

    // Sends a model request off the main thread as the run's request (Escape cancels it
    // with the run) and yields its reply; it never throws.
    Task<Reply> askModel(RunExit& exit, std::function<CommandRewriter::Result()> request);
    MainTask followUp(SessionPtr session, ChainState state, QByteArray pcm, double released, CommandRecord record,
                      std::shared_ptr<RunExit> exit);
    // Waits (at most 0.6 s) until no modifier key is held.
    Task<bool> handsFree();
    Task<Placement> placeCommandResult(QString text, SessionPtr session, std::optional<QString> selection,
                                       std::optional<QString> source, std::optional<Inserter::CopyAnswer> copied, bool after);
    MainTask placing(Continuation<Placement> done, QString text, SessionPtr session, std::optional<QString> selection,
                     std::optional<QString> source, std::optional<Inserter::CopyAnswer> copied, bool after);
    struct FollowUpPlacement {
        Inserter::Mode mode = Inserter::Mode::copied;
        bool overPrevious = false;
    };
    Task<FollowUpPlacement> placeFollowUp(QString text, ChainState state, SessionPtr session);
    MainTask placingFollowUp(Continuation<FollowUpPlacement> done, QString text, ChainState state, SessionPtr session);
    // Pastes by the target's kind (uncertain fields are verified by their length); a
    // failed paste key leaves the text on the clipboard as `copied`.
    Task<Inserter::Mode> pasteByKind(QString text, Inserter::Target target, SessionPtr session, bool feedback,
                                     std::function<bool()> unless);
    MainTask pastingByKind(Continuation<Inserter::Mode> done, QString text, Inserter::Target target, SessionPtr session,
                           bool feedback, std::function<bool()> unless);
    // After a paste that went out: the pill, the chain and the Keep/Undo note.
    void holdChain(const SessionPtr& session, ChainState state);
    void showCopied();
    MainTask pressUndoKeys(ChainState state, bool redo);
    void finishUndoKeys(ChainState state, bool posted, bool redo);
    MainTask runHeld(HeldCommand held);
    bool postRedo();
    void refuseHeld();

    Host m_host;
    Life m_life;
    CommandNoteController m_notes;
    AnswerPanelController m_panel;
    std::unique_ptr<AnswerCard> m_card;
    SessionPtr m_inFlight;
    std::optional<ChainState> m_chain;
    std::optional<HeldCommand> m_held;
    // The run in flight, for Escape to cancel its request.
    std::weak_ptr<RunExit> m_run;
};

} // namespace tovik
