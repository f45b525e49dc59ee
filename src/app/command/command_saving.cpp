#include "app/command/command_controller.h"

#include "app/command/command_notes.h"
#include "app/pill/pill_controller.h"
#include "app/pipeline/app_notifications.h"
#include "app/pipeline/dictation_controller.h"
#include "app/pipeline/sounds.h"
#include "app/product_data/product_data_book.h"
#include "core/cleanup/cleanup_error.h"
#include "core/product_data/product_facts.h"
#include "core/concurrency/clock.h"
#include "core/error_text.h"
#include "core/log/log.h"
#include "core/providers/pill_note_network.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"

namespace tovik {

namespace {
// The product data's command recorder: the tally, the facts and what the command read.
void recordForProductData(const CommandRecord& record, const std::optional<CommandContext>& context, const QDateTime& now)
{
    ProductDataBook::shared().record(record, context, now);
}
} // namespace

void CommandController::saveCommand(const CommandRecord& record, const std::optional<CommandContext>& context)
{
    if (!TovikSettings::evalCaptureEnabled())
        recordForProductData(record, context, Clock::current().now());
    if (const auto store = m_host.dictation.store()) {
        try {
            store->insert(record);
        } catch (...) {
            Log::error(QStringLiteral("DB insert (command) failed: ") + errorText(std::current_exception()));
        }
    }
    const QVariantMap info{
        {QStringLiteral("instruction"), record.instruction.value_or(QString())},
        {QStringLiteral("result"), record.resultText.value_or(QString())},
        {QStringLiteral("mode"), record.insertionMode.value_or(QString())},
        {QStringLiteral("error"), record.error.value_or(QString())},
    };
    AppNotifications::post(AppNotifications::commandSaved, info);
    AppNotifications::post(AppNotifications::dictationSaved);
}

void CommandController::commandFailed(const std::exception_ptr& error, CommandRecord& record, bool rewriting)
{
    hidePlainNote();
    const QString text = errorText(error);
    record.error = text;
    std::optional<CleanupError::Kind> kind;
    try {
        std::rethrow_exception(error);
    } catch (const CleanupError& e) {
        kind = e.kind();
    } catch (...) {
    }
    if (kind == CleanupError::Kind::needsSelection) {
        m_host.pill.show(PillState::message(QStringLiteral("Select the text to change first"), false), 2.5);
        return;
    }
    m_host.sounds.play(Sounds::Kind::error);
    PillNote::Note note;
    if (kind == CleanupError::Kind::tooLong)
        note = CommandNotes::tooLong(false, rewriting);
    else if (kind == CleanupError::Kind::cutOff)
        note = CommandNotes::tooLong(true, rewriting);
    else if (PillNote::isNetwork(text))
        note = CommandNotes::noConnection(rewriting);
    else
        note = CommandNotes::failed(rewriting);
    m_host.failNotice(note, false);
}

} // namespace tovik
