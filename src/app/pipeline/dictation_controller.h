#pragma once

#include <QSet>

#include "app/insertion/inserter.h"
#include "app/notices/command_note.h"
#include "app/notices/notice_controller.h"
#include "app/pill/pill_controller.h"
#include "app/pipeline/audio_capture.h"
#include "app/pipeline/captured_dictation.h"
#include "app/pipeline/command_mode.h"
#include "app/pipeline/dictation_flow.h"
#include "app/pipeline/dictation_session.h"
#include "app/pipeline/key_monitor.h"
#include "core/concurrency/main_task.h"
#include "core/concurrency/main_timer.h"
#include "app/pipeline/sounds.h"
#include "core/cleanup/cleaner.h"
#include "core/concurrency/task.h"
#include "core/pipeline/retry_queue.h"
#include "core/pipeline/trigger_machine.h"
#include "core/pipeline/vad.h"
#include "core/pipeline/voice_stats.h"
#include "core/providers/stt_mode.h"
#include "core/store/dictation_record.h"
#include "core/timeline/dictation_timeline.h"
#include "platform/keys/key_poster.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

class DictationStore;
class NetProbe;
struct ProcessingState;

namespace platform {
class GlobalKeySource;
}

// The one dictation controller: it turns the key tap's events into trigger-machine events,
// records the microphone while a session lives, and after the release has the speech
// transcribed, cleaned, finished, pasted and stored. It owns the sound cues, the pill, the
// key tap, the capture, the inserter, the history store, the retry queue, the cleaner, the
// notice card and command mode's controller. Main thread only; its timers and
// delayed work hold it weakly.
class DictationController {
public:
    enum class Activity { idle, listening, processing };

    // The desktop services it runs on: the session's in the program, fakes in tests.
    struct Services {
        platform::GlobalKeySource& keySource;
        Inserter::Services inserter;
        std::shared_ptr<AudioInput> audioInput;
        // The QA queue; none reads the environment.
        std::optional<std::shared_ptr<QAAudioQueue>> qaQueue;
        // Opens the history; throws on failure. None opens the default database.
        std::function<std::shared_ptr<DictationStore>()> openStore;
        // The desktop's double-click interval in seconds (none: the application's setting).
        std::optional<double> doubleClickInterval;
        // Makes command mode (the shell's: the command controller); none leaves it out.
        CommandMode::Maker commandMode;
    };

    // The result of one transcription, applied to the session on the main thread.
    struct Transcription {
        std::optional<Transcript> transcript;
        std::optional<STTMode> mode;
        std::optional<QString> error;
        std::optional<STTFinishTiming> timing; // replaces the session's when set
        bool offline = false;
    };

    explicit DictationController(Services services);
    ~DictationController();
    DictationController(const DictationController&) = delete;
    DictationController& operator=(const DictationController&) = delete;

    void start();
    void handle(const KeyMonitor::KeyEvent& event);
    // Forgets when connections were warmed (after a wake from sleep).
    void systemDidWake();

    // Callbacks and fields set from outside.
    std::function<void(const CapturedDictation&)> captureSink;
    std::function<void(Activity)> onActivity;
    std::function<void()> onSessionBegan;
    std::function<void(const Notice::Action&)> onNoticeAction;
    std::function<void(const KeyMonitor::KeyEvent&)> keyObserver;
    bool keyTestOnly = false;
    std::function<void()> onStrayTap;
    // Where the desktop starts and ends a dictation by one shortcut pressed twice (GNOME
    // without the GlobalShortcuts portal): that shortcut as the user reads it; none where the
    // trigger key is held.
    std::optional<QString> toggleShortcut;

    // History housekeeping.
    void pasteLast();
    void applyRetention();
    // Deletes every dictation in the background; `done` (on the main thread) gets the
    // failure's text, or none once the store has deleted everything.
    void deleteAllHistory(std::function<void(std::optional<QString>)> done = {});
    // The history lost the dictation inserted last: paste-last falls back to the newest one.
    void forgetLastInsertedText() { m_lastInsertedText.reset(); }

    // Stores one dictation and announces it; the stored record, or none.
    std::optional<DictationRecord> save(const DictationRecord& record, bool secure);
    // Tells the user, once in a run, that the history cannot be kept (no store, or a failed write).
    void tellHistoryUnsaved();
    void forgetSoon();

    // Used by the processing and by command mode.
    bool oncePer(const QString& key, double seconds);
    static std::optional<QString> micName(const std::optional<AudioCapture::StartInfo>& info);
    // Transcribes a session's recording: its stream, a recovery run, the on-device engine.
    Task<Transcription> transcribe(const SessionPtr& session, const QByteArray& pcm);
    static void apply(DictationSession& session, const Transcription& transcription);

    // Command mode: its own controller takes a command session over from here.
    bool commandModeAllowed() const;
    CommandMode& command() { return *m_command; }

    // Owned parts, for the shell and the tests.
    Sounds& sounds() { return *m_sounds; }
    PillController& pill() { return m_pill; }
    KeyMonitor& keys() { return *m_keys; }
    AudioCapture& audio() { return *m_audio; }
    Inserter& inserter() { return *m_inserter; }
    const std::shared_ptr<DictationStore>& store() const { return m_store; }
    RetryQueue& retries() { return *m_retries; }
    NoticeController& notices();
    const std::shared_ptr<Cleaner>& cleaner() const { return m_cleaner; }
    const TriggerMachine& machine() const { return m_machine; }
    const SessionPtr& session() const { return m_session; }
    const std::optional<QString>& lastInsertedText() const { return m_lastInsertedText; }
    bool hasUndoOffer() const { return m_undoable != nullptr; }
    // Expires with the controller: whoever keeps it weakly checks this first.
    LifeToken life() const { return m_life; }

private:
    // Takes in the settings the controller keeps copies of (the trigger key, the cleanup
    // engine, the microphone, the history's retention). Its store observer calls it when
    // one of them changes, whoever changed it, once no dictation is live: the one route.
    void settingsChanged();
    // The dictation was heard by the on-device engine alone: a language it does not speak
    // here is said once (it heard the speech as another language).
    void tellUnheardLanguage();
    friend class DictationProcessing;

    double uptime() const;
    void report(Activity activity);
    void followSettings();
    void applyPendingSettings();

    // Key handling and the machine's actions.
    void apply(const QList<TriggerMachine::Action>& actions, double now);
    void feed(TriggerMachine::Event event, double now);
    void scheduleDeadline();
    void startListening(double now);
    // Starts the microphone into the session; false (and the session cancelled) when it cannot.
    bool startMicrophone(const SessionPtr& session);
    // The focus at the start is read once the key's moves that decide the dictation's kind
    // are in (a hold past its minimum, the double tap's second press): the read can hold the
    // main thread up to a second where the application in front does not answer, and a key
    // event read that late would make a tap a hold, or miss the double tap.
    void inspectStartLater(const SessionPtr& session);
    // Reads it now if it is still to be read; before anything uses it.
    void inspectStartNow(const SessionPtr& session);
    void enterHandsFree();
    // Makes the session a command: no speculative cleanup, the start cue if not given yet.
    void enterCommandMode(const SessionPtr& session);
    void finish(double now);
    void cancel(TriggerMachine::CancelReason reason);
    void strayTapped();
    void undoCancel();
    void dropUndo();
    void wireNotices();
    void failNotice(const PillNote::Note& note, bool waits);
    bool controlHeld() const;
    QString triggerName() const;

    // Listening.
    void onChunk(const SessionPtr& session, const QByteArray& chunk, float levelDB);
    void startSpeculationTimer();
    void speculateIfPaused();
    Cleaner::Input cleanupInput(const DictationSession& session, const Transcript& transcript,
                                const TextRules::InsertionContext& insertion) const;

    // The command chord.
    void controlJoined(const SessionPtr& session, double now);
    void watchChord();
    void checkChord();
    void dropChord(const SessionPtr& session);
    bool shortcutKeyDown() const;
    // The chord steps of finish and hands-free; true when they ended the call.
    bool resolveChordAtFinish(const SessionPtr& session);
    bool resolveChordAtHandsFree(const SessionPtr& session);
    void handsFreeCommand(const SessionPtr& session);

    // Processing after the release: process() runs these steps in order, as the flow's
    // decisions (dictation_flow.h) say; endRoad() saves the road it took.
    MainTask finishTask(SessionPtr session, std::optional<int> generation, bool waitFirst);
    MainTask process(SessionPtr session);
    MainTask endRoad(ProcessingState state);
    MainTask pasteAgain(QString text, Inserter::Target target);
    // The take: false when it is no dictation to process.
    bool started(ProcessingState& state);
    void openRecord(ProcessingState& state);
    void holdTake(ProcessingState& state);
    // False (and the no-speech road taken) when nobody spoke.
    bool spoke(ProcessingState& state);
    void noSpeechRoad(ProcessingState& state, const VAD::Reading& reading);
    // The transcription's result; false when nothing heard it.
    bool transcribed(ProcessingState& state, const Transcription& transcription);
    void transcriptionAccounting(ProcessingState& state, const std::optional<STTMode>& mode);
    void keepForRetry(ProcessingState& state);
    void takeTranscript(ProcessingState& state);
    // The cleanup done here (a snippet, the rules), or the cleaner's to run off the main thread.
    DictationFlow::Cleanup cleanUp(ProcessingState& state);
    Task<Cleaner::Result> cleanerTask(const ProcessingState& state);
    // The cleanup's accounting; true when the text goes on to a field.
    bool forField(ProcessingState& state);
    void cleanupAccounting(ProcessingState& state);
    // The command hint of the finishing; true when the copy road is to be taken.
    bool commandHint(ProcessingState& state);
    void copyRoad(ProcessingState& state, const Inserter::CopyAnswer& answer);
    HeldCommand offerOn(const ProcessingState& state, const QString& selection, bool viaCopy);
    void finishText(ProcessingState& state);
    DictationFlow::Insertion insertion(const ProcessingState& state) const;
    void heldRoad(ProcessingState& state);
    void heldSaved(ProcessingState& state);
    // Starts the insertion; insertedText() takes its outcome.
    Task<Inserter::Mode> insertText(ProcessingState& state);
    void insertedText(ProcessingState& state, Inserter::Mode mode);
    void insertionTiming(ProcessingState& state);
    void sayInserted(const ProcessingState& state, const DictationFlow::Outcome& outcome);
    void tellOffline();
    void recordNormal(ProcessingState& state);
    void captureRoad(ProcessingState& state);
    void emptyRoad(ProcessingState& state);
    void noTranscriptRoad(ProcessingState& state);
    std::optional<QString> writeKeptAudio(const QByteArray& pcm);
    void scheduleCorrectionWatch(const ProcessingState& state, const DictationRecord& stored);

    Services m_services;
    Life m_life;
    // The settings observation lives as long as this object; a change seen while a
    // dictation is live waits for it to end.
    std::unique_ptr<QObject> m_settingsWatch = std::make_unique<QObject>();
    bool m_settingsPending = false;

    std::unique_ptr<Sounds> m_sounds;
    PillController m_pill;
    std::unique_ptr<KeyMonitor> m_keys;
    std::unique_ptr<AudioCapture> m_audio;
    std::unique_ptr<Inserter> m_inserter;
    std::shared_ptr<DictationStore> m_store;
    std::unique_ptr<RetryQueue> m_retries;

    TriggerMachine m_machine;
    double m_lastTriggerDown = 0;
    MainTimer m_deadlineTimer;
    MainTimer m_speculationTimer;
    MainTimer m_chordTimer;
    MainTimer m_startInspection;
    QList<quint32> m_chordKeys;
    SessionPtr m_session;
    SessionPtr m_undoable;
    MainTimer m_undoExpiry;
    std::shared_ptr<Cleaner> m_cleaner;
    CleanupProviderPtr m_cleanupProvider;
    QString m_cleanerProviderID;
    std::unique_ptr<NoticeController> m_notices;
    std::unique_ptr<CommandMode> m_command;
    std::optional<QString> m_lastInsertedText;
    // The dictation languages already said to need online dictation, this run.
    QSet<QString> m_toldUnheard;
    bool m_toldHistoryUnsaved = false;
    double m_lastStrayNote = -std::numeric_limits<double>::infinity();
    MainTimer m_forgetWork;
};

} // namespace tovik
