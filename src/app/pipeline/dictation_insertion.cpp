#include "app/pipeline/dictation_controller.h"

#include "app/pipeline/app_notifications.h"
#include "core/error_text.h"
#include "app/pipeline/processing_state.h"
#include "app/product_data/product_data_book.h"
#include "core/audio/pcm.h"
#include "core/brand/brand.h"
#include "core/keys/private_file.h"
#include "core/log/log.h"
#include "core/pipeline/audio_archive.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"
#include "core/text/corrections.h"
#include "core/text/linux_reading.h"
#include "core/timeline/latency_book.h"
#include "platform/accessibility/ax.h"

#include <QDir>

namespace tovik {

namespace {

bool isSecureField(const Inserter::Target& target)
{
    return target.element
        && platform::AX::attribute<QString>(target.element, QStringLiteral("AXSubrole")) == QStringLiteral("AXSecureTextField");
}

QString verdictName(Inserter::Target::Verdict verdict)
{
    switch (verdict) {
    case Inserter::Target::Verdict::editable:
        return QStringLiteral("editable");
    case Inserter::Target::Verdict::uncertain:
        return QStringLiteral("uncertain");
    case Inserter::Target::Verdict::notEditable:
        return QStringLiteral("notEditable");
    }
    return {};
}

} // namespace

Task<Inserter::Mode> DictationController::insertText(ProcessingState& state)
{
    const SessionPtr session = state.session;
    // The target and whether the focus moved.
    state.target = session->target ? *session->target : m_inserter->inspect();
    state.focusMoved = Inserter::focusMoved(session->startTarget, state.target);
    state.secure = isSecureField(state.target);

    // Insert, with the dispatch action for an editable field.
    const LifeToken life = m_life;
    const double released = state.releasedAt;
    auto onDispatch = [this, life, session, released] {
        if (life.expired())
            return;
        m_pill.show(PillState::of(PillState::Kind::inserted), 0.8);
        session->finishShown = true;
        session->pasteAt = uptime();
        Log::info(QString::asprintf("Paste dispatched %.0f ms after release; the pill finishes now",
                                    (*session->pasteAt - released) * 1000));
    };
    return m_inserter->insert(state.finished, state.target, state.focusMoved, {}, onDispatch);
}

void DictationController::insertedText(ProcessingState& state, Inserter::Mode mode)
{
    // A password field that took the focus before the paste key was due counts as the target.
    state.secure = state.secure || m_inserter->refusedSecureFocus();
    const DictationFlow::Outcome outcome =
        DictationFlow::outcome(mode, state.secure, [&] { return m_inserter->keptOffClipboard(); });
    if (outcome.copy)
        m_inserter->copyToClipboard(state.finished);
    state.outcome = outcome.mode;
    insertionTiming(state);
    DictationRecord& record = state.record;
    record.insertedText = state.finished;
    record.insertionMode = m_inserter->recordWord(outcome.mode);
    if (!outcome.refused)
        m_lastInsertedText = state.finished;
    if (state.offer)
        m_command->offerToRun(*state.offer, outcome.mode == Inserter::Mode::pasted, state.target);
    sayInserted(state, outcome);
    // Transcribed on the machine.
    if (state.session->offline && !state.offer)
        tellOffline();
    report(Activity::idle);
    if (TovikSettings::keepAudio() && !state.secure)
        record.audioPath = writeKeptAudio(state.pcm);
}

void DictationController::insertionTiming(ProcessingState& state)
{
    const SessionPtr& session = state.session;
    state.insertedAt = uptime();
    state.record.latInserted = state.insertedAt - state.releasedAt;
    state.timeline.mark(DictationTimeline::Stage::paste, session->pasteAt ? session->pasteAt : std::optional(uptime()),
                        state.releasedAt);
    LatencyBook::add(state.timeline, TovikSettings::defaults());
}

void DictationController::sayInserted(const ProcessingState& state, const DictationFlow::Outcome& outcome)
{
    const platform::Clipboard& clipboard = m_services.inserter.clipboard;
    using Word = DictationFlow::Word;
    switch (DictationFlow::word({.outcome = outcome,
                                 .finishShown = state.session->finishShown,
                                 .clipboardHoldsText = [&] { return clipboard.reachesOtherApps() && clipboard.plainText() == state.finished; },
                                 .reachesOtherApps = [&] { return clipboard.reachesOtherApps(); },
                                 .trusted = [&] { return m_services.inserter.accessibility.isTrusted(); }})) {
    case Word::none:
        break;
    case Word::passwordRefused:
        m_pill.show(PillState::message(QStringLiteral("Nothing typed into a password field"), true), 2.5);
        break;
    case Word::inserted:
        m_pill.show(PillState::of(PillState::Kind::inserted), 0.8);
        break;
    case Word::unconfirmed:
        m_pill.show(PillState::message(QStringLiteral("Pasted, but this window can't confirm it"), false), 2.5);
        break;
    case Word::keptInHistory:
        m_pill.show(PillState::message(QStringLiteral("Kept in History"), true), 2.5);
        break;
    case Word::copied:
        m_pill.show(PillState::copied(m_inserter->pasteKeyHint()), 2.5);
        break;
    case Word::accessibilityOff:
        failNotice(PillNote::accessibilityOff(), true);
        break;
    }
}

void DictationController::tellOffline()
{
    Notice notice;
    notice.icon = {Notice::Icon::Kind::warning, {}};
    notice.title = QStringLiteral("You’re offline");
    notice.detail =
        LinuxReading::of(QStringLiteral("Typed on your Mac, without enhanced accuracy. It comes back when you’re online."));
    notice.duration = 6.0;
    notice.waits = false;
    notices().show(notice);
}

std::optional<QString> DictationController::writeKeptAudio(const QByteArray& pcm)
{
    const QString stamp = Clock::current().now().toUTC().toString(Qt::ISODate).replace(QLatin1Char(':'), QLatin1Char('-'));
    const QString path = QDir(AudioArchive::directory(QStringLiteral("audio"))).filePath(stamp + QStringLiteral("-dictation.wav"));
    if (!writePrivateFile(path, PCM::wav(pcm, PCM::sampleRate)))
        return std::nullopt;
    return path;
}

void DictationController::recordNormal(ProcessingState& state)
{
    DictationRecord& record = state.record;
    const SessionPtr& session = state.session;
    // A password field keeps no text.
    if (state.secure) {
        record.rawText.reset();
        record.rawWordsJSON.reset();
        record.cleanedText.reset();
        record.insertedText.reset();
    }
    const std::optional<DictationRecord> stored = save(record, state.secure);
    // The latency line.
    const Cleaner::Result& cleaned = state.cleaned;
    Log::info(QString::asprintf("Dictation: %.1fs audio, path=", state.audioDuration) + Cleaner::rawValue(cleaned.path)
              + (cleaned.hedged ? QStringLiteral("+hedge") : QString())
              + QString::asprintf(", STT %.0f ms, cleanup %.0f ms, inserted %.0f ms (",
                                  (state.transcriptionEnd - state.releasedAt) * 1000, cleaned.seconds * 1000,
                                  (state.insertedAt - state.releasedAt) * 1000)
              + Inserter::modeText(state.outcome) + QStringLiteral("; ") + session->context.appName.value_or(QStringLiteral("?"))
              + QStringLiteral(", focus ") + state.target.role.value_or(QStringLiteral("none")) + QStringLiteral(" → ")
              + verdictName(state.target.verdict) + (state.focusMoved ? QStringLiteral(", focus moved") : QString())
              + QStringLiteral("); ") + state.timeline.line());
    if (DictationFlow::watchesCorrections({.pasted = state.outcome == Inserter::Mode::pasted,
                                           .noticeCorrections = TovikSettings::noticeCorrections(),
                                           .contextAwareness = TovikSettings::contextAwareness(),
                                           .element = bool(state.target.element),
                                           .secure = state.secure,
                                           .stored = stored.has_value()}))
        scheduleCorrectionWatch(state, *stored);
}

void DictationController::scheduleCorrectionWatch(const ProcessingState& state, const DictationRecord& stored)
{
    const LifeToken life = m_life;
    MainTimer::after(10.0, [this, life, element = state.target.element, text = state.finished,
                           context = state.target.context, stored] {
        if (life.expired())
            return;
        if (!TovikSettings::noticeCorrections() || !TovikSettings::contextAwareness())
            return;
        const std::optional<QString> fieldNow = platform::AX::attribute<QString>(element, QStringLiteral("AXValue"));
        if (!fieldNow)
            return;
        const QList<Corrections::Pair> pairs = Corrections::noticed(text, *fieldNow, context);
        for (const Corrections::Pair& pair : pairs) {
            if (!m_store)
                break;
            try {
                m_store->addDictionaryCandidate(stored.id, pair.heard, pair.corrected, Clock::current().now());
            } catch (const std::exception&) {
                // The next pair is tried all the same.
            }
        }
        ProductDataBook::shared().edited(text, int(pairs.size()), Clock::current().now());
        if (!pairs.isEmpty()) {
            Log::info(QStringLiteral("Noticed ") + QString::number(pairs.size()) + QStringLiteral(" corrected word")
                      + (pairs.size() == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" on dictation ")
                      + QString::number(stored.id.value_or(-1)));
            AppNotifications::post(AppNotifications::dictationSaved);
        }
    });
}

void DictationController::captureRoad(ProcessingState& state)
{
    save(state.record, false);
    if (captureSink)
        captureSink(CapturedDictation{state.pcm, state.transcript, state.cleaned, state.session->context, std::nullopt});
    m_pill.finishAndHide();
    report(Activity::idle);
}

void DictationController::emptyRoad(ProcessingState& state)
{
    save(state.record, false);
    m_pill.finishAndHide();
    report(Activity::idle);
}

void DictationController::noTranscriptRoad(ProcessingState& state)
{
    save(state.record, state.secureTake);
    m_sounds->play(Sounds::Kind::error);
    if (captureSink)
        captureSink(CapturedDictation{state.pcm, std::nullopt, std::nullopt, state.session->context, state.transcriptionError});
    const PillNote::Note note = PillNote::dictationFailed(state.transcriptionError);
    failNotice(note, note == PillNote::signedOut() || note == PillNote::speechNotAllowed());
    report(Activity::idle);
}

std::optional<DictationRecord> DictationController::save(const DictationRecord& record, bool secure)
{
    ProductDataHooks::dictation(record, secure);
    std::optional<DictationRecord> stored;
    if (m_store) {
        try {
            stored = m_store->insert(record);
        } catch (const std::exception& error) {
            Log::error(QStringLiteral("DB insert failed: ") + errorText(error));
        }
    }
    if (!stored)
        tellHistoryUnsaved();
    AppNotifications::post(AppNotifications::dictationSaved);
    if (TovikSettings::historyDays() < 0)
        forgetSoon();
    return stored;
}

void DictationController::tellHistoryUnsaved()
{
    if (m_toldHistoryUnsaved)
        return;
    m_toldHistoryUnsaved = true;
    Log::error(QStringLiteral("History not saved: its folder cannot be written (") + Brand::supportDirectory()
               + QStringLiteral("); told the user"));
    Notice notice;
    notice.icon = {Notice::Icon::Kind::warning, {}};
    notice.title = QStringLiteral("Your history isn’t being saved");
    notice.detail = QStringLiteral("Tovik can’t write to ") + Brand::supportDirectory()
        + QStringLiteral(". Dictations are still typed, but they aren’t kept.");
    notice.duration = 8.0;
    notice.waits = false;
    notices().show(notice);
}

void DictationController::forgetSoon()
{
    applyRetention();
    m_forgetWork.invalidate();
    const LifeToken life = m_life;
    m_forgetWork = MainTimer::once(125.0, [this, life] {
        if (!life.expired())
            applyRetention();
    });
}

} // namespace tovik
