#include "core/product_data/product_facts.h"

#include "core/insights/word_rules.h"
#include "core/product_data/product_data_text.h"
#include "core/store/command_record.h"
#include "core/store/dictation_record.h"
#include "core/text/word_error_rate.h"

#include <QJsonValue>
#include <cmath>

namespace tovik {

using namespace Qt::StringLiterals;

namespace {

std::optional<int> milliseconds(std::optional<double> seconds)
{
    if (!seconds || !std::isfinite(*seconds))
        return std::nullopt;
    return int(ProductData::rounded(*seconds * 1000));
}

int fillerCount(const QString& text)
{
    int count = 0;
    for (const QString& token : InsightsEngine::tokens(text))
        if (InsightsEngine::fillers().contains(token))
            ++count;
    return count;
}

} // namespace

int ProductFacts::fillersRemoved(const std::optional<QString>& raw, const std::optional<QString>& inserted)
{
    return std::max(0, fillerCount(raw.value_or(QString())) - fillerCount(inserted.value_or(QString())));
}

int ProductFacts::selfCorrections(const std::optional<QString>& raw)
{
    static const QStringList phrases{u"no wait"_s,      u"i mean"_s, u"sorry,"_s,   u"actually no"_s, u"no, no"_s,
                                     u"scratch that"_s, u"digo"_s,   u"o sea no"_s, u"mejor dicho"_s, u"perdón,"_s};
    const QString lower = raw.value_or(QString()).toLower();
    int count = 0;
    for (const QString& phrase : phrases)
        count += int(lower.count(phrase));
    return count;
}

QString ProductFacts::snakeCase(const QString& key)
{
    QString out;
    for (const QChar c : key) {
        if (c.isUpper()) {
            out += u'_';
            out += c.toLower();
        } else {
            out += c;
        }
    }
    return out;
}

DictationFacts::DictationFacts(const DictationRecord& record)
{
    const QString raw = record.rawText.value_or(QString());
    const QString final = record.insertedText ? *record.insertedText : record.cleanedText.value_or(QString());
    rawChars = int(ProductData::characters(raw));
    finalChars = int(ProductData::characters(final));
    rawWords = int(ProductData::wordCount(raw));
    finalWords = int(ProductData::wordCount(final));
    if (record.languages) {
        const QStringList pieces = record.languages->split(u',', Qt::SkipEmptyParts);
        if (!pieces.isEmpty())
            language = pieces.first();
    }
    fillersRemoved = ProductFacts::fillersRemoved(record.rawText, record.insertedText);
    selfCorrections = ProductFacts::selfCorrections(record.rawText);
    if (!raw.isEmpty() && !final.isEmpty())
        wordsChanged = int(WER::align(WER::normalize(raw, true), WER::normalize(final, true)).errors());
    rewritten = wordsChanged > 0 && (record.cleanupPath == u"llm"_s || record.cleanupPath == u"speculative"_s);
    cleanupPath = record.cleanupPath;
    sttMode = record.sttMode;
    insertion = record.insertionMode;
    mode = record.mode;
    insertedMs = milliseconds(record.latInserted);
}

QString CommandFacts::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::write:
        return u"write"_s;
    case Kind::rewrite:
        return u"rewrite"_s;
    case Kind::addAfter:
        return u"add_after"_s;
    case Kind::answer:
        return u"answer"_s;
    case Kind::followUp:
        return u"follow_up"_s;
    }
    return u"write"_s;
}

std::optional<CommandFacts::Kind> CommandFacts::kindFromRawValue(const QString& text)
{
    for (Kind kind : {Kind::write, Kind::rewrite, Kind::addAfter, Kind::answer, Kind::followUp})
        if (rawValue(kind) == text)
            return kind;
    return std::nullopt;
}

CommandFacts::CommandFacts(const CommandRecord& record)
{
    const QString insertionMode = record.insertionMode.value_or(QString());
    if (record.selectionSource == u"follow up"_s)
        kind = Kind::followUp;
    else if (insertionMode == u"panel"_s)
        kind = Kind::answer;
    else if (insertionMode.startsWith(u"added-"_s))
        kind = Kind::addAfter;
    else if (record.selectedText && !record.selectedText->isEmpty())
        kind = Kind::rewrite;
    else
        kind = Kind::write;

    if (record.error) {
        outcome = u"error"_s;
        error = ProductData::errorKind(*record.error);
    } else if (record.insertionMode) {
        outcome = insertionMode;
        if (outcome.startsWith(u"added-"_s))
            outcome.remove(0, 6);
        if (outcome.startsWith(u"follow up: "_s))
            outcome.remove(0, 11);
    } else {
        outcome = u"none"_s;
    }
    if (record.selectionSource && !record.selectionSource->isEmpty())
        source = ProductData::prefix(*record.selectionSource, 40);
    instructionChars = int(ProductData::characters(record.instruction.value_or(QString())));
    selectionChars = int(ProductData::characters(record.selectedText.value_or(QString())));
    resultChars = int(ProductData::characters(record.resultText.value_or(QString())));
    totalMs = milliseconds(record.latTotal);
}

QString CommandContext::rawValue(Source source)
{
    switch (source) {
    case Source::selection:
        return u"selection"_s;
    case Source::screen:
        return u"screen"_s;
    case Source::clipboard:
        return u"clipboard"_s;
    case Source::draft:
        return u"draft"_s;
    case Source::screenAndDraft:
        return u"screen+draft"_s;
    }
    return u"selection"_s;
}

std::optional<CommandContext> CommandContext::read(const std::optional<QString>& selection,
                                                   const std::optional<QString>& screen,
                                                   const std::optional<QString>& draft,
                                                   const std::optional<QString>& clipboard)
{
    const auto usable = [](const std::optional<QString>& text) { return text && !ProductData::blank(*text); };
    if (usable(selection))
        return CommandContext{Source::selection, *selection};
    if (usable(screen) && usable(draft))
        return CommandContext{Source::screenAndDraft, *screen + u"\n\n"_s + *draft};
    if (usable(screen))
        return CommandContext{Source::screen, *screen};
    if (usable(draft))
        return CommandContext{Source::draft, *draft};
    if (usable(clipboard))
        return CommandContext{Source::clipboard, *clipboard};
    return std::nullopt;
}

// --- JSON -------------------------------------------------------------------------

namespace {

class Writer {
public:
    explicit Writer(FactsKeys keys)
        : m_keys(keys)
    {
    }
    template <class V>
    void put(const QString& key, const V& value)
    {
        m_object.insert(m_keys == FactsKeys::upload ? ProductFacts::snakeCase(key) : key, value);
    }
    template <class V>
    void put(const QString& key, const std::optional<V>& value)
    {
        if (value)
            put(key, *value);
    }
    QJsonObject object() const { return m_object; }

private:
    FactsKeys m_keys;
    QJsonObject m_object;
};

// Reads the file form; `ok` turns false at the first missing or mistyped required member.
class Reader {
public:
    explicit Reader(const QJsonObject& object)
        : m_object(object)
    {
    }
    bool ok = true;

    int integer(const QString& key)
    {
        const auto v = optionalInteger(key);
        if (!v)
            ok = false;
        return v.value_or(0);
    }
    bool boolean(const QString& key)
    {
        const QJsonValue v = m_object.value(key);
        if (!v.isBool())
            ok = false;
        return v.toBool();
    }
    QString text(const QString& key)
    {
        const QJsonValue v = m_object.value(key);
        if (!v.isString())
            ok = false;
        return v.toString();
    }
    std::optional<int> optionalInteger(const QString& key)
    {
        const QJsonValue v = m_object.value(key);
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        const double d = v.toDouble(std::nan(""));
        if (!v.isDouble() || d != std::trunc(d) || std::abs(d) > 2147483647.0) {
            ok = false;
            return std::nullopt;
        }
        return int(d);
    }
    std::optional<QString> optionalText(const QString& key)
    {
        const QJsonValue v = m_object.value(key);
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        if (!v.isString())
            ok = false;
        return v.toString();
    }
    std::optional<bool> optionalBoolean(const QString& key)
    {
        const QJsonValue v = m_object.value(key);
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        if (!v.isBool())
            ok = false;
        return v.toBool();
    }

private:
    QJsonObject m_object;
};

} // namespace

QJsonObject toJson(const DictationFacts& f, FactsKeys keys)
{
    Writer w(keys);
    w.put(u"rawChars"_s, f.rawChars);
    w.put(u"finalChars"_s, f.finalChars);
    w.put(u"rawWords"_s, f.rawWords);
    w.put(u"finalWords"_s, f.finalWords);
    w.put(u"language"_s, f.language);
    w.put(u"fillersRemoved"_s, f.fillersRemoved);
    w.put(u"selfCorrections"_s, f.selfCorrections);
    w.put(u"wordsChanged"_s, f.wordsChanged);
    w.put(u"rewritten"_s, f.rewritten);
    w.put(u"cleanupPath"_s, f.cleanupPath);
    w.put(u"sttMode"_s, f.sttMode);
    w.put(u"insertion"_s, f.insertion);
    w.put(u"mode"_s, f.mode);
    w.put(u"insertedMs"_s, f.insertedMs);
    w.put(u"editedWords"_s, f.editedWords);
    return w.object();
}

QJsonObject toJson(const CommandFacts& f, FactsKeys keys)
{
    Writer w(keys);
    w.put(u"kind"_s, CommandFacts::rawValue(f.kind));
    w.put(u"outcome"_s, f.outcome);
    w.put(u"error"_s, f.error);
    w.put(u"source"_s, f.source);
    w.put(u"instructionChars"_s, f.instructionChars);
    w.put(u"selectionChars"_s, f.selectionChars);
    w.put(u"resultChars"_s, f.resultChars);
    w.put(u"totalMs"_s, f.totalMs);
    w.put(u"undone"_s, f.undone);
    w.put(u"contextWords"_s, f.contextWords);
    w.put(u"contextSource"_s, f.contextSource);
    w.put(u"contextCut"_s, f.contextCut);
    w.put(u"contextUsed"_s, f.contextUsed);
    return w.object();
}

std::optional<DictationFacts> dictationFactsFromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    Reader r(value.toObject());
    DictationFacts f;
    f.rawChars = r.integer(u"rawChars"_s);
    f.finalChars = r.integer(u"finalChars"_s);
    f.rawWords = r.integer(u"rawWords"_s);
    f.finalWords = r.integer(u"finalWords"_s);
    f.language = r.optionalText(u"language"_s);
    f.fillersRemoved = r.integer(u"fillersRemoved"_s);
    f.selfCorrections = r.integer(u"selfCorrections"_s);
    f.wordsChanged = r.integer(u"wordsChanged"_s);
    f.rewritten = r.boolean(u"rewritten"_s);
    f.cleanupPath = r.optionalText(u"cleanupPath"_s);
    f.sttMode = r.optionalText(u"sttMode"_s);
    f.insertion = r.optionalText(u"insertion"_s);
    f.mode = r.optionalText(u"mode"_s);
    f.insertedMs = r.optionalInteger(u"insertedMs"_s);
    f.editedWords = r.optionalInteger(u"editedWords"_s);
    if (!r.ok)
        return std::nullopt;
    return f;
}

std::optional<CommandFacts> commandFactsFromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    Reader r(value.toObject());
    CommandFacts f;
    const auto kind = CommandFacts::kindFromRawValue(r.text(u"kind"_s));
    f.outcome = r.text(u"outcome"_s);
    f.error = r.optionalText(u"error"_s);
    f.source = r.optionalText(u"source"_s);
    f.instructionChars = r.integer(u"instructionChars"_s);
    f.selectionChars = r.integer(u"selectionChars"_s);
    f.resultChars = r.integer(u"resultChars"_s);
    f.totalMs = r.optionalInteger(u"totalMs"_s);
    f.undone = r.boolean(u"undone"_s);
    f.contextWords = r.optionalInteger(u"contextWords"_s);
    f.contextSource = r.optionalText(u"contextSource"_s);
    f.contextCut = r.optionalBoolean(u"contextCut"_s);
    f.contextUsed = r.optionalBoolean(u"contextUsed"_s);
    if (!r.ok || !kind)
        return std::nullopt;
    f.kind = *kind;
    return f;
}

} // namespace tovik
