#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "core/text/fix_rules.h"
#include "core/text/icu_regex.h"
#include "core/text/snippets.h"

using namespace tovik;

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

// The rules applied with the whole expression and no prefilter: what apply must equal.
QString reference(const QList<FixRule>& rules, const QString& text)
{
    const auto usable = FixRules::usable(rules);
    const auto re = IcuRegex::compile(FixRules::expressionFor(rules), IcuRegex::CaseInsensitive);
    if (!re)
        return text;
    QString out;
    qsizetype cursor = 0;
    re->forEachMatch(
        text,
        [&](const IcuRegex::Match& m) {
            for (size_t g = 0; g < m.groups.size(); ++g) {
                if (m.groups[g].first < 0)
                    continue;
                out.append(QStringView(text).sliced(cursor, m.start - cursor));
                out.append(FixRules::cased(usable.at(qsizetype(g)), QStringView(text).sliced(m.start, m.end - m.start)));
                cursor = m.end;
                break;
            }
            return true;
        },
        true);
    out.append(QStringView(text).sliced(cursor));
    return out;
}

} // namespace

TEST(FixRulesPrefilter, MatchesTheWholeExpression)
{
    const QDateTime when = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    const std::pair<const char16_t*, const char16_t*> pairs[] = {
        {u"teh", u"the"}, {u"new york", u"New York"}, {u"new", u"knew"}, {u"stra\u00DFe", u"street"},
        {u"mac os", u"macOS"}, {u"won", u"one"}, {u"u", u"you"}, {u"caf\u00E9", u"cafe"}, {u"\u0130stanbul", u"Istanbul"},
        {u"ki", u"key"}, {u"a b c", u"abc"}, {u"x.y", u"xy"},
    };
    QList<FixRule> rules;
    for (const auto& [heard, write] : pairs)
        rules.append(FixRule{s(heard), s(write), when});
    const QStringList pieces = {
        s(u"teh"), s(u"TEH"), s(u"Teh"), s(u"new"), s(u"NEW"), s(u"york"), s(u"York"), s(u"STRASSE"), s(u"stra\u00DFe"),
        s(u"Stra\u1E9Ee"), s(u"mac"), s(u"OS"), s(u"won't"), s(u"won"), s(u"U"), s(u"CAF\u00C9"), s(u"cafe\u0301"),
        s(u"i\u0307stanbul"), s(u"\u0130STANBUL"), s(u"K\u0130"), s(u"KI"), s(u"a"), s(u"b"), s(u"c"), s(u"x.y"),
        s(u"X.Y"), s(u"teh."), s(u"@teh"), s(u"word"),
    };
    const QStringList separators = {s(u" "), s(u"  "), s(u"\t"), s(u"\u00A0"), s(u"\n"), s(u", "), s(u"-")};
    QRandomGenerator random(7);
    for (int round = 0; round < 400; ++round) {
        QString text;
        const int count = 1 + int(random.bounded(8));
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text += separators.at(random.bounded(separators.size()));
            text += pieces.at(random.bounded(pieces.size()));
        }
        ASSERT_EQ(FixRules::apply(rules, text), reference(rules, text)) << text.toStdString();
    }
}
