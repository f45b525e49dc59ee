#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include "../support.h"
#include "ui/render/offscreen.h"
#include "ui/text/text_layout.h"
#include "ui/text/text_view.h"
#include "ui/view/runtime.h"

#include <thread>

using namespace tovik::ui;
using namespace tovik::ui::test;

namespace {

Environment env(double size = 16, FontWeight w = FontWeight::Regular)
{
    Environment e;
    e.font = Font::system(size, w);
    return e;
}

// Qt's own single-line measurement of a plain string in the same font: width and height.
QSizeF qtSize(const QString& s, const QFont& f)
{
    QTextLayout l(s, f);
    QTextOption o;
    o.setUseDesignMetrics(true);
    l.setTextOption(o);
    l.beginLayout();
    QTextLine line = l.createLine();
    line.setLeadingIncluded(true);
    line.setLineWidth(1e6);
    l.endLayout();
    return {line.naturalTextWidth(), line.height()};
}

} // namespace

TEST(Text, MeasuresLikeQtTextLayoutWithTheFontAscentAsBaseline)
{
    const Environment e = env(16);
    const auto l = TextLayout::make(u"Dictation saved"_qs, e, std::nullopt, std::nullopt);
    const QFont f = e.font.qfont();
    const QSizeF qt = qtSize(u"Dictation saved"_qs, f);
    EXPECT_NEAR(l->size().width(), qt.width(), 0.01);
    EXPECT_NEAR(l->size().height(), qt.height(), 0.01);
    EXPECT_EQ(l->lineCount(), 1);
    const QFontMetricsF fm(f);
    EXPECT_NEAR(l->firstBaseline(), fm.ascent(), 0.01);
}

TEST(Text, FontSizesAreLogicalPixels)
{
    // A 100-point font is about 100 pixels from ascender to descender in Inter.
    const QFontMetricsF fm(Font::system(100).qfont());
    EXPECT_NEAR(fm.ascent() + fm.descent(), 121, 6);
}

TEST(Text, TruncatesByModeWithAnEllipsis)
{
    const QString s = u"The quick brown fox jumps over the lazy dog"_qs;
    struct Case {
        TruncationMode mode;
        bool startsWithText;
        bool endsWithText;
    };
    for (const Case& c : {Case{TruncationMode::Tail, true, false}, Case{TruncationMode::Middle, true, true},
                          Case{TruncationMode::Head, false, true}}) {
        Environment e = env();
        e.lineLimit = 1;
        e.truncation = c.mode;
        const auto l = TextLayout::make(s, e, 120.0, std::nullopt);
        const QString shown = l->shownText();
        EXPECT_TRUE(l->isTruncated());
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_EQ(shown.startsWith(u"The"_qs), c.startsWithText) << shown.toStdString();
        EXPECT_EQ(shown.endsWith(u"dog"_qs), c.endsWithText) << shown.toStdString();
        EXPECT_LE(l->size().width(), 120.0);
    }
}

TEST(Text, LineLimitsAndWrapping)
{
    const QString s = u"one two three four five six seven eight nine ten eleven twelve"_qs;
    Environment e = env();
    const auto free = TextLayout::make(s, e, 100.0, std::nullopt);
    EXPECT_GT(free->lineCount(), 2);
    EXPECT_FALSE(free->isTruncated());
    e.lineLimit = 2;
    const auto two = TextLayout::make(s, e, 100.0, std::nullopt);
    EXPECT_EQ(two->lineCount(), 2);
    EXPECT_TRUE(two->isTruncated());
    EXPECT_TRUE(two->shownText().endsWith(QChar(0x2026)));
    // Line spacing goes between lines only.
    e.lineLimit.reset();
    e.lineSpacing = 6;
    const auto spaced = TextLayout::make(s, e, 100.0, std::nullopt);
    EXPECT_NEAR(spaced->size().height() - free->size().height(), 6.0 * (free->lineCount() - 1), 0.01);

    // A line break in the text starts a new line, with or without a width to wrap in;
    // the shown text keeps it as it was.
    e.lineSpacing = 0;
    for (const std::optional<double> width : {std::optional<double>(), std::optional<double>(400.0)}) {
        const auto broken = TextLayout::make(u"first line\nsecond"_qs, e, width, std::nullopt);
        EXPECT_EQ(broken->lineCount(), 2);
        EXPECT_FALSE(broken->isTruncated());
        EXPECT_EQ(broken->shownText(), u"first line\nsecond"_qs);
    }
}

TEST(Text, ShrinksToTheMinimumScaleBeforeTruncating)
{
    Environment e = env(20);
    e.lineLimit = 1;
    e.minimumScaleFactor = 0.6;
    const QString s = u"Shortcut key"_qs;
    const double full = TextLayout::make(s, env(20), std::nullopt, std::nullopt)->size().width();
    const auto fits = TextLayout::make(s, e, full * 0.8, std::nullopt);
    EXPECT_FALSE(fits->isTruncated());
    EXPECT_LT(fits->scale(), 0.82);
    EXPECT_GT(fits->scale(), 0.7);
    const auto tooNarrow = TextLayout::make(s, e, full * 0.3, std::nullopt);
    EXPECT_TRUE(tooNarrow->isTruncated());
    EXPECT_NEAR(tooNarrow->scale(), 0.6, 1e-6);
}

TEST(Text, TrackingAndMonospacedDigits)
{
    Environment e = env(24);
    const double plain = TextLayout::make(u"Tovik"_qs, e, std::nullopt, std::nullopt)->size().width();
    e.tracking = -1;
    const double tight = TextLayout::make(u"Tovik"_qs, e, std::nullopt, std::nullopt)->size().width();
    EXPECT_NEAR(plain - tight, 5.0, 0.05);

    Environment mono = env(24);
    mono.font = mono.font.monospacedDigit();
    const double ones = TextLayout::make(u"1111"_qs, mono, std::nullopt, std::nullopt)->size().width();
    const double eights = TextLayout::make(u"8888"_qs, mono, std::nullopt, std::nullopt)->size().width();
    EXPECT_NEAR(ones, eights, 0.05);
}

TEST(Text, RunsKeepTheirOwnFontsAndDecorationsDraw)
{
    const StyledText t = StyledText(u"Heard "_qs) +
                         StyledText(u"this"_qs).bold().strikethrough(Color::hex(u"#FF0000"_qs)) +
                         StyledText(u" here"_qs).background(Color::hex(u"#00FF00"_qs));
    const View v = Text(t).font(Font::system(20)).foregroundStyle(Color::white()).padding(4).background(ColorView(Color::black()));
    const QImage image = renderImage(v, {.scale = 2});
    int red = 0, green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            green += c.green() > 200 && c.red() < 60 && c.blue() < 60;
        }
    EXPECT_GT(red, 20);   // the strike-through line
    EXPECT_GT(green, 200); // the highlight behind " here"
}

TEST(Text, FirstBaselineAlignmentLinesUpMixedSizes)
{
    Runtime rt;
    const View row = HStack(VAlign::FirstTextBaseline, 16,
                            {Text(u"Title"_qs).font(Font::system(28, FontWeight::Bold)).id(u"title"_qs),
                             Text(u"subtitle"_qs).font(Font::system(16)).id(u"sub"_qs)});
    const Placed p = layoutRoot(row, QRectF(0, 0, 400, 100), rt, Environment{});
    const QRectF title = frameOf(p, u"title"_qs), sub = frameOf(p, u"sub"_qs);
    const double titleBase = title.top() + QFontMetricsF(Font::system(28, FontWeight::Bold).qfont()).ascent();
    const double subBase = sub.top() + QFontMetricsF(Font::system(16).qfont()).ascent();
    EXPECT_NEAR(titleBase, subBase, 0.01);
    EXPECT_NEAR(sub.left() - title.right(), 16, 0.01);
}

TEST(TextLayout, RebuiltTextReusesItsLayoutOnlyForTheSameInputs)
{
    // A list rebuilt on every frame lays its text out once; anything a layout is made
    // from gives another layout.
    Environment env;
    env.font = Font::system(14);
    const StyledText text(QStringLiteral("Word number 42"));
    const auto first = TextLayout::make(text, env, 200.0, std::nullopt);
    EXPECT_EQ(TextLayout::make(StyledText(QStringLiteral("Word number 42")), env, 200.0, std::nullopt), first);

    struct Case {
        const char* change;
        std::function<void(StyledText&, Environment&, std::optional<double>&)> apply;
    };
    const std::vector<Case> cases{
        {"text", [](StyledText& t, Environment&, std::optional<double>&) { t = StyledText(QStringLiteral("Word number 43")); }},
        {"a run's colour", [](StyledText& t, Environment&, std::optional<double>&) { t = t.color(Color::rgb(255, 0, 0)); }},
        {"font", [](StyledText&, Environment& e, std::optional<double>&) { e.font = Font::system(15); }},
        {"foreground", [](StyledText&, Environment& e, std::optional<double>&) { e.foreground = Color::rgb(0, 0, 255); }},
        {"scheme", [](StyledText&, Environment& e, std::optional<double>&) { e.colorScheme = ColorScheme::Light; }},
        {"line limit", [](StyledText&, Environment& e, std::optional<double>&) { e.lineLimit = 1; }},
        {"tracking", [](StyledText&, Environment& e, std::optional<double>&) { e.tracking = 0.5; }},
        {"alignment", [](StyledText&, Environment& e, std::optional<double>&) { e.multilineAlignment = HAlign::Center; }},
        {"width", [](StyledText&, Environment&, std::optional<double>& w) { w = 60.0; }},
    };
    for (const Case& c : cases) {
        StyledText t = text;
        Environment e = env;
        std::optional<double> w = 200.0;
        c.apply(t, e, w);
        EXPECT_NE(TextLayout::make(t, e, w, std::nullopt), first) << c.change;
    }
    // A narrower width really is laid out anew.
    EXPECT_GT(TextLayout::make(text, env, 60.0, std::nullopt)->lineCount(), first->lineCount());
}

TEST(TextLayout, AKeptLayoutIsFoundOnlyForTheInputsItWasMadeFrom)
{
    // Looking a layout up makes nothing; a text, an environment or a proposal it was not
    // made from finds nothing.
    TextLayout::forgetCached();
    Environment env;
    env.font = Font::system(14);
    const StyledText text(QStringLiteral("Kept between frames"));
    EXPECT_EQ(TextLayout::kept(text, env, std::nullopt, std::nullopt), nullptr);
    EXPECT_EQ(TextLayout::kept(text, env, std::nullopt, std::nullopt), nullptr);
    const auto made = TextLayout::make(text, env, std::nullopt, std::nullopt);
    EXPECT_EQ(TextLayout::kept(StyledText(QStringLiteral("Kept between frames")), env, std::nullopt, std::nullopt), made);
    Environment bolder = env;
    bolder.font = Font::system(14).weight(FontWeight::Bold);
    EXPECT_EQ(TextLayout::kept(text, bolder, std::nullopt, std::nullopt), nullptr);
    EXPECT_EQ(TextLayout::kept(StyledText(QStringLiteral("Kept between frame")), env, std::nullopt, std::nullopt), nullptr);
    EXPECT_EQ(TextLayout::kept(text, env, 80.0, std::nullopt), nullptr);
}

TEST(TextLayout, WhatNoneAskedForSinceAMarkGoesAndWhatWasAskedForStays)
{
    // A page left lays out no more: after a while its layouts go, the page shown keeps its own.
    TextLayout::forgetCached();
    Environment env;
    env.font = Font::system(14);
    const StyledText left(QStringLiteral("On the page left")), shown(QStringLiteral("On the page shown")),
        later(QStringLiteral("Laid out after the switch"));
    const auto leftLayout = TextLayout::make(left, env, std::nullopt, std::nullopt);
    const auto shownLayout = TextLayout::make(shown, env, 120.0, std::nullopt);
    const quint64 mark = TextLayout::mark();
    EXPECT_EQ(TextLayout::make(shown, env, 120.0, std::nullopt), shownLayout);
    const auto laterLayout = TextLayout::make(later, env, std::nullopt, std::nullopt);
    const size_t before = TextLayout::cachedBytes();
    TextLayout::forgetUnusedSince(mark);
    // What went no longer counts in the cache's bytes; what stays still does.
    EXPECT_LT(TextLayout::cachedBytes(), before);
    EXPECT_GT(TextLayout::cachedBytes(), 0u);
    EXPECT_EQ(TextLayout::kept(left, env, std::nullopt, std::nullopt), nullptr);
    EXPECT_EQ(TextLayout::kept(shown, env, 120.0, std::nullopt), shownLayout);
    EXPECT_EQ(TextLayout::kept(later, env, std::nullopt, std::nullopt), laterLayout);
    // What was kept still answers as before, and what went is made again.
    EXPECT_NE(TextLayout::make(left, env, std::nullopt, std::nullopt), nullptr);
    EXPECT_EQ(TextLayout::make(later, env, std::nullopt, std::nullopt), laterLayout);
}

TEST(TextLayout, TheCacheKeepsLayoutsUpToABudgetOfTheirBytesNotACountOfThem)
{
    // Long paragraphs spend the budget in a few hundred layouts and the cache starts afresh;
    // twice as many labels are all still kept. Forgetting gives every byte back.
    Environment env;
    env.font = Font::system(14);
    const auto paragraph = [](int i) {
        QString s = QStringLiteral("Paragraph %1:").arg(i);
        for (int w = 0; w < 300; ++w)
            s += QStringLiteral(" dictated");
        return StyledText(s);
    };
    TextLayout::forgetCached();
    ASSERT_EQ(TextLayout::cachedBytes(), 0u);
    ASSERT_NE(TextLayout::make(paragraph(0), env, 300.0, std::nullopt), nullptr);
    const size_t oneParagraph = TextLayout::cachedBytes();
    ASSERT_GT(oneParagraph, 0u);
    const int most = int(4 * TextLayout::kCacheBytes / oneParagraph);
    int made = 1;
    while (made < most && TextLayout::kept(paragraph(0), env, 300.0, std::nullopt))
        TextLayout::make(paragraph(made++), env, 300.0, std::nullopt);
    EXPECT_EQ(TextLayout::kept(paragraph(0), env, 300.0, std::nullopt), nullptr) << made << " paragraphs";

    TextLayout::forgetCached();
    const StyledText label(QStringLiteral("Label 0"));
    const auto firstLabel = TextLayout::make(label, env, std::nullopt, std::nullopt);
    for (int i = 1; i < 2 * made; ++i)
        TextLayout::make(StyledText(QStringLiteral("Label %1").arg(i)), env, std::nullopt, std::nullopt);
    EXPECT_EQ(TextLayout::kept(label, env, std::nullopt, std::nullopt), firstLabel) << 2 * made << " labels";

    TextLayout::forgetCached();
    EXPECT_EQ(TextLayout::cachedBytes(), 0u);
}

TEST(TextLayout, ATextIsDrawnWithTheLayoutItWasPlacedWithWhateverItWasAskedAfter)
{
    // A text in a stack is asked many proposals; drawn on another thread (whose kept layouts
    // are its own, as the fill thread's are), it draws the layout it was placed with and
    // shapes nothing there.
    Runtime runtime;
    Environment env;
    env.font = Font::system(14);
    const StyledText text(QStringLiteral("Drawn as it was placed, in two lines or more"));
    const Placed placed = layoutRoot(Text(text).frame(120, 80), QRectF(0, 0, 120, 80), runtime, env);
    const Placed* shown = &placed;
    while (!shown->children.empty())
        shown = &shown->children.front();
    const LayoutContext ctx(runtime, shown->env);
    for (double width = 40; width < 400; width += 40)
        shown->node->sizeThatFits(ProposedSize{width, std::nullopt}, ctx);
    QImage there, here;
    bool shapedThere = true;
    std::thread([&] {
        there = QImage(120, 80, QImage::Format_ARGB32_Premultiplied);
        paintTree(there, placed, 1, runtime, Qt::transparent);
        shapedThere = TextLayout::kept(text, *shown->env, shown->proposal.width, shown->proposal.height) != nullptr ||
                      TextLayout::kept(text, *shown->env, std::nullopt, std::nullopt) != nullptr;
        TextLayout::forgetCached();
    }).join();
    EXPECT_FALSE(shapedThere);
    here = QImage(120, 80, QImage::Format_ARGB32_Premultiplied);
    paintTree(here, placed, 1, runtime, Qt::transparent);
    EXPECT_EQ(there, here);
}

TEST(TextLayout, AHeightKeepsTheLinesThatFitWhateverHeightsCameBefore)
{
    // A stack measures one text at several heights; each keeps as many whole lines as its
    // height holds (always one), drops the rest behind an ellipsis, and draws the same
    // whichever heights were asked first.
    Environment e = env(14);
    e.lineLimit = 3;
    e.lineSpacing = 2;
    QString words;
    for (int i = 0; i < 40; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    const StyledText text(words + QStringLiteral("\nA second paragraph."));
    const double width = 160;
    const auto unlimited = TextLayout::make(text, e, width, std::nullopt);
    ASSERT_EQ(unlimited->lineCount(), 3);
    const double line = (unlimited->size().height() - 2 * e.lineSpacing) / 3;

    struct Case {
        double height;
        int lines;
    };
    const std::vector<Case> cases{{0, 1}, {line * 1.5, 1}, {line * 2 + e.lineSpacing, 2}, {line * 3 + 2 * e.lineSpacing, 3}, {1e6, 3}};
    auto draw = [&](const std::shared_ptr<const TextLayout>& l) {
        QImage image(200, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        l->draw(p, QPointF(0, 0), QRectF(0, 0, width, 80), ColorScheme::Light);
        return image;
    };
    std::vector<QImage> first;
    for (const Case& c : cases) {
        const auto l = TextLayout::make(text, e, width, c.height);
        EXPECT_EQ(l->lineCount(), c.lines) << c.height;
        EXPECT_TRUE(l->isTruncated()) << c.height;
        EXPECT_TRUE(l->shownText().endsWith(QChar(0x2026))) << c.height;
        EXPECT_NEAR(l->size().height(), line * c.lines + e.lineSpacing * (c.lines - 1), 0.01) << c.height;
        first.push_back(draw(l));
    }
    // Afresh, the other way round.
    TextLayout::forgetCached();
    for (size_t i = cases.size(); i-- > 0;) {
        const auto l = TextLayout::make(text, e, width, cases[i].height);
        EXPECT_EQ(l->lineCount(), cases[i].lines) << cases[i].height;
        EXPECT_EQ(draw(l), first[i]) << cases[i].height;
    }
    // The lines that fit are all the text shows: a text that fits its height whole is not cut.
    const auto whole = TextLayout::make(StyledText(QStringLiteral("Short")), e, width, 0.0);
    EXPECT_FALSE(whole->isTruncated());
    EXPECT_EQ(whole->shownText(), QStringLiteral("Short"));
}

TEST(TextLayout, ALongTextInAFewLinesShowsWhatItsStartShows)
{
    // Only the start of a long text can show in a few lines: the whole text and any start
    // of it long enough to run past them show the same, line for line.
    Environment e = env(14);
    e.lineSpacing = 3;
    QString words;
    for (int i = 0; i < 60; ++i)
        words += QStringLiteral("word%1 and more ").arg(i * 7);
    const QString unbroken = QStringLiteral("a ") + QString(400, u'm') + QStringLiteral(" tail");
    const QString paragraphs = QStringLiteral("First line\nsecond one goes on\n\n") + words;
    const QString spaced = QString(words).replace(u' ', QStringLiteral("   "));
    TextRun mark{words.mid(30, 9)};
    mark.background = Color::rgb(0, 120, 0);
    const std::vector<std::pair<const char*, StyledText>> texts{
        {"words", StyledText(words)},
        {"marked runs", StyledText(std::vector<TextRun>{{words.left(30)}, mark, {words.mid(39)}})},
        {"a word longer than a line", StyledText(unbroken)},
        {"paragraphs", StyledText(paragraphs)},
        {"wide spaces", StyledText(spaced)},
        {"wide letters", StyledText(QStringLiteral("WMW MWWMW WW MMWMMWM W WMWM ").repeated(30))},
    };
    auto draw = [](const std::shared_ptr<const TextLayout>& l) {
        QImage image(240, 90, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        l->draw(p, QPointF(0, 0), QRectF(0, 0, 240, 90), ColorScheme::Light);
        return image;
    };
    for (const auto& [name, text] : texts) {
        for (const int lines : {1, 2, 3}) {
            for (const double width : {90.0, 220.0}) {
                Environment limited = e;
                limited.lineLimit = lines;
                const auto whole = TextLayout::make(text, limited, width, std::nullopt);
                ASSERT_TRUE(whole->isTruncated()) << name;
                int compared = 0;
                for (qsizetype cut = 12; cut < text.plain().size(); cut += 13) {
                    std::vector<TextRun> runs;
                    qsizetype at = 0;
                    for (const TextRun& r : text.runs()) {
                        if (at < cut)
                            runs.push_back(r), runs.back().text = r.text.left(cut - at);
                        at += r.text.size();
                    }
                    const StyledText start{std::move(runs)};
                    // Starts that end within the shown lines or the next are not settled yet.
                    if (TextLayout::make(start, e, width, std::nullopt)->lineCount() < lines + 2)
                        continue;
                    const auto l = TextLayout::make(start, limited, width, std::nullopt);
                    const QString where = QStringLiteral("%1, %2 lines at %3, cut at %4").arg(QString::fromUtf8(name)).arg(lines).arg(width).arg(cut);
                    EXPECT_EQ(l->shownText(), whole->shownText()) << qPrintable(where);
                    EXPECT_EQ(l->size(), whole->size()) << qPrintable(where);
                    EXPECT_EQ(l->lineCount(), whole->lineCount()) << qPrintable(where);
                    EXPECT_EQ(draw(l), draw(whole)) << qPrintable(where);
                    ++compared;
                }
                EXPECT_GT(compared, 0) << name;
            }
        }
    }
}

TEST(TextLayout, ATextIsSurelyWiderOnlyWhenItsUnwrappedWidthIs)
{
    // Told from the start alone, the answer may be "not surely" for a wide text, but never
    // "surely" for a text that fits.
    const QString longLine = QStringLiteral("a sentence that goes on and on ").repeated(30);
    const struct {
        const char* name;
        QString text;
        std::optional<int> lines;
        double width;
        bool wider;
    } cases[] = {
        {"short", QStringLiteral("Short"), {}, 200, false},
        {"long, narrow", longLine, {}, 200, true},
        {"long, wide enough", longLine, {}, 1e5, false},
        {"short first line, one line shown", QStringLiteral("Short\n") + longLine, 1, 200, false},
        {"short first line, all shown", QStringLiteral("Short\n") + longLine, {}, 200, true},
        // No room at all: a stack asking how small a text gets need not shape it to know.
        {"short, no room", QStringLiteral("Short"), {}, 0, true},
        {"long, no room", longLine, {}, 0, true},
        {"nothing that draws, no room", QStringLiteral("\u200B\u200B"), {}, 0, false},
    };
    for (const auto& c : cases) {
        Environment e = env(14);
        e.lineLimit = c.lines;
        const StyledText text(c.text);
        EXPECT_EQ(TextLayout::surelyWiderThan(text, e, c.width), c.wider) << c.name;
        if (!c.wider)
            continue;
        EXPECT_GT(TextLayout::make(text, e, std::nullopt, std::nullopt)->size().width(), c.width) << c.name;
        // Laid out in the width, it is the same as before: wrapped, cut where it was (with no
        // room, the ellipsis alone).
        const auto l = TextLayout::make(text, e, c.width, std::nullopt);
        if (c.width > 0)
            EXPECT_LE(l->size().width(), c.width) << c.name;
        else
            EXPECT_EQ(l->shownText(), QStringLiteral("\u2026")) << c.name;
    }
}

namespace {

// How two images of one size differ: the largest difference of any channel, how many pixels
// differ, and the mean of every pixel's largest channel difference.
struct Difference {
    int most = 0;
    int pixels = 0;
    double mean = 0;
};

Difference difference(const QImage& a, const QImage& b)
{
    int most = 0, pixels = 0;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                                    std::abs(qBlue(pa[x]) - qBlue(pb[x])), std::abs(qAlpha(pa[x]) - qAlpha(pb[x]))});
            most = std::max(most, d);
            pixels += d > 0;
            sum += d;
        }
    }
    return {most, pixels, sum / (double(a.width()) * a.height())};
}

// A layout drawn at 2x at `at` over an opaque ground, in a blend and at an opacity.
QImage drawnAt2x(const TextLayout& layout, QSize size, const QColor& ground, QPointF at, QPainter::CompositionMode mode,
                 double opacity)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.scale(2, 2);
    p.setCompositionMode(mode);
    p.setOpacity(opacity);
    layout.draw(p, at, QRectF(at, layout.size()), ColorScheme::Dark);
    return image;
}

} // namespace

// Text under an opacity is drawn in its colours faded rather than through the painter's
// opacity: over an opaque ground it must look as the painter's opacity made it look (drawn here
// in a blend that keeps the opacity's own way and, over an opaque ground, paints the same),
// every line where it belongs and every run in its own colour.
TEST(TextFade, LooksAsThePaintersOpacityDrew)
{
    const QColor ground(40, 30, 24);
    struct Case {
        const char* name;
        StyledText text;
        QColor ink;
        std::optional<double> width;
        HAlign align;
        double opacity;
    };
    const StyledText runs(std::vector<TextRun>{
        TextRun{.text = QStringLiteral("Hey Maya! "), .font = Font::system(15, FontWeight::Bold), .color = Paint(Color::rgb(69, 240, 188))},
        TextRun{.text = QStringLiteral("Could you send me the deck by Friday? Thanks so much."), .font = Font::system(15)}});
    const Case cases[] = {
        {"one line, ivory", StyledText(QStringLiteral("Send me the deck by Friday.")), QColor(240, 232, 220), std::nullopt, HAlign::Leading, 0.3},
        {"translucent ink", StyledText(QStringLiteral("Undo puts the original back.")), QColor(255, 255, 255, 153), std::nullopt, HAlign::Leading, 0.82},
        {"centred lines of two runs in two colours", runs, QColor(240, 232, 220), 180.0, HAlign::Center, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Environment e = env(15);
        e.foreground = Color(c.ink);
        e.multilineAlignment = c.align;
        const auto layout = TextLayout::make(c.text, e, c.width, std::nullopt);
        const auto draw = [&](QPainter::CompositionMode mode, double opacity) {
            return drawnAt2x(*layout, QSize(440, 160), ground, QPointF(6, 6), mode, opacity);
        };
        const QImage faded = draw(QPainter::CompositionMode_SourceOver, c.opacity);
        const QImage expected = draw(QPainter::CompositionMode_SourceAtop, c.opacity);
        const Difference d = difference(faded, expected);
        // The two ways rasterise glyph edges a little differently (up to a few tens of levels on
        // edge pixels, not to be told apart by eye); a glyph astray or a wrong colour is far more.
        EXPECT_LE(d.most, 48);
        EXPECT_LT(d.mean, 1.0);
        // The text is there at all, and fainter than whole.
        const QImage whole = draw(QPainter::CompositionMode_SourceOver, 1);
        EXPECT_GT(difference(whole, expected).pixels, 100);
        EXPECT_GT(difference(whole, faded).most, 20);
    }
}

// Glyphs past the raster engine's glyph cache are drawn from kept images: at any fraction of a
// pixel, faded or not, in whatever colour comes next, they must look as the engine's own fill of
// their outlines (drawn here in a blend that takes the engine's way and, over an opaque ground,
// paints the same).
TEST(TextLargeGlyphs, LookAsTheEnginesFillAtAnyOffsetOpacityAndColour)
{
    const QColor ground(24, 28, 30);
    struct Case {
        const char* name;
        QPointF at;
        double opacity;
        QColor ink;
    };
    const Case cases[] = {
        {"whole points, ivory", {6, 6}, 1, QColor(240, 236, 228)},
        {"a fraction of a pixel, mint", {6.3, 7.71}, 1, QColor(69, 240, 188)},
        {"rising and faded, the ivory again", {5.55, 9.12}, 0.45, QColor(240, 236, 228)},
        {"translucent ink", {6.9, 6.05}, 0.8, QColor(255, 255, 255, 140)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Environment e = env(44, FontWeight::Black);
        e.foreground = Color(c.ink);
        const auto layout = TextLayout::make(StyledText(QStringLiteral("The Diplomat 115")), e, std::nullopt, std::nullopt);
        const auto draw = [&](QPainter::CompositionMode mode) {
            return drawnAt2x(*layout, QSize(900, 140), ground, c.at, mode, c.opacity);
        };
        const QImage kept = draw(QPainter::CompositionMode_SourceOver);
        const QImage engine = draw(QPainter::CompositionMode_SourceAtop);
        const Difference d = difference(kept, engine);
        // Edges placed to an eighth of a pixel differ by a few tens of levels at most; a glyph
        // astray, missing or in the last colour drawn is far more.
        EXPECT_LE(d.most, 48);
        EXPECT_LT(d.mean, 0.5);
        QImage bare(kept.size(), kept.format());
        bare.fill(ground);
        EXPECT_GT(difference(bare, kept).pixels, 5000);
    }
}

// The glyph runs a faded text draws are kept with its layout after its first draw: drawn again
// in another width (its centred lines move) and at another opacity, it gives the pixels a
// layout drawn that way first gives.
TEST(TextFade, KeptRunsDrawAsFreshOnes)
{
    const StyledText runs(std::vector<TextRun>{
        TextRun{.text = QStringLiteral("Hey Maya! "), .font = Font::system(15, FontWeight::Bold), .color = Paint(Color::rgb(69, 240, 188))},
        TextRun{.text = QStringLiteral("Could you send me the deck by Friday? Thanks so much."), .font = Font::system(15)}});
    Environment e = env(15);
    e.foreground = Color(QColor(240, 232, 220));
    e.multilineAlignment = HAlign::Center;
    const auto draw = [](const TextLayout& layout, double width, double opacity) {
        QImage image(QSize(440, 160), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(40, 30, 24));
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        p.scale(2, 2);
        p.setOpacity(opacity);
        const QPointF at(6, 6);
        layout.draw(p, at, QRectF(at, QSizeF(width, layout.size().height())), ColorScheme::Dark);
        return image;
    };
    TextLayout::forgetCached();
    const auto layout = TextLayout::make(runs, e, 180.0, std::nullopt);
    ASSERT_GE(layout->lineCount(), 2);
    const QImage first = draw(*layout, 180, 0.3);
    const QImage again = draw(*layout, 200, 0.6);
    TextLayout::forgetCached();
    const auto fresh = TextLayout::make(runs, e, 180.0, std::nullopt);
    ASSERT_NE(fresh.get(), layout.get());
    EXPECT_TRUE(again == draw(*fresh, 200, 0.6));
    EXPECT_TRUE(first == draw(*fresh, 180, 0.3));
    EXPECT_FALSE(first == again);
}
