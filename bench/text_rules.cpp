// The finishing rules of one dictation (fitting, fix rules, snippet expansion) for a
// 200-word text with a full-sized user setup: 1,000 dictionary words, 200 fix rules
// and 500 snippets. The goal is well under a millisecond per dictation.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QRandomGenerator>
#include <QUuid>

#include "core/text/fix_rules.h"
#include "core/text/snippets.h"
#include "core/text/text_fitting.h"

using namespace tovik;

namespace {

const QStringList common = {
    QStringLiteral("the"),     QStringLiteral("meeting"), QStringLiteral("went"),    QStringLiteral("well"),
    QStringLiteral("and"),     QStringLiteral("we"),      QStringLiteral("agreed"),  QStringLiteral("to"),
    QStringLiteral("ship"),    QStringLiteral("next"),    QStringLiteral("week"),    QStringLiteral("after"),
    QStringLiteral("review"),  QStringLiteral("of"),      QStringLiteral("budget"),  QStringLiteral("with"),
    QStringLiteral("Anna"),    QStringLiteral("teh"),     QStringLiteral("report,"), QStringLiteral("please."),
};

struct Setup {
    QString text;
    QStringList dictionary;
    QList<FixRule> rules;
    QList<Snippet> snippets;
};

Setup makeSetup()
{
    QRandomGenerator random(42);
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    Setup setup;
    for (int i = 0; i < 1000; ++i)
        setup.dictionary.append(QStringLiteral("Name%1").arg(i));
    for (int i = 0; i < 200; ++i)
        setup.rules.append(FixRule{QStringLiteral("misheard %1").arg(i), QStringLiteral("Name%1").arg(i), now});
    setup.rules.append(FixRule{QStringLiteral("teh"), QStringLiteral("the"), now});
    for (int i = 0; i < 500; ++i)
        setup.snippets.append(Snippet{QUuid::createUuid(), QStringLiteral("insert cue %1").arg(i),
                                      QStringLiteral("Expanded text number %1").arg(i), now, 0});
    QStringList words;
    for (int i = 0; i < 200; ++i) {
        if (i % 50 == 10)
            words.append(QStringLiteral("misheard %1").arg(random.bounded(200)));
        else if (i % 70 == 30)
            words.append(QStringLiteral("insert cue %1").arg(random.bounded(500)));
        else
            words.append(common.at(random.bounded(common.size())));
    }
    setup.text = words.join(u' ');
    return setup;
}

void finishingRules(benchmark::State& state)
{
    const Setup setup = makeSetup();
    const TextRules::InsertionContext context{QStringLiteral("Notes so far: "), QStringLiteral("and more")};
    for (auto _ : state) {
        const QString fitted = TextRules::fit(setup.text, context, setup.dictionary, true);
        const QString fixed = FixRules::apply(setup.rules, fitted);
        const auto expanded = Snippets::expand(fixed, setup.snippets, setup.rules);
        benchmark::DoNotOptimize(expanded);
    }
}
BENCHMARK(finishingRules)->Unit(benchmark::kMicrosecond);

void fitOnly(benchmark::State& state)
{
    const Setup setup = makeSetup();
    const TextRules::InsertionContext context{QStringLiteral("said "), QStringLiteral("and more")};
    for (auto _ : state)
        benchmark::DoNotOptimize(TextRules::fit(setup.text, context, setup.dictionary, true));
}
BENCHMARK(fitOnly)->Unit(benchmark::kMicrosecond);

void fixRulesOnly(benchmark::State& state)
{
    const Setup setup = makeSetup();
    for (auto _ : state)
        benchmark::DoNotOptimize(FixRules::apply(setup.rules, setup.text));
}
BENCHMARK(fixRulesOnly)->Unit(benchmark::kMicrosecond);

void snippetsAfterFixes(benchmark::State& state)
{
    const Setup setup = makeSetup();
    for (auto _ : state)
        benchmark::DoNotOptimize(Snippets::expand(setup.text, setup.snippets, setup.rules));
}
BENCHMARK(snippetsAfterFixes)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
