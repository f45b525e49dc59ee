#include "app/history_page/highlight.h"

#include "app/design/theme.h"

#include <QChar>
#include <vector>

namespace tovik::Highlight {

namespace {

// The text folded for comparison (decomposed, marks dropped, case folded), with, for
// each folded unit, the position in the text of the character it came from. A folded
// position may only start or end a match where a character of the text starts or ends.
struct Folded {
    QString text;
    std::vector<qsizetype> from;  // per folded unit: where its character starts
    std::vector<qsizetype> until; // per folded unit: where its character ends
};

bool isMark(char32_t c)
{
    const QChar::Category cat = QChar::category(c);
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing;
}

Folded fold(const QString& text)
{
    Folded out;
    out.text.reserve(text.size());
    out.from.reserve(size_t(text.size()));
    out.until.reserve(size_t(text.size()));
    qsizetype i = 0;
    while (i < text.size()) {
        // One character: a base and the marks that follow it.
        qsizetype end = i + ((text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1);
        while (end < text.size()) {
            const char32_t next = text.at(end).isHighSurrogate() && end + 1 < text.size()
                                      ? QChar::surrogateToUcs4(text.at(end), text.at(end + 1))
                                      : text.at(end).unicode();
            if (!isMark(next))
                break;
            end += next > 0xFFFF ? 2 : 1;
        }
        if (end == i + 1 && text.at(i).unicode() < 0x80) {
            // Plain ASCII without marks folds to itself in lower case (most of a text).
            const char16_t c = text.at(i).unicode();
            out.text += QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
            out.from.push_back(i);
            out.until.push_back(end);
            i = end;
            continue;
        }
        const QString decomposed = text.mid(i, end - i).normalized(QString::NormalizationForm_D);
        QString kept;
        for (qsizetype k = 0; k < decomposed.size(); ++k) {
            const char32_t c = decomposed.at(k).isHighSurrogate() && k + 1 < decomposed.size()
                                   ? QChar::surrogateToUcs4(decomposed.at(k), decomposed.at(k + 1))
                                   : decomposed.at(k).unicode();
            const qsizetype width = c > 0xFFFF ? 2 : 1;
            if (!isMark(c))
                kept += decomposed.mid(k, width);
            k += width - 1;
        }
        if (kept.isEmpty())
            kept = text.mid(i, end - i); // a lone mark still takes its place
        kept = kept.toCaseFolded();
        for (qsizetype k = 0; k < kept.size(); ++k) {
            out.from.push_back(k == 0 ? i : -1);
            out.until.push_back(k + 1 == kept.size() ? end : -1);
        }
        out.text += kept;
        i = end;
    }
    return out;
}

} // namespace

QList<std::pair<qsizetype, qsizetype>> matches(const QString& text, const QString& query)
{
    QList<std::pair<qsizetype, qsizetype>> found;
    if (query.isEmpty() || text.isEmpty())
        return found;
    const Folded hay = fold(text);
    const QString needle = fold(query).text;
    if (needle.isEmpty())
        return found;
    qsizetype at = 0;
    while (at < hay.text.size()) {
        const qsizetype hit = hay.text.indexOf(needle, at);
        if (hit < 0)
            break;
        const qsizetype last = hit + needle.size() - 1;
        if (hay.from[size_t(hit)] >= 0 && hay.until[size_t(last)] >= 0) {
            found.append({hay.from[size_t(hit)], hay.until[size_t(last)]});
            at = last + 1;
        } else {
            at = hit + 1; // inside a character: try from the next unit
        }
    }
    return found;
}

ui::StyledText marked(const QString& text, const QString& query)
{
    const auto found = matches(text, query);
    if (found.isEmpty())
        return ui::StyledText(text);
    std::vector<ui::TextRun> runs;
    qsizetype at = 0;
    for (const auto& [start, end] : found) {
        if (start > at)
            runs.push_back({text.mid(at, start - at)});
        ui::TextRun mark{text.mid(start, end - start)};
        mark.background = design::Theme::searchMark();
        runs.push_back(std::move(mark));
        at = end;
    }
    if (at < text.size())
        runs.push_back({text.mid(at)});
    return ui::StyledText(std::move(runs));
}

} // namespace tovik::Highlight
