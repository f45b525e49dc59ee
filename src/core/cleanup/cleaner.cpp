#include "core/cleanup/cleaner.h"

#include "core/cleanup/cleanup_prompt.h"
#include "core/error_text.h"
#include "core/text/text_rules.h"
#include "core/text/unicode_text.h"
#include "core/text/word_error_rate.h"

#include <algorithm>

namespace tovik {

namespace {

struct PathName {
    Cleaner::Path path;
    const char16_t* raw;
};

constexpr PathName pathNames[] = {
    {Cleaner::Path::fastPath, u"fast"},       {Cleaner::Path::llm, u"llm"},
    {Cleaner::Path::speculative, u"speculative"}, {Cleaner::Path::fallback, u"fallback"},
    {Cleaner::Path::capped, u"capped"},       {Cleaner::Path::empty, u"empty"},
    {Cleaner::Path::snippet, u"snippet"},
};

// The word counts behind the deadline and hedge formulas start above this many words.
constexpr qint64 wordsIncluded = 25;

qint64 wordCount(const QString& text)
{
    return unicode::splitWhere(text, unicode::isWhiteSpace).size();
}

bool isCasual(const std::optional<AppContext>& context)
{
    return context && AppContext::isCasual(context->style());
}

QString userMessage(const Cleaner::Input& input)
{
    return CleanupPrompt::user(input.transcript.text, input.transcript.words, input.context, input.sentenceStart,
                               input.dictionary, input.style);
}

bool levelIsNone(const Cleaner::Input& input)
{
    return input.style && input.style->cleanup == DictationStyle::Cleanup::none;
}

// Tasks started from a clock's timer would otherwise lose the task-local values of the
// dictation (its network probe, a test's settings): start them inside the caller's.
class CallerContext {
public:
    CallerContext()
        : m_locals(detail::currentContext().locals)
    {
    }

    template <class Fn>
    auto run(Fn&& fn) const
    {
        detail::ContextScope scope(detail::TaskContext{CancelToken(), m_locals});
        return fn();
    }

private:
    std::shared_ptr<const detail::TaskLocalMap> m_locals;
};

CleanupTask startRequest(const CleanupProviderPtr& provider, const QString& user, qint64 budget)
{
    return CleanupTask::run([provider, user, budget] { return provider->clean(CleanupPrompt::system(), user, budget); });
}

} // namespace

QString Cleaner::rawValue(Path path)
{
    for (const auto& entry : pathNames)
        if (entry.path == path)
            return QString::fromUtf16(entry.raw);
    return {};
}

std::optional<Cleaner::Path> Cleaner::pathFromRaw(const QString& raw)
{
    for (const auto& entry : pathNames)
        if (raw == QStringView(entry.raw))
            return entry.path;
    return std::nullopt;
}

Cleaner::Cleaner(CleanupProviderPtr provider)
    : m_provider(std::move(provider))
{
}

double Cleaner::deadline(qint64 words) const
{
    return baseDeadline + perWordDeadline * double(std::max<qint64>(0, words - wordsIncluded));
}

double Cleaner::hedgeDelay(qint64 words, std::optional<double> cap) const
{
    const double delay = baseHedge + perWordHedge * double(std::max<qint64>(0, words - wordsIncluded));
    return cap ? std::min(*cap, std::min(cappedHedge, delay)) : delay;
}

std::pair<double, bool> Cleaner::effectiveDeadline(qint64 words, std::optional<double> cap) const
{
    const double uncapped = deadline(words);
    if (cap && *cap > 0 && *cap < uncapped)
        return {*cap, true};
    return {uncapped, false};
}

qint64 Cleaner::maxTokens(const QString& text)
{
    return std::min<qint64>(std::max<qint64>(3 * wordCount(text) + 64, 128), 8000);
}

QString Cleaner::lightFormat(const QString& text, bool casual)
{
    QString formatted = unicode::trimmedWhiteSpace(TextRules::applySpokenCommands(TextRules::stripUnambiguousFillers(text)));
    if (unicode::isLowercase(unicode::firstGrapheme(formatted)))
        formatted = unicode::capitalizeFirst(formatted);
    if (casual && !formatted.contains(QLatin1Char('\n')) && formatted.endsWith(QLatin1Char('.'))
        && !formatted.endsWith(QStringLiteral("..")))
        formatted.chop(1);
    return formatted;
}

QString Cleaner::key(const Input& input) const
{
    const auto& style = input.style;
    const QStringList fields = {
        input.sentenceStart ? QStringLiteral("true") : QStringLiteral("false"),
        input.context ? input.context->bundleID.value_or(QString()) : QString(),
        style && style->tone ? DictationStyle::rawValue(*style->tone) : QString(),
        style ? DictationStyle::rawValue(style->cleanup) : QString(),
        WER::normalize(input.transcript.text, false).join(QLatin1Char(' ')),
    };
    return fields.join(QLatin1Char('|'));
}

// Empty text, the level none and the fast path: the results that need no model.
std::optional<Cleaner::Result> Cleaner::beforeModel(const Input& input, const QString& trimmed, bool casual,
                                                    bool fastPath) const
{
    if (trimmed.isEmpty())
        return Result{{}, Path::empty};
    if (levelIsNone(input))
        return Result{trimmed, Path::fastPath};
    if (fastPath && TextRules::fastPathEligible(trimmed, 3)) {
        const QString text = TextRules::dropPeriodAfterBareAddress(TextRules::fastFormat(trimmed, casual));
        return Result{text, text.isEmpty() ? Path::empty : Path::fastPath};
    }
    return std::nullopt;
}

Cleaner::Result Cleaner::rulesOnly(const Input& input) const
{
    const QString trimmed = unicode::trimmedWhiteSpace(input.transcript.text);
    const bool casual = isCasual(input.context);
    if (auto early = beforeModel(input, trimmed, casual, true))
        return *early;
    return Result{lightFormat(trimmed, casual), Path::fallback};
}

void Cleaner::speculate(const Input& input)
{
    if (!m_provider || input.transcript.text.isEmpty() || levelIsNone(input))
        return;
    const QString speculationKey = key(input);
    std::lock_guard guard(m_lock);
    if (m_speculative.count(speculationKey))
        return;
    // Words spoken since make the earlier speculations' texts stale: only the newest is hedged.
    for (const auto& [key, made] : m_speculative)
        made.hedge->close();
    const QString user = userMessage(input);
    const qint64 budget = maxTokens(input.transcript.text);
    Clock& clock = Clock::current();
    Speculation made{startRequest(m_provider, user, budget), clock.uptime(), std::make_shared<SpeculationHedge>()};
    // The speculation's hedge leaves at its delay after the speculation, the key still held:
    // were it to wait for the release and the final transcript, it would leave that much later.
    const double delay = hedgeDelay(wordCount(unicode::trimmedWhiteSpace(input.transcript.text)), input.cap);
    const Timer timer = clock.after(delay, [weak = std::weak_ptr(made.hedge), context = CallerContext(),
                                            provider = m_provider, user, budget] {
        const auto hedge = weak.lock();
        if (!hedge)
            return;
        std::lock_guard guard(hedge->lock);
        if (hedge->closed || hedge->task)
            return;
        hedge->task = context.run([&] { return startRequest(provider, user, budget); });
    });
    {
        std::lock_guard hedgeGuard(made.hedge->lock);
        made.hedge->timer = timer;
    }
    // The speculation's end closes its hedge under the hedge's lock: a timer that read the
    // speculation as under way just before its answer would otherwise still send the hedge.
    made.task.then([weak = std::weak_ptr(made.hedge)](const CleanupTask&) {
        if (const auto hedge = weak.lock())
            hedge->close();
    });
    m_speculative.emplace(speculationKey, std::move(made));
}

std::optional<CleanupTask> Cleaner::SpeculationHedge::close()
{
    std::lock_guard guard(lock);
    closed = true;
    timer.cancel();
    return task;
}

void Cleaner::clearSpeculation()
{
    std::lock_guard guard(m_lock);
    for (const auto& [key, speculation] : m_speculative) {
        speculation.task.cancel();
        if (const auto hedge = speculation.hedge->close())
            hedge->cancel();
    }
    m_speculative.clear();
}

Cleaner::Result Cleaner::clean(const Input& input)
{
    Clock& clock = Clock::current();
    const double start = clock.uptime();
    const QString trimmed = unicode::trimmedWhiteSpace(input.transcript.text);
    const bool casual = isCasual(input.context);
    const auto finished = [&](Result result) {
        result.seconds = clock.uptime() - start;
        return result;
    };

    if (auto early = beforeModel(input, trimmed, casual, fastPathEnabled))
        return finished(*early);
    if (!m_provider)
        return finished({lightFormat(trimmed, casual), Path::fallback, std::nullopt,
                         QStringLiteral("No cleanup provider configured")});

    // Take over the speculation made for this very input, with its hedge if it left; the
    // others are stale.
    std::optional<Speculation> speculation;
    std::optional<CleanupTask> speculationHedge;
    {
        const QString wanted = key(input);
        std::lock_guard guard(m_lock);
        for (const auto& [key, made] : m_speculative) {
            const std::optional<CleanupTask> hedge = made.hedge->close();
            if (key == wanted) {
                speculation = made;
                speculationHedge = hedge;
                continue;
            }
            made.task.cancel();
            if (hedge)
                hedge->cancel();
        }
        m_speculative.clear();
    }

    const QString user = userMessage(input);
    const qint64 words = wordCount(trimmed);
    const qint64 budget = maxTokens(trimmed);
    const auto [limit, capped] = effectiveDeadline(words, input.cap);

    const CallerContext context;
    const CleanupTask first = speculation ? speculation->task : startRequest(m_provider, user, budget);
    auto hedge = [context, provider = m_provider, user, budget, speculationHedge] {
        if (speculationHedge)
            return *speculationHedge;
        return context.run([&] { return startRequest(provider, user, budget); });
    };
    // The hedge follows the first request by its delay: a speculation taken over has been
    // out since the pause it was made in, and may be due its hedge at once (or have sent it).
    const double firstOut = speculation ? start - speculation->startedAt : 0;
    const double hedgeAfter = speculationHedge ? 0.0 : std::max(0.0, hedgeDelay(words, input.cap) - firstOut);

    const auto race = CleanupRace::make();
    const CleanupRace::Outcome outcome = race->run(first, hedge, hedgeAfter, limit);
    for (const auto& task : race->tasks())
        task.cancel();

    Result result;
    result.hedged = race->hedged();
    switch (outcome.kind) {
    case CleanupRace::Outcome::Kind::success:
        result.text = TextRules::dropPeriodAfterBareAddress(outcome.output->text);
        result.path = outcome.winner == 0 && speculation ? Path::speculative : Path::llm;
        result.llm = outcome.output;
        break;
    case CleanupRace::Outcome::Kind::failure:
        result.text = lightFormat(trimmed, casual);
        result.path = Path::fallback;
        result.error = errorText(outcome.error);
        break;
    case CleanupRace::Outcome::Kind::timeout:
        result.text = lightFormat(trimmed, casual);
        result.path = capped ? Path::capped : Path::fallback;
        result.error = capped ? QStringLiteral("LLM not back within the %1s cap").arg(limit, 0, 'f', 1)
                              : QStringLiteral("LLM exceeded %1s deadline").arg(limit, 0, 'f', 1);
        break;
    }
    return finished(result);
}

} // namespace tovik
