#include "core/product_data/product_data_book.h"

#include "core/product_data/product_data_text.h"
#include "core/product_data/pseudonymizer.h"
#include "core/store/command_record.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_record.h"

namespace tovik {

using namespace Qt::StringLiterals;

namespace {

template <class T>
void keepNewest(QList<T>& list, qsizetype most)
{
    if (list.size() > most)
        list.remove(0, list.size() - most);
}

std::optional<QString> cutText(const std::optional<QString>& text, qsizetype most)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return ProductData::prefix(*text, most);
}

} // namespace

void ProductDataBook::setModeSource(std::function<ProductDataMode()> source)
{
    std::lock_guard lock(m_lock);
    m_mode = std::move(source);
}

ProductDataMode ProductDataBook::mode() const
{
    std::function<ProductDataMode()> source;
    {
        std::lock_guard lock(m_lock);
        source = m_mode;
    }
    return source ? source() : TovikSettings::productDataMode();
}

qsizetype ProductDataBook::today(const QDateTime& now)
{
    const QString day = ProductData::dayString(now);
    for (qsizetype i = 0; i < m_state.days.size(); ++i)
        if (m_state.days[i].day == day)
            return i;
    m_state.days.append(DayTally(day));
    keepNewest(m_state.days, maxDays);
    return m_state.days.size() - 1;
}

void ProductDataBook::enqueue(ProductSample sample, const QDateTime& now)
{
    const QString day = ProductData::dayString(now);
    if (m_state.sampleDay != day) {
        m_state.sampleDay = day;
        m_state.samplesToday = 0;
        m_state.charsToday = 0;
        m_state.contextCharsToday = 0;
    }
    const qsizetype chars = sample.chars();
    if (m_state.samplesToday >= ProductData::maxSamplesPerDay || m_state.charsToday + chars > ProductData::maxCharsPerDay) {
        m_state.days[today(now)].add(u"samples_over_cap"_s, 1);
        return;
    }
    if (sample.context) {
        const qint64 used = m_state.contextCharsToday.value_or(0);
        const qsizetype context = ProductData::characters(*sample.context);
        if (used + context > ProductData::maxContextCharsPerDay) {
            sample.context.reset();
            m_state.days[today(now)].add(u"context_over_cap"_s, 1);
        } else {
            m_state.contextCharsToday = used + context;
        }
    }
    m_state.samplesToday += 1;
    m_state.charsToday += chars;
    m_state.samples.append(std::move(sample));
    keepNewest(m_state.samples, ProductData::maxQueuedSamples);
}

void ProductDataBook::record(const DictationRecord& dictation, bool secure, const QMap<QString, QString>& settings,
                             const QDateTime& now)
{
    const ProductDataMode current = mode();
    if (current == ProductDataMode::off)
        return;
    const DictationFacts facts(dictation);
    const QString category = ProductData::category(dictation.appName, dictation.appBundleID);
    std::optional<ProductSample> sample;
    if (dictation.speechDetected && !secure && !dictation.error && dictation.insertedText
        && !dictation.insertedText->isEmpty()) {
        sample = ProductSample{QUuid::createUuid(), now, u"dictation"_s, ProductDataMode::full, dictation.appBundleID,
                               category, facts.language, cutText(dictation.rawText, ProductData::maxSampleChars),
                               ProductData::prefix(*dictation.insertedText, ProductData::maxSampleChars),
                               std::nullopt, std::nullopt, std::nullopt, facts, std::nullopt};
        if (current == ProductDataMode::anonymized)
            sample->scrub();
    }

    std::lock_guard lock(m_lock);
    DayTally& tally = m_state.days[today(now)];
    if (!settings.isEmpty())
        tally.settings = settings;
    if (!dictation.speechDetected) {
        tally.add(u"no_speech"_s, 1);
        save();
        return;
    }
    tally.add(u"dictations"_s, 1);
    tally.add(u"words"_s, facts.finalWords);
    tally.add(u"audio_seconds"_s, dictation.audioDuration);
    tally.add(u"fillers_removed"_s, facts.fillersRemoved);
    tally.add(u"self_corrections"_s, facts.selfCorrections);
    tally.add(u"words_changed"_s, facts.wordsChanged);
    if (facts.rewritten)
        tally.add(u"rewritten"_s, 1);
    const QList<std::pair<QString, const std::optional<QString>*>> features{
        {u"mode:"_s, &dictation.mode},
        {u"cleanup:"_s, &dictation.cleanupPath},
        {u"stt:"_s, &dictation.sttMode},
        {u"insert:"_s, &dictation.insertionMode},
    };
    for (const auto& [prefix, value] : features)
        if (*value)
            tally.feature(prefix + **value);
    if (dictation.error)
        tally.errors[ProductData::errorKind(*dictation.error)] += 1;
    if (dictation.appBundleID)
        tally.apps[ProductData::prefix(*dictation.appBundleID, 120)] += 1;
    tally.categories[category] += 1;
    if (facts.language)
        tally.languages[ProductData::prefix(*facts.language, 12)] += 1;
    tally.time(u"inserted"_s, dictation.latInserted);
    tally.time(u"stt"_s, dictation.latSTTFinal);
    tally.time(u"cleanup"_s, dictation.latCleanup);
    tally.time(u"mic_ready"_s, dictation.latMicReady);
    if (sample)
        enqueue(std::move(*sample), now);
    save();
}

void ProductDataBook::record(const CommandRecord& command, const std::optional<CommandContext>& context,
                             const QDateTime& now)
{
    const ProductDataMode current = mode();
    if (current == ProductDataMode::off)
        return;
    CommandFacts facts(command);
    std::optional<QString> excerpt;
    if (context && !ProductData::blank(context->text)) {
        QList<std::optional<QString>> near{command.resultText};
        near.append(context->source == CommandContext::Source::selection ? std::nullopt : command.instruction);
        const ProductData::Excerpt cut = ProductData::excerpt(context->text, near, ProductData::maxContextWords);
        facts.contextWords = int(ProductData::wordCount(context->text));
        facts.contextSource = CommandContext::rawValue(context->source);
        facts.contextCut = cut.cut || ProductData::characters(cut.text) > ProductData::maxContextChars;
        facts.contextUsed = ProductData::contextUsed(context->text, command.resultText, command.instruction);
        excerpt = ProductData::prefix(cut.text, ProductData::maxContextChars);
    }
    const QString category = ProductData::category(command.appName, command.appBundleID);
    std::optional<ProductSample> sample;
    if (command.instruction && !command.instruction->isEmpty()) {
        sample = ProductSample{QUuid::createUuid(), now, u"command"_s, ProductDataMode::full, command.appBundleID,
                               category, std::nullopt, std::nullopt, std::nullopt,
                               ProductData::prefix(*command.instruction, ProductData::maxSampleChars),
                               cutText(command.resultText, ProductData::maxSampleChars), std::nullopt, std::nullopt,
                               facts};
        // The context is someone else's text: it is pseudonymised in every mode.
        if (current == ProductDataMode::anonymized) {
            const auto scrubbed = Pseudonymizer::scrub({sample->instruction, sample->result, excerpt});
            sample->instruction = scrubbed[0];
            sample->result = scrubbed[1];
            sample->context = scrubbed[2];
            sample->mode = ProductDataMode::anonymized;
        } else if (excerpt) {
            sample->context = Pseudonymizer::scrub({excerpt}).first();
        }
    }

    std::lock_guard lock(m_lock);
    DayTally& tally = m_state.days[today(now)];
    tally.add(u"commands"_s, 1);
    tally.commands[CommandFacts::rawValue(facts.kind) + u':' + facts.outcome] += 1;
    if (facts.error)
        tally.errors[u"command:"_s + *facts.error] += 1;
    if (facts.source) {
        const QStringList pieces = facts.source->split(u',', Qt::SkipEmptyParts);
        tally.feature(u"command_source:"_s + (pieces.isEmpty() ? *facts.source : pieces.first()));
    }
    if (command.appBundleID)
        tally.apps[ProductData::prefix(*command.appBundleID, 120)] += 1;
    tally.categories[category] += 1;
    tally.time(u"command"_s, command.latTotal);
    if (facts.contextSource)
        tally.feature(u"command_context:"_s + *facts.contextSource);
    if (sample)
        enqueue(std::move(*sample), now);
    save();
}

void ProductDataBook::commandUndone(const QDateTime& now)
{
    if (mode() == ProductDataMode::off)
        return;
    std::lock_guard lock(m_lock);
    m_state.days[today(now)].add(u"command_undo"_s, 1);
    for (auto it = m_state.samples.rbegin(); it != m_state.samples.rend(); ++it) {
        if (it->kind != u"command"_s)
            continue;
        if (it->command)
            it->command->undone = true;
        break;
    }
    save();
}

void ProductDataBook::used(const QString& feature, const QDateTime& now)
{
    if (mode() == ProductDataMode::off)
        return;
    std::lock_guard lock(m_lock);
    m_state.days[today(now)].feature(feature);
    save();
}

void ProductDataBook::edited(const QString& finalText, int words, const QDateTime& now)
{
    if (words < 1 || mode() == ProductDataMode::off)
        return;
    const int chars = int(ProductData::characters(finalText));
    std::lock_guard lock(m_lock);
    DayTally& tally = m_state.days[today(now)];
    tally.add(u"edited_after_insert"_s, 1);
    tally.add(u"edited_words"_s, words);
    for (auto it = m_state.samples.rbegin(); it != m_state.samples.rend(); ++it) {
        if (it->kind == u"dictation"_s && it->dictation && it->dictation->finalChars == chars) {
            it->dictation->editedWords = words;
            break;
        }
    }
    save();
}

void ProductDataBook::onboarding(const QString& step, const QString& event, const std::optional<QString>& detail,
                                 const QDateTime& now)
{
    if (mode() == ProductDataMode::off)
        return;
    std::lock_guard lock(m_lock);
    if (!m_onboardingStart)
        m_onboardingStart = now;
    const double seconds = double(ProductData::rounded(double(m_onboardingStart->msecsTo(now)) / 100.0)) / 10.0;
    m_state.onboarding.append(OnboardingEvent{now, ProductData::prefix(step, 40), event,
                                              detail ? std::optional(ProductData::prefix(*detail, 60)) : std::nullopt,
                                              seconds});
    keepNewest(m_state.onboarding, maxEvents);
    save();
}

void ProductDataBook::modeChanged(ProductDataMode mode)
{
    std::lock_guard lock(m_lock);
    if (mode == ProductDataMode::off) {
        m_state = State{};
    } else if (mode == ProductDataMode::anonymized) {
        for (ProductSample& sample : m_state.samples)
            sample.scrub();
    }
    save();
}

void ProductDataBook::clear()
{
    std::lock_guard lock(m_lock);
    m_state = State{};
    save();
}

QList<ProductSample> ProductDataBook::samples() const
{
    std::lock_guard lock(m_lock);
    return m_state.samples;
}

QList<DayTally> ProductDataBook::days() const
{
    std::lock_guard lock(m_lock);
    return m_state.days;
}

QList<OnboardingEvent> ProductDataBook::onboardingEvents() const
{
    std::lock_guard lock(m_lock);
    return m_state.onboarding;
}

ProductDataBook::State ProductDataBook::state() const
{
    std::lock_guard lock(m_lock);
    return m_state;
}

bool ProductDataBook::beginUpload(bool onboardingOnly)
{
    std::lock_guard lock(m_flightLock);
    if (!m_flying) {
        m_flying = true;
        return true;
    }
    m_again = m_again ? (*m_again && onboardingOnly) : onboardingOnly;
    return false;
}

std::optional<bool> ProductDataBook::endUpload()
{
    std::lock_guard lock(m_flightLock);
    const std::optional<bool> again = m_again;
    m_again.reset();
    m_flying = again.has_value();
    return again;
}

} // namespace tovik
