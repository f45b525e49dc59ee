#include "app/history_page/speech_markup.h"

#include "app/design/theme.h"
#include "core/pipeline/vad_pauses.h"
#include "core/text/text_rules.h"
#include "core/text/word_error_rate.h"

#include <QHash>
#include <QRegularExpression>

namespace tovik::SpeechMarkup {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

constexpr double kDoubtful = 0.6;
constexpr double kMarkedPause = 0.6;
constexpr double kPaceBreak = 1.5;

enum class Cut : std::uint8_t { whitespace, space };

QStringList heardWords(const DictationRecord& record, const QList<TranscriptWord>& words, Cut cut)
{
    QStringList heard;
    if (!words.isEmpty()) {
        heard.reserve(words.size());
        for (const TranscriptWord& w : words)
            heard.append(w.punctuated.value_or(w.text));
        return heard;
    }
    const QString raw = record.rawText.value_or(QString());
    if (cut == Cut::space)
        return raw.split(u' ', Qt::SkipEmptyParts);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return raw.split(blanks, Qt::SkipEmptyParts);
}

QString normalized(const QString& word)
{
    const QStringList forms = WER::normalize(word, false);
    return forms.isEmpty() ? QString() : forms.first();
}

bool isAmbiguousFiller(const QString& phrase)
{
    for (const QString& filler : TextRules::ambiguousFillers())
        if (phrase.compare(filler, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isFiller(const QString& heard, const QString& norm)
{
    return TextRules::isUnambiguousFiller(heard) || isAmbiguousFiller(norm);
}

QStringList normalizedAll(const QStringList& heard)
{
    QStringList out;
    out.reserve(heard.size());
    for (const QString& w : heard)
        out.append(normalized(w));
    return out;
}

const Color& secondaryText()
{
    static const Color color = Theme::t3();
    return color;
}

} // namespace

QList<bool> keptMask(const QStringList& raw, const QStringList& cleaned)
{
    QList<bool> mask;
    mask.reserve(raw.size());
    for (const WER::Op& op : WER::align(raw, cleaned).ops) {
        switch (op.kind) {
        case WER::Op::Kind::match:
        case WER::Op::Kind::substitute:
            mask.append(true);
            break;
        case WER::Op::Kind::remove:
            mask.append(false);
            break;
        case WER::Op::Kind::insert:
            break;
        }
    }
    while (mask.size() < raw.size())
        mask.append(true);
    return mask;
}

std::optional<Diff> diff(const DictationRecord& record)
{
    const QStringList heard = heardWords(record, record.words(), Cut::whitespace);
    if (heard.isEmpty())
        return std::nullopt;
    const QString written = record.cleanedText ? *record.cleanedText : record.insertedText.value_or(QString());
    if (written.isEmpty())
        return std::nullopt;
    const QStringList norm = normalizedAll(heard);
    const QList<bool> mask = keptMask(norm, WER::normalize(written, false));

    Diff out;
    const qsizetype n = heard.size();
    const auto dropped = [&](qsizetype k) { return !mask[k] && !norm[k].isEmpty(); };
    const auto fails = [&](qsizetype k) { return !isFiller(heard[k], norm[k]); };
    qsizetype i = 0;
    while (i < n) {
        if (!dropped(i)) {
            out.pieces.push_back({heard[i], Kind::kept});
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && dropped(j))
            ++j;
        qsizetype s = i;
        while (s < j && !fails(s))
            ++s;
        qsizetype e = j;
        while (e > s && !fails(e - 1))
            --e;
        for (qsizetype k = i; k < s; ++k, ++out.fillers)
            out.pieces.push_back({heard[k], Kind::filler});
        if (s < e) {
            const QString phrase = norm.mid(s, e - s).join(u' ');
            const QString text = heard.mid(s, e - s).join(u' ');
            if (isAmbiguousFiller(phrase)) {
                out.pieces.push_back({text, Kind::filler});
                ++out.fillers;
            } else {
                out.pieces.push_back({text, Kind::changed});
                ++out.changes;
            }
        }
        for (qsizetype k = e; k < j; ++k, ++out.fillers)
            out.pieces.push_back({heard[k], Kind::filler});
        i = j;
    }
    return out;
}

StyledText styled(const QString& text, Kind kind)
{
    TextRun run{text};
    switch (kind) {
    case Kind::kept:
        break;
    case Kind::filler:
        run.color = Paint(Theme::t3());
        run.strikethrough = Theme::signalLine();
        break;
    case Kind::changed:
        run.color = Paint(Theme::t3());
        run.strikethrough = Theme::t3();
        run.background = Theme::fill2();
        break;
    }
    return StyledText(run);
}

StyledText Diff::attributed() const
{
    StyledText out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            out += StyledText(QStringLiteral(" "));
        out += styled(pieces[i].text, pieces[i].kind);
    }
    return out;
}

StyledText attributed(const DictationRecord& record)
{
    const QList<TranscriptWord> words = record.words();
    const QStringList heard = heardWords(record, words, Cut::space);
    const QStringList norm = normalizedAll(heard);
    const QList<bool> mask = keptMask(norm, WER::normalize(record.cleanedText.value_or(QString()), false));
    QHash<qsizetype, double> pauses;
    for (const VAD::Pause& p : VAD::pauses(words, kMarkedPause))
        pauses.insert(p.afterWord, p.seconds);

    const Color faded = secondaryText().opacity(0.55);
    std::vector<TextRun> runs;
    for (qsizetype i = 0; i < heard.size(); ++i) {
        TextRun run{heard[i]};
        if (TextRules::isUnambiguousFiller(heard[i])) {
            run.color = Paint(faded);
        } else if (!mask[i]) {
            if (isAmbiguousFiller(norm[i])) {
                run.color = Paint(faded);
            } else {
                run.strikethrough = secondaryText();
                run.color = Paint(secondaryText());
            }
        }
        if (!words.isEmpty() && words[i].confidence && *words[i].confidence < kDoubtful)
            run.underline = LineStyle::Dotted;
        runs.push_back(std::move(run));
        if (const auto pause = pauses.constFind(i); pause != pauses.cend()) {
            TextRun mark{QString::asprintf("  \u23F8 %.1fs  ", *pause)};
            mark.color = Paint(Theme::signalInk());
            runs.push_back(std::move(mark));
        } else if (i + 1 < heard.size()) {
            runs.push_back(TextRun{QStringLiteral(" ")});
        }
    }
    return StyledText(std::move(runs));
}

std::optional<int> wordsPerMinute(const QList<TranscriptWord>& words)
{
    if (words.size() < 3)
        return std::nullopt;
    const double start = words.first().start;
    const double end = words.last().end;
    if (!(start < end))
        return std::nullopt;
    double speaking = end - start;
    for (const VAD::Pause& p : VAD::pauses(words, kPaceBreak))
        speaking -= p.seconds;
    if (!(speaking > 1.0))
        return std::nullopt;
    return int(double(words.size()) / speaking * 60.0);
}

int fillerCount(const DictationRecord& record)
{
    const QList<TranscriptWord> words = record.words();
    int count = 0;
    if (!words.isEmpty()) {
        for (const TranscriptWord& w : words)
            count += TextRules::isUnambiguousFiller(w.text) ? 1 : 0;
        return count;
    }
    for (const QString& w : record.rawText.value_or(QString()).split(u' ', Qt::SkipEmptyParts))
        count += TextRules::isUnambiguousFiller(w) ? 1 : 0;
    return count;
}

} // namespace tovik::SpeechMarkup
