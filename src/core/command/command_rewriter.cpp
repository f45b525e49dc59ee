#include "core/command/command_rewriter.h"

#include "core/cleanup/cleanup_error.h"
#include "core/cleanup/routed_cleanup.h"
#include "core/cleanup/server_cleanup.h"
#include "core/cleanup/write_prompt.h"
#include "core/command/command_prompt.h"
#include "core/concurrency/cancellation.h"
#include "core/concurrency/clock.h"
#include "core/concurrency/task.h"
#include "core/concurrency/task_context.h"

#include <cmath>

namespace tovik {

CommandRewriter::CommandRewriter(CleanupProviderPtr provider, CleanupProviderPtr writer, double timeout)
    : m_provider(std::move(provider))
    , m_writer(writer ? std::move(writer) : m_provider)
    , m_timeout(timeout)
{
}

CommandRewriter CommandRewriter::routed(const CleanupProviderPtr& developer)
{
    return CommandRewriter(std::make_shared<RoutedCleanup>(developer, ServerCleanup(ServerCleanup::Mode::command)),
                           std::make_shared<RoutedCleanup>(developer, ServerCleanup(ServerCleanup::Mode::write)));
}

CommandRewriter::Result CommandRewriter::rewrite(const QString& instruction, const QString& selection,
                                                 const std::optional<AppContext>& context, const QStringList& dictionary,
                                                 const CommandExtras& extras) const
{
    const CommandPrompt::Split split(selection);
    const QString user = CommandPrompt::user(instruction, split.core, context, dictionary, extras);
    if (split.core.size() > CommandPrompt::maxSelectionCharacters || user.size() > CommandPrompt::maxInputCharacters)
        throw CleanupError::tooLong();
    const CleanupOutput out = run(m_provider, CommandPrompt::system(), user, CommandPrompt::maxOutputTokens(split.core));
    if (const auto added = CommandPrompt::addedText(out.text)) {
        const auto [text, cut] = CommandPrompt::withoutRunOn(*added, instruction + QLatin1Char('\n') + split.core, instruction);
        if (out.incomplete && !cut)
            throw CleanupError::cutOff();
        const QString addition = CommandPrompt::Split().clean(text);
        if (addition.isEmpty())
            throw CleanupError::empty();
        // A follow-up works on the command's own last result: its addition becomes the new
        // text rather than a second paragraph.
        if (!extras.previous)
            return {addition, false, true, out};
        return {split.replacement(addition), false, false, out};
    }
    if (out.incomplete)
        throw CleanupError::cutOff();
    if (split.clean(out.text).isEmpty())
        throw CleanupError::empty();
    return {split.replacement(out.text), split.isUnchanged(out.text), false, out};
}

CommandRewriter::Result CommandRewriter::write(const QString& instruction, const std::optional<AppContext>& context,
                                               const QStringList& dictionary, const CommandExtras& extras) const
{
    const QString user = WritePrompt::user(instruction, context, dictionary, extras);
    if (user.size() > CommandPrompt::maxInputCharacters)
        throw CleanupError::tooLong();
    const CleanupOutput out = run(m_writer, WritePrompt::system(), user, WritePrompt::maxOutputTokens(instruction));
    if (WritePrompt::asksForSelection(out.text))
        throw CleanupError::needsSelection();
    QStringList sources{instruction};
    for (const auto& piece : {extras.screen, extras.clipboard, extras.draft})
        if (piece)
            sources.append(*piece);
    const auto [text, cut] = CommandPrompt::withoutRunOn(out.text, sources.join(QLatin1Char('\n')), instruction);
    if (out.incomplete && !cut)
        throw CleanupError::cutOff();
    const QString written = CommandPrompt::Split().clean(text);
    if (written.isEmpty())
        throw CleanupError::empty();
    return {written, false, false, out};
}

CleanupOutput CommandRewriter::run(const CleanupProviderPtr& provider, const QString& system, const QString& user,
                                   qint64 maxTokens) const
{
    this_task::checkCancellation();
    auto request = Task<CleanupOutput>::run([provider, system, user, maxTokens] {
        return provider->clean(system, user, maxTokens);
    });
    Continuation<CleanupOutput> first;
    request.then([first](const Task<CleanupOutput>& done) { first.resumeWith(done); });
    const QString limit = QStringLiteral("Command took longer than ") + QString::number(qint64(std::llround(m_timeout)))
        + QStringLiteral(" s");
    const Timer timer = Clock::current().after(m_timeout, [first, limit] {
        first.resumeThrowing(CleanupError::badResponse(limit));
    });
    // The caller's own cancellation (the user pressed Esc) ends the wait as well.
    const CancelToken caller = this_task::token();
    const auto handler = caller.onCancel([first] { first.resumeThrowing(Cancelled()); });
    const Task<CleanupOutput> decided = first.task();
    std::exception_ptr error;
    std::optional<CleanupOutput> output;
    try {
        output = decided.await();
    } catch (...) {
        error = std::current_exception();
    }
    caller.removeHandler(handler);
    timer.cancel();
    // The loser is stopped in the network layer and waited for, so no request outlives
    // the command.
    if (!request.isDone()) {
        request.cancel();
        try {
            request.await();
        } catch (...) {
        }
    }
    if (error)
        std::rethrow_exception(error);
    return *output;
}

} // namespace tovik
