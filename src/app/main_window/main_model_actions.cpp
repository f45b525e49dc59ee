#include "app/main_window/main_model.h"
#include "app/design/toast.h"

#include "app/pipeline/app_notifications.h"
#include "core/concurrency/main_thread.h"
#include "core/concurrency/task.h"
#include "core/insights/calendar.h"
#include "core/insights/profile_schedule.h"
#include "core/log/log.h"
#include "core/seals/badge_book.h"
#include "core/seals/seal_row.h"
#include "core/settings/tovik_settings.h"
#include "platform/clipboard/clipboard.h"

#include <QLocale>
#include <QPointer>

#include <pwd.h>
#include <unistd.h>

namespace tovik {

namespace {


std::optional<InsightsProfile::Kind> revealedKind()
{
    const auto stored = TovikSettings::defaults().string(SettingKeys::revealedProfile);
    return stored ? ProfileKinds::fromRawValue(*stored) : std::nullopt;
}

std::optional<QPointF> spotAt(const QList<MapSpot>& spots, qint64 words)
{
    for (auto it = spots.rbegin(); it != spots.rend(); ++it)
        if (it->words == words)
            return QPointF(it->x, it->y);
    return std::nullopt;
}

} // namespace

void MainModel::showToast(const design::ToastMessage& message, double duration)
{
    MainThread::assertCurrent("MainModel::showToast");
    m_toastWork.cancel();
    m_toast = message;
    Q_EMIT changed();
    // Only the latest toast's hiding runs: the serial outlives a cancel that came too late.
    const quint64 serial = ++m_toastSerial;
    const std::weak_ptr<const void> life = m_life;
    const QPointer<MainModel> self(this);
    m_toastWork = Clock::current().after(duration, [life, self, serial] {
        MainThread::post([life, self, serial] {
            if (!life.expired() && self && self->m_toastSerial == serial) {
                self->m_toast.reset();
                Q_EMIT self->changed();
            }
        });
    });
}

void MainModel::copy(const QString& text)
{
    if (platform::Clipboard* clipboard = m_services.clipboard) {
        clipboard->clear();
        clipboard->write({{{platform::ClipboardTypes::plainText, text.toUtf8()}}});
    }
    showToast({QStringLiteral("Copied"), design::SVGIcon::check()}, design::kToastSeconds);
}

void MainModel::deleteDictation(const DictationRecord& record, bool toast)
{
    if (!record.id)
        return;
    if (m_scenario->dryRun) {
        if (toast)
            showToast({QStringLiteral("Deleted"), design::SVGIcon::trash()}, design::kToastSeconds);
        return;
    }
    // Seals are evaluated over the history before the deletion, so that the dictation being
    // deleted still counts and a seal it earned stays earned.
    const std::shared_ptr<DictationStore> store = m_store;
    const std::weak_ptr<const void> life = m_life;
    const QPointer<MainModel> self(this);
    Task<void>::run([store, record, toast, life, self] {
        std::optional<QList<BadgeState>> states;
        try {
            states = Badges::evaluateRows(SealRows::read(*store, -1), Clock::current().now(), Calendar());
        } catch (...) {
        }
        MainThread::post([store, record, toast, life, self, states] {
            if (life.expired() || !self) {
                // The deletion still runs to its end without the window.
                try {
                    store->deleteDictation(*record.id);
                } catch (...) {
                }
                AppNotifications::post(AppNotifications::dictationSaved);
                return;
            }
            self->finishDeletion(record, states, toast);
        });
    });
}

void MainModel::finishDeletion(const DictationRecord& record, const std::optional<QList<BadgeState>>& states,
                               bool toast)
{
    if (states) {
        const DefaultsStore defaults = TovikSettings::defaults();
        BadgeBook book = BadgeBook::load(defaults);
        book.record(*states, Clock::current().now());
        book.save(defaults);
    }
    std::optional<QString> failure;
    try {
        m_store->deleteDictation(*record.id);
    } catch (const DictationStore::AudioNotRemoved& error) {
        // The rows are gone; only the kept audio file stayed behind.
        Log::error(QStringLiteral("Delete dictation ") + QString::number(*record.id) + QStringLiteral(": ")
                   + error.description());
    } catch (const Error& error) {
        failure = error.description();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure) {
        Log::error(QStringLiteral("Delete dictation ") + QString::number(*record.id) + QStringLiteral(": ") + *failure);
        showToast({QStringLiteral("Couldn't delete it. Try again in a moment."), design::SVGIcon::close()},
                  design::kToastSeconds);
    } else {
        if (toast)
            showToast({QStringLiteral("Deleted"), design::SVGIcon::trash()}, design::kToastSeconds);
        if (onDeleted)
            onDeleted(record);
    }
    AppNotifications::post(AppNotifications::dictationSaved);
}

void MainModel::openSettings(SettingsPage page, std::optional<SettingsModal> modal)
{
    go({m_route.section, SettingsRoute{page, modal}});
}

void MainModel::openInvite()
{
    if (const SettingsRoute* settings = m_route.settings())
        openSettings(settings->page, SettingsModal::invite);
    else
        go({m_route.section, InviteRoute{}});
}

void MainModel::reportProblem(const DictationRecord& record)
{
    setReportTarget(ReportTarget::about(record));
}

void MainModel::sendFeedback()
{
    setReportTarget(ReportTarget::feedback());
}

void MainModel::showSeals()
{
    setNewBadges({});
    go({Section::cabinet, PageTab{QStringLiteral("Seals")}});
}

void MainModel::openProfileReveal()
{
    go({Section::insights, PageTab{QStringLiteral("Your voice")}});
    if (!m_snapshot.profile || revealedKind())
        return;
    setRevealing(true);
}

void MainModel::putOff(const Suggestion& suggestion)
{
    if (!m_scenario->window.suggestions) {
        DictionarySuggestions::PutOffMap map;
        const QMap<QString, qint64> stored = TovikSettings::suggestionsPutOff();
        for (auto it = stored.begin(); it != stored.end(); ++it)
            map.insert(it.key(), it.value());
        map = DictionarySuggestions::putOff(suggestion, map);
        QMap<QString, qint64> updated;
        for (auto it = map.begin(); it != map.end(); ++it)
            updated.insert(it.key(), it.value());
        TovikSettings::setSuggestionsPutOff(updated);
    }
    QList<Suggestion> kept;
    const QString word = suggestion.word.toLower();
    for (const Suggestion& s : m_suggestions)
        if (s.word.toLower() != word)
            kept.append(s);
    assign(m_suggestions, kept);
}

QString MainModel::firstName() const
{
    // The account's name is read once: the window's top bar asks at every build, and a
    // lookup in the user database reads files.
    static const QString system = [] {
        const passwd* entry = getpwuid(getuid());
        // The name field may carry office and phone after commas.
        return entry && entry->pw_gecos ? QString::fromLocal8Bit(entry->pw_gecos).section(u',', 0, 0) : QString();
    }();
    const QString full = m_services.fullName ? m_services.fullName() : system;
    const QStringList words = full.split(u' ', Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.first();
}

GalleryContext MainModel::galleryContext(qint64 threshold) const
{
    const qint64 edition = ProfileSchedule::edition(threshold);
    const qint64 previous = ProfileSchedule::threshold(edition - 1);
    GalleryContext context;
    context.name = firstName();
    if (revealedKind() && m_snapshot.profile)
        context.talker = m_snapshot.profile->kind;
    if (previous >= 1)
        context.from = spotAt(m_snapshot.spots, previous);
    context.to = spotAt(m_snapshot.spots, threshold);
    if (m_home.profile)
        context.strokes = m_home.profile->strokes;
    const qint64 reached = ProfileSchedule::edition(m_home.allTimeWords);
    if (reached >= 1 && threshold == ProfileSchedule::threshold(reached)) {
        context.next = ProfileSchedule::threshold(reached + 1);
        context.wordsToGo = std::max<qint64>(0, *context.next - m_home.allTimeWords);
    }
    if (context.next && m_home.update && m_home.update->threshold == threshold && previous >= 1) {
        QString rest = m_home.update->say;
        rest.remove(QStringLiteral(" See what moved."));
        if (!rest.isEmpty())
            context.moveLine = QStringLiteral("Since ") + QLocale().toString(previous) + QStringLiteral(", ")
                               + rest.left(1).toLower() + rest.mid(1);
    }
    return context;
}

void MainModel::openExhibition(qint64 threshold)
{
    const std::shared_ptr<DictationStore> store = m_store;
    const std::optional<QList<BadgeState>> seals =
        m_badges.isEmpty() ? std::nullopt : std::optional<QList<BadgeState>>(m_badges);
    GalleryContext context = galleryContext(threshold);
    const std::weak_ptr<const void> life = m_life;
    const QPointer<MainModel> self(this);
    // Two requests in flight: only the newest one opens, whichever finishes last.
    const quint64 request = ++m_exhibitionRequests;
    const qint64 allTimeWords = m_home.allTimeWords;
    Task<void>::run([store, seals, context = std::move(context), threshold, life, self, request, allTimeWords]() mutable {
        QList<DictationRecord> records;
        std::optional<QString> failure;
        try {
            records = store->recent(MainModel::kHistoryCap);
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        } catch (...) {
            failure = QStringLiteral("unknown error");
        }
        std::optional<MonthRecap> recap;
        if (!failure)
            recap = InsightsEngine::recap(threshold, records, seals, Clock::current().now(), Calendar());
        if (recap && context.strokes.size() > recap->dictationsSoFar)
            context.strokes = context.strokes.mid(0, recap->dictationsSoFar);
        MainThread::post([recap, context, threshold, failure, life, self, request, allTimeWords] {
            if (life.expired() || !self || request != self->m_exhibitionRequests)
                return;
            if (recap) {
                self->setExhibition(GalleryShow{*recap, context});
                return;
            }
            const QString title = WordsSpan{0, threshold, {}, {}}.title();
            QString why;
            if (failure) {
                Log::error(QStringLiteral("Exhibition: the history could not be read: ") + *failure);
                why = QStringLiteral("Couldn't open ") + title + QStringLiteral(": your history couldn't be read.");
            } else if (allTimeWords < threshold) {
                why = title + QStringLiteral(" opens once you've said ") + QLocale().toString(threshold) + QStringLiteral(" words.");
            } else {
                why = title + QStringLiteral(" has no words of its own: one dictation carried you past it and the one before.");
            }
            self->showToast({why, design::SVGIcon::close()}, 6.0);
        });
    });
}

void MainModel::setExhibition(std::optional<GalleryShow> show)
{
    if (show)
        m_pages->gallery.open(*show);
    else
        m_pages->gallery.close();
    assign(m_exhibition, std::move(show));
}

void MainModel::setWrapped(std::optional<MonthRecap> recap)
{
    if (recap) {
        const std::optional<InsightsProfile::Kind> talker =
            revealedKind() && m_snapshot.profile ? std::optional(m_snapshot.profile->kind) : std::nullopt;
        m_pages->recap.open(*recap, firstName(), talker);
    } else {
        m_pages->recap.close();
    }
    assign(m_wrapped, std::move(recap));
}

} // namespace tovik
