#include "ui/text/text_layout.h"
#include "ui/text/large_glyphs.h"
#include "ui/text/layout_bytes.h"

#include "ui/render/fill_thread.h"
#include "ui/render/fast_paths.h"
#include "ui/render/per_thread.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <unordered_map>

Q_GUI_EXPORT int qt_defaultDpiY();

namespace tovik::ui {

namespace {

// Qt's own hashes, which a file-local qHash batched into the same unit would hide.
using ::qHash;

constexpr double kUnlimited = 1e6;
const QString kEllipsis = QStringLiteral("\u2026");

struct Source {
    QString text;
    std::vector<TextLayout::Span> spans;
};

Source buildSource(const StyledText& styled, const Font& base, double scale)
{
    Source s;
    for (const TextRun& r : styled.runs()) {
        if (r.text.isEmpty())
            continue;
        s.spans.push_back({int(s.text.size()), int(r.text.size()), r, runFont(r, base, scale),
                           r.font.value_or(base).hasMonospacedDigits()});
        // The characters are the source's: a span holds only the style, so that the same
        // characters in the same style (the ellipsis of any text cut short) are shaped once.
        s.spans.back().run.text.clear();
        s.text += r.text;
    }
    return s;
}

// Keeps [from, from+len) of a source, placed at the end of out.
void appendSlice(Source& out, const Source& in, int from, int len)
{
    const int to = from + len;
    for (const auto& sp : in.spans) {
        const int a = std::max(sp.start, from), b = std::min(sp.start + sp.length, to);
        if (b <= a)
            continue;
        auto piece = sp;
        piece.start = int(out.text.size()) + (a - from);
        piece.length = b - a;
        out.spans.push_back(piece);
    }
    out.text += in.text.mid(from, len);
}

void appendEllipsis(Source& out, const Source& in, int styleAt)
{
    TextLayout::Span sp;
    for (const auto& s : in.spans)
        if (styleAt >= s.start && styleAt < s.start + s.length)
            sp = s;
    if (in.spans.empty())
        return;
    if (sp.length == 0)
        sp = in.spans.back();
    sp.start = int(out.text.size());
    sp.length = int(kEllipsis.size());
    out.spans.push_back(sp);
    out.text += kEllipsis;
}

QList<QTextLayout::FormatRange> formats(const Source& s, const Environment& env, double scale,
                                        std::optional<double> width)
{
    const double tracking = env.tracking;
    // Gradients are laid over the text's box, roughly known before layout.
    const QRectF box(0, 0, width.value_or(100), 20);
    QList<QTextLayout::FormatRange> out;
    for (const auto& sp : s.spans) {
        QTextCharFormat f;
        f.setFont(sp.font);
        f.setForeground(sp.run.color.value_or(env.foreground).brush(box, env.colorScheme));
        const double spacing = sp.run.tracking.value_or(tracking) * scale;
        if (spacing != 0) {
            f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            f.setFontLetterSpacing(spacing);
        }
        out.append({sp.start, sp.length, f});
        if (!sp.monoDigits)
            continue;
        // Equal cells for digits: each digit is padded to the widest digit's advance.
        const QFontMetricsF fm(sp.font);
        double widest = 0;
        for (char16_t d = u'0'; d <= u'9'; ++d)
            widest = std::max(widest, fm.horizontalAdvance(QChar(d)));
        for (int i = sp.start; i < sp.start + sp.length; ++i) {
            const QChar c = s.text[i];
            if (!c.isDigit())
                continue;
            QTextCharFormat df = f;
            df.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            df.setFontLetterSpacing(spacing + widest - fm.horizontalAdvance(c));
            out.append({i, 1, df});
        }
    }
    return out;
}

struct Laid {
    std::shared_ptr<const QTextLayout> layout;
    int lines = 0;
    bool complete = true; // every character is on a shown line
    double width = 0;
    double height = 0;
    int end = 0; // where the shown lines end in the text
    double widthSum = 0; // of the shown lines
};

// A source laid out in a width as far as the line limit goes, with no height limit. A
// height limit only stops at an earlier line and moves none, so the lines it keeps are the
// first of these: a text a stack measures at several heights is shaped once, and so is a
// truncation's candidate that two of them try.
struct Lines {
    struct Line {
        double height;
        double naturalWidth;
        int end;
    };
    std::shared_ptr<QTextLayout> layout;
    std::vector<Line> lines;
};

// Everything a source's lines are made from.
struct LinesKey {
    QString text;
    std::vector<TextLayout::Span> spans;
    Font font; // the environment's, for a source without runs
    Paint foreground;
    ColorScheme scheme;
    double tracking;
    double lineSpacing;
    double scale;
    std::optional<double> width;
    int maxLines;

    bool operator==(const LinesKey& o) const
    {
        const auto sameSpan = [](const TextLayout::Span& a, const TextLayout::Span& b) {
            return a.start == b.start && a.length == b.length && a.monoDigits == b.monoDigits && a.run == b.run &&
                   a.font == b.font;
        };
        return text == o.text && font == o.font && foreground == o.foreground && scheme == o.scheme &&
               tracking == o.tracking && lineSpacing == o.lineSpacing && scale == o.scale && width == o.width &&
               maxLines == o.maxLines &&
               std::equal(spans.begin(), spans.end(), o.spans.begin(), o.spans.end(), sameSpan);
    }
    size_t hash() const
    {
        size_t h = qHash(text);
        auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(qHash(width.value_or(-1)));
        mix(qHash(scale));
        mix(size_t(maxLines));
        return h;
    }
};

// What a source's lines hold: the key's text (whole, where only its start was shaped) and
// spans, the line records, the shaped layout.
size_t linesBytes(const LinesKey& key, const Lines& lines)
{
    return layout_bytes::kEntry + sizeof(Lines) + layout_bytes::text(key.text) +
           key.spans.capacity() * sizeof(TextLayout::Span) + lines.lines.capacity() * sizeof(Lines::Line) +
           layout_bytes::shaped(*lines.layout);
}

// Candidates of a truncation are many and short-lived: fewer are kept than whole layouts,
// about 1024 labels' lines (5.2 KB each).
constexpr size_t kLinesBytes = size_t(5) << 20;

// The point in the uses of every thread's layouts that each use is stamped with: a mark
// starts a new one, so that what none used since can go.
std::atomic<quint64> g_useEpoch{1};

// Made values by their key, up to a budget of the bytes they are estimated to hold, and
// emptied whole when a value would pass it: most entries of a full cache are of frames long
// gone, and the uses' stamps move only at a mark (a page switch), too seldom to tell the
// oldest of those apart. A value larger than the whole budget is still kept, alone: making
// it again on every frame would cost more than the memory it holds.
template <class Key, class Value>
struct KeyedCache {
    struct Entry {
        Key key;
        std::shared_ptr<const Value> value;
        mutable quint64 used;
        size_t bytes;
    };
    std::unordered_map<size_t, std::vector<Entry>> buckets;
    size_t bytes = 0;

    // The value kept for a query, or null: nothing is made.
    template <class Query>
    std::shared_ptr<const Value> kept(const Query& query) const
    {
        if (const auto it = buckets.find(query.hash()); it != buckets.end())
            for (const Entry& e : it->second)
                if (query == e.key) {
                    e.used = g_useEpoch.load(std::memory_order_relaxed);
                    return e.value;
                }
        return nullptr;
    }

    template <class Make, class Cost>
    std::shared_ptr<const Value> get(Key key, size_t budget, Make&& make, Cost&& cost)
    {
        return find(key, budget, [&] { return std::move(key); }, make, cost);
    }

    // Looks a value up by a query that compares with keys and hashes as they do; the key
    // is made from the query only when a value is made (a hit copies nothing). `cost` tells
    // the bytes a made value holds with its key.
    template <class Query, class MakeKey, class Make, class Cost>
    std::shared_ptr<const Value> find(const Query& query, size_t budget, MakeKey&& makeKey, Make&& make, Cost&& cost)
    {
        const size_t hash = query.hash();
        const quint64 now = g_useEpoch.load(std::memory_order_relaxed);
        if (const auto it = buckets.find(hash); it != buckets.end())
            for (const Entry& e : it->second)
                if (query == e.key) {
                    e.used = now;
                    return e.value;
                }
        std::shared_ptr<const Value> made = make();
        Key key = makeKey();
        const size_t madeBytes = cost(key, *made);
        if (bytes + madeBytes > budget) {
            buckets.clear();
            bytes = 0;
        }
        buckets[hash].push_back(Entry{std::move(key), made, now, madeBytes});
        bytes += madeBytes;
        return made;
    }

    void forget()
    {
        decltype(buckets)().swap(buckets); // the bucket table too
        bytes = 0;
    }

    void forgetUnusedSince(quint64 mark)
    {
        bytes = 0;
        for (auto it = buckets.begin(); it != buckets.end();) {
            std::erase_if(it->second, [&](const Entry& e) { return e.used < mark; });
            for (const Entry& e : it->second)
                bytes += e.bytes;
            it = it->second.empty() ? buckets.erase(it) : std::next(it);
        }
        buckets.rehash(0); // the table at the size of what is left
    }
};

using LinesCache = KeyedCache<LinesKey, Lines>;

// The frame thread's caches go with that thread, which ends after the application object,
// so at exit they are emptied while it still runs, before its loop stops.
void forgetFrameThreadsAtExit()
{
    static std::once_flag once;
    // Added after the frame thread's own stop (its first job makes the first cache there),
    // so called before it.
    std::call_once(once, [] { qAddPostRoutine([] { fill_thread::runIfStarted(TextLayout::forgetCached); }); });
}

template <class Cache>
Cache& threadCache()
{
    thread_local Cache& cache = []() -> Cache& {
        const QCoreApplication* app = QCoreApplication::instance();
        if (app && QThread::currentThread() != app->thread())
            forgetFrameThreadsAtExit();
        return perThread<Cache>();
    }();
    return cache;
}

LinesCache& linesCache()
{
    return threadCache<LinesCache>();
}

// About how wide a character of a font is, for how much of a text to lay out: half its
// size (an estimate only; a wrong one costs time, never a different result).
double typicalAdvance(const QFont& font)
{
    const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 4 / 3;
    return std::max(1.0, size / 2);
}

// The whole text, or its start up to a grapheme boundary at or before `length`.
Source head(const Source& s, int length)
{
    if (length >= s.text.size())
        return s;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s.text);
    f.setPosition(length);
    if (!f.isAtBoundary())
        f.toPreviousBoundary();
    Source out;
    appendSlice(out, s, 0, int(std::max<qsizetype>(0, f.position())));
    return out;
}

// Lays a source out in a QTextLayout, `limit` lines at most.
std::shared_ptr<Lines> layLines(const Source& s, const Environment& env, double scale, std::optional<double> width,
                                int limit)
{
    auto out = std::make_shared<Lines>();
    // QTextLayout breaks lines only at the Unicode line separator; a "\n" in a text is one
    // too. Same length, so every index into the text still holds.
    QString text = s.text;
    text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    out->layout = std::make_shared<QTextLayout>(text, s.spans.empty() ? runFont({}, env.font, scale) : s.spans.front().font);
    out->layout->setFormats(formats(s, env, scale, width));
    QTextOption option;
    option.setWrapMode(width ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
    option.setUseDesignMetrics(true);
    out->layout->setTextOption(option);
    out->layout->setCacheEnabled(true);
    const double lineWidth = width && std::isfinite(*width) ? std::max(0.0, *width) : kUnlimited;
    out->layout->beginLayout();
    double y = 0;
    while (int(out->lines.size()) < limit) {
        QTextLine line = out->layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height() + env.lineSpacing;
        out->lines.push_back({line.height(), line.naturalTextWidth(), line.textStart() + line.textLength()});
    }
    out->layout->endLayout();
    return out;
}

std::shared_ptr<const Lines> makeLines(const Source& s, const Environment& env, double scale, std::optional<double> width,
                                       int maxLines)
{
    // A long text wrapped in a few lines shows only its start: that start is laid out, so
    // long enough that two more lines follow the last one kept. A line's break depends only
    // on the text up to the word that did not fit, which then begins the next line; a
    // further whole line puts that word inside the start too.
    constexpr int kSpare = 2;
    if (width && std::isfinite(*width) && *width > 0 && maxLines < 64 && !s.spans.empty()) {
        const double perLine = *width / typicalAdvance(s.spans.front().font);
        for (double length = (maxLines + kSpare) * perLine * 1.5 + 16; length < s.text.size(); length *= 2) {
            const Source start = head(s, int(length));
            std::shared_ptr<Lines> lines = layLines(start, env, scale, width, maxLines + kSpare);
            if (int(lines->lines.size()) < maxLines + kSpare)
                continue;
            lines->lines.resize(size_t(maxLines));
            return lines;
        }
    }
    return layLines(s, env, scale, width, maxLines);
}

std::shared_ptr<const Lines> linesOf(const Source& s, const Environment& env, double scale, std::optional<double> width,
                                     int maxLines)
{
    LinesKey key{s.text, s.spans, env.font, env.foreground, env.colorScheme, env.tracking, env.lineSpacing,
                 scale,  width,   maxLines};
    return linesCache().get(std::move(key), kLinesBytes, [&] { return makeLines(s, env, scale, width, maxLines); },
                            linesBytes);
}

// maxHeight < 0: no limit.
Laid layOut(const Source& s, const Environment& env, double scale, std::optional<double> width, int maxLines,
            double maxHeight)
{
    const std::shared_ptr<const Lines> all = linesOf(s, env, scale, width, maxLines);
    Laid out;
    out.layout = all->layout;
    double y = 0;
    int end = 0;
    for (const Lines::Line& line : all->lines) {
        if (out.lines > 0 && maxHeight >= 0 && y + line.height > maxHeight + 0.5) {
            out.complete = false;
            break;
        }
        y += line.height + env.lineSpacing;
        out.width = std::max(out.width, line.naturalWidth);
        out.widthSum += line.naturalWidth;
        end = line.end;
        ++out.lines;
    }
    out.end = end;
    if (end < s.text.size())
        out.complete = false;
    // Trailing line breaks make empty lines past the end; they still count as shown.
    out.height = out.lines > 0 ? y - env.lineSpacing : 0;
    return out;
}

// Whether the text unwrapped is surely wider than `width`, found from its start: one of
// its first lines already is. A long text proposed a narrower width is then not shaped
// whole unwrapped.
bool surelyWider(const Source& s, const Environment& env, double width, int maxLines)
{
    if (s.spans.empty())
        return false;
    // No room at all (a stack asking how small a text gets): any character that draws is wider.
    if (width <= 0 && std::any_of(s.text.cbegin(), s.text.cend(), [](QChar c) {
            return c.isLetterOrNumber() || c.isPunct() || c.isSymbol();
        }))
        return true;
    const double length = 2 * std::max(0.0, width) / typicalAdvance(s.spans.front().font) + 16;
    if (length >= s.text.size())
        return false; // the whole text costs little more
    // A margin for the kerning lost at the cut.
    return layOut(head(s, int(length)), env, 1, std::nullopt, maxLines, -1).width > width + 1;
}

std::vector<int> graphemeBounds(const QString& text)
{
    std::vector<int> b{0};
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
    while (f.toNextBoundary() >= 0)
        b.push_back(int(f.position()));
    if (b.back() != text.size())
        b.push_back(int(text.size()));
    return b;
}

// A candidate keeping `keep` graphemes, cut by the truncation mode.
Source truncated(const Source& s, const std::vector<int>& bounds, size_t keep, TruncationMode mode)
{
    const size_t total = bounds.size() - 1;
    keep = std::min(keep, total);
    Source out;
    auto trimmedEnd = [&](int end) {
        while (end > 0 && s.text[end - 1].isSpace())
            --end;
        return end;
    };
    if (mode == TruncationMode::Tail) {
        const int end = trimmedEnd(bounds[keep]);
        appendSlice(out, s, 0, end);
        appendEllipsis(out, s, std::max(0, end - 1));
    } else if (mode == TruncationMode::Head) {
        const int start = bounds[total - keep];
        appendEllipsis(out, s, start);
        appendSlice(out, s, start, int(s.text.size()) - start);
    } else {
        const size_t front = (keep + 1) / 2, back = keep / 2;
        const int end = trimmedEnd(bounds[front]);
        appendSlice(out, s, 0, end);
        appendEllipsis(out, s, std::max(0, end - 1));
        const int start = bounds[total - back];
        appendSlice(out, s, start, int(s.text.size()) - start);
    }
    return out;
}

} // namespace

QFont runFont(const TextRun& run, const Font& base, double scale)
{
    Font f = run.font.value_or(base);
    if (run.weight)
        f = f.weight(*run.weight);
    if (run.italic)
        f = f.italic();
    if (scale != 1)
        f = f.withSize(f.size() * scale);
    QFont q = f.qfont();
    if (run.weight && !f.face().isEmpty())
        q.setWeight(fonts::qtWeight(*run.weight));
    return q;
}

namespace {

// Everything of the environment a layout reads, with the text and the proposal.
struct LayoutKey {
    StyledText text;
    Font font;
    Paint foreground;
    ColorScheme scheme;
    std::optional<int> lineLimit;
    TruncationMode truncation;
    HAlign alignment;
    double minimumScaleFactor;
    double lineSpacing;
    double tracking;
    std::optional<double> width;
    std::optional<double> height;
    bool operator==(const LayoutKey&) const = default;
};

// A layout asked for: the same fields as its key, by reference.
struct LayoutQuery {
    const StyledText& text;
    const Environment& env;
    std::optional<double> width;
    std::optional<double> height;

    bool operator==(const LayoutKey& k) const
    {
        return width == k.width && height == k.height && env.lineLimit == k.lineLimit &&
               env.truncation == k.truncation && env.multilineAlignment == k.alignment &&
               env.minimumScaleFactor == k.minimumScaleFactor && env.lineSpacing == k.lineSpacing &&
               env.tracking == k.tracking && env.colorScheme == k.scheme && env.font == k.font &&
               env.foreground == k.foreground && text == k.text;
    }
    LayoutKey key() const
    {
        return {text,        env.font,          env.foreground,        env.colorScheme,
                env.lineLimit, env.truncation,  env.multilineAlignment, env.minimumScaleFactor,
                env.lineSpacing, env.tracking,  width,                 height};
    }
    size_t hash() const
    {
        size_t h = 0;
        for (const TextRun& r : text.runs())
            h = qHash(r.text, h);
        auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(qHash(env.font.size()));
        mix(qHash(env.font.face()));
        mix(size_t(env.font.fontWeight()));
        mix(qHash(width.value_or(-1)));
        mix(qHash(height.value_or(-1)));
        mix(size_t(env.lineLimit.value_or(-1)));
        return h;
    }
};

using LayoutCache = KeyedCache<LayoutKey, TextLayout>;

LayoutCache& layoutCache()
{
    return threadCache<LayoutCache>();
}

} // namespace

std::shared_ptr<const TextLayout> TextLayout::make(const StyledText& styled, const Environment& env,
                                                   std::optional<double> width, std::optional<double> height)
{
    const LayoutQuery query{styled, env, width, height};
    // What a layout holds: its key's runs, whose texts it keeps alive whole (a long text shown
    // in a few lines is shaped only at its start), its spans, and its shaped lines. Those are
    // shared with the lines kept for it and with the layouts of other heights, and counted in
    // each: any of them keeps them alive alone.
    const auto cost = [](const LayoutKey& key, const TextLayout& layout) {
        size_t bytes = layout_bytes::kEntry + sizeof(TextLayout) + layout.m_spans.capacity() * sizeof(Span) +
                       key.text.runs().capacity() * sizeof(TextRun);
        for (const TextRun& run : key.text.runs())
            bytes += layout_bytes::text(run.text) + layout_bytes::text(run.link);
        return layout.m_layout ? bytes + layout_bytes::shaped(*layout.m_layout) : bytes;
    };
    return layoutCache().find(query, kCacheBytes, [&] { return query.key(); },
                              [&] { return build(styled, env, width, height); }, cost);
}

std::shared_ptr<const TextLayout> TextLayout::kept(const StyledText& styled, const Environment& env,
                                                   std::optional<double> width, std::optional<double> height)
{
    return layoutCache().kept(LayoutQuery{styled, env, width, height});
}

bool TextLayout::surelyWiderThan(const StyledText& text, const Environment& env, double width)
{
    return surelyWider(buildSource(text, env.font, 1), env, width, env.lineLimit.value_or(1 << 20));
}

size_t TextLayout::cachedBytes()
{
    return layoutCache().bytes + linesCache().bytes;
}

quint64 TextLayout::mark()
{
    return g_useEpoch.fetch_add(1, std::memory_order_relaxed) + 1;
}

void TextLayout::forgetUnusedSince(quint64 mark)
{
    const auto forget = [mark] {
        layoutCache().forgetUnusedSince(mark);
        linesCache().forgetUnusedSince(mark);
    };
    forget();
    fill_thread::runIfStarted(forget);
}

void TextLayout::forgetCached()
{
    const auto forget = [] {
        layoutCache().forget();
        linesCache().forget();
    };
    forget();
    // The thread frames are painted on keeps its own, for the texts canvases draw.
    fill_thread::runIfStarted(forget);
}

std::shared_ptr<const TextLayout> TextLayout::build(const StyledText& styled, const Environment& env,
                                                    std::optional<double> width, std::optional<double> heightIn)
{
    const double heightLimit = heightIn && std::isfinite(*heightIn) ? *heightIn : -1;
    auto result = std::make_shared<TextLayout>();
    result->m_fadedRuns = std::make_shared<FadedRuns>();
    const int maxLines = env.lineLimit.value_or(1 << 20);
    if (width && !std::isfinite(*width))
        width.reset();

    auto attempt = [&](double scale) {
        Source s = buildSource(styled, env.font, scale);
        Laid laid = layOut(s, env, scale, width, maxLines, heightLimit);
        return std::make_pair(std::move(s), std::move(laid));
    };

    double scale = 1;
    Source source = buildSource(styled, env.font, 1);
    // Narrower than an ellipsis: nothing but the ellipsis can show (a stack probing
    // how small the text can get asks this). Its one character is measured without shaping
    // a text for it, which most layouts with a width paid for nothing.
    if (width && !source.text.isEmpty() && env.minimumScaleFactor >= 1 &&
        *width < QFontMetricsF(source.spans.front().font).horizontalAdvance(kEllipsis.front())) {
        Source dots;
        appendEllipsis(dots, source, 0);
        Laid laid = layOut(dots, env, 1, std::nullopt, maxLines, heightLimit);
        result->m_truncated = true;
        result->m_text = dots.text;
        result->m_spans = std::move(dots.spans);
        result->m_lines = laid.lines;
        result->m_foreground = env.foreground;
        result->m_alignment = env.multilineAlignment;
        const QTextLine first = laid.layout->lineAt(0);
        result->m_firstBaseline = result->m_lastBaseline = first.y() + first.ascent();
        result->m_size = QSizeF(laid.width, laid.height);
        result->m_layout = std::move(laid.layout);
        return result;
    }
    // Most texts fit their proposal as they are: one layout without wrapping answers that,
    // unless the text's start already shows it does not.
    Laid laid;
    std::optional<Laid> natural;
    if (!width || !surelyWider(source, env, *width, maxLines))
        natural = layOut(source, env, 1, std::nullopt, maxLines, heightLimit);
    if (natural && natural->complete && (!width || natural->width <= *width + 1e-6))
        laid = std::move(*natural);
    else
        laid = layOut(source, env, 1, width, maxLines, heightLimit);
    if (!laid.complete && env.minimumScaleFactor < 1) {
        // The largest scale at which the whole text fits, if any.
        double lo = std::clamp(env.minimumScaleFactor, 0.01, 1.0), hi = 1;
        if (attempt(lo).second.complete) {
            for (int i = 0; i < 8; ++i) {
                const double mid = (lo + hi) / 2;
                if (attempt(mid).second.complete)
                    lo = mid;
                else
                    hi = mid;
            }
        }
        scale = lo;
        std::tie(source, laid) = attempt(scale);
    }
    if (!laid.complete) {
        const std::vector<int> bounds = graphemeBounds(source.text);
        const size_t total = bounds.size() - 1;
        auto fits = [&](size_t keep) {
            return layOut(truncated(source, bounds, keep, env.truncation), env, scale, width, maxLines, heightLimit).complete;
        };
        // Guess how many graphemes the room holds from the width of those shown, then
        // search near the guess (the whole range only when the guess is far off).
        const size_t shown = size_t(std::upper_bound(bounds.begin(), bounds.end(), laid.end) - bounds.begin()) - 1;
        const double room = width ? *width * std::max(1, std::min(maxLines, laid.lines)) : 0;
        const double perGrapheme = laid.widthSum > 0 && shown > 0 ? laid.widthSum / double(shown) : 1;
        const size_t guess = std::min(total, size_t(std::max(0.0, room / std::max(perGrapheme, 1e-3))));
        size_t lo = guess > 6 ? guess - 6 : 0, hi = std::min(total, guess + 6);
        if (lo > 0 && !fits(lo)) {
            hi = lo - 1;
            lo = 0;
        } else if (hi < total && fits(hi)) {
            lo = hi;
            hi = total;
        }
        while (lo < hi) {
            const size_t mid = (lo + hi + 1) / 2;
            if (fits(mid))
                lo = mid;
            else
                hi = mid - 1;
        }
        source = truncated(source, bounds, lo, env.truncation);
        laid = layOut(source, env, scale, width, maxLines, heightLimit);
        result->m_truncated = true;
    }

    result->m_scale = scale;
    result->m_text = source.text;
    result->m_spans = std::move(source.spans);
    result->m_lines = laid.lines;
    result->m_foreground = env.foreground;
    result->m_alignment = env.multilineAlignment;
    if (laid.lines > 0) {
        const QTextLine first = laid.layout->lineAt(0);
        const QTextLine last = laid.layout->lineAt(laid.lines - 1);
        result->m_firstBaseline = first.y() + first.ascent();
        result->m_lastBaseline = last.y() + last.ascent();
    } else {
        const QFontMetricsF fm(runFont({}, env.font, scale));
        result->m_firstBaseline = result->m_lastBaseline = fm.ascent();
    }
    if (result->m_text.isEmpty())
        result->m_size = QSizeF(0, 0);
    else
        result->m_size = QSizeF(std::ceil(laid.width * 1000) / 1000, laid.height);
    result->m_layout = std::move(laid.layout);
    return result;
}

double TextLayout::lineOffset(int index, double width) const
{
    const QTextLine line = m_layout->lineAt(index);
    const double free = width - line.naturalTextWidth();
    return m_alignment == HAlign::Leading ? 0.0 : m_alignment == HAlign::Center ? free / 2 : free;
}

void TextLayout::draw(QPainter& painter, const QPointF& origin, const QRectF& bounds, ColorScheme scheme) const
{
    if (!m_layout || m_lines == 0)
        return;
    const double width = bounds.width();
    painter.save();
    painter.translate(origin);
    for (const Span& sp : m_spans) {
        if (!sp.run.background)
            continue;
        for (int i = 0; i < m_lines; ++i) {
            const QTextLine line = m_layout->lineAt(i);
            const int a = std::max(sp.start, line.textStart());
            const int b = std::min(sp.start + sp.length, line.textStart() + line.textLength());
            if (b <= a)
                continue;
            const double dx = lineOffset(i, width);
            const double x0 = line.cursorToX(a), x1 = line.cursorToX(b);
            painter.fillRect(QRectF(dx + x0, line.y(), x1 - x0, line.height()), sp.run.background->resolve(scheme));
        }
    }
    if (!drawFaded(painter, bounds, scheme))
        for (int i = 0; i < m_lines; ++i)
            m_layout->lineAt(i).draw(&painter, QPointF(lineOffset(i, width), 0));
    for (const Span& sp : m_spans) {
        if (!sp.run.strikethrough && sp.run.underline == LineStyle::None)
            continue;
        const QFontMetricsF fm(sp.font);
        for (int i = 0; i < m_lines; ++i) {
            const QTextLine line = m_layout->lineAt(i);
            const int a = std::max(sp.start, line.textStart());
            const int b = std::min(sp.start + sp.length, line.textStart() + line.textLength());
            if (b <= a)
                continue;
            const double dx = lineOffset(i, width);
            const double x0 = dx + line.cursorToX(a), x1 = dx + line.cursorToX(b);
            const double baseline = line.y() + line.ascent();
            const double thickness = std::max(1.0, fm.lineWidth());
            if (sp.run.strikethrough) {
                const double y = baseline - fm.strikeOutPos();
                painter.fillRect(QRectF(x0, y - thickness / 2, x1 - x0, thickness), sp.run.strikethrough->resolve(scheme));
            }
            if (sp.run.underline != LineStyle::None) {
                const QColor c = sp.run.underlineColor ? sp.run.underlineColor->resolve(scheme)
                                                       : sp.run.color.value_or(m_foreground).brush(bounds, scheme).color();
                QPen pen(c, thickness);
                pen.setCapStyle(sp.run.underline == LineStyle::Dotted ? Qt::RoundCap : Qt::FlatCap);
                if (sp.run.underline == LineStyle::Dotted)
                    pen.setDashPattern({0.01, 2.0});
                else if (sp.run.underline == LineStyle::Dashed)
                    pen.setDashPattern({3.0, 2.0});
                painter.setPen(pen);
                const double y = baseline + std::max(fm.underlinePos(), thickness);
                painter.drawLine(QPointF(x0, y), QPointF(x1, y));
            }
        }
    }
    painter.restore();
}

bool TextLayout::inPlainColours(ColorScheme scheme) const
{
    for (const Span& sp : m_spans)
        if (sp.run.color.value_or(m_foreground).brush(QRectF(0, 0, 1, 1), scheme).style() != Qt::SolidPattern)
            return false;
    return true;
}

bool TextLayout::hasLargeGlyphs(const QPainter& painter) const
{
    const double device = painter.worldTransform().m11() * qt_defaultDpiY() / 72.0;
    for (const Span& sp : m_spans)
        if (sp.font.pointSizeF() * device > large_glyphs::kFromPixels)
            return true;
    return false;
}

// Each line's runs of glyphs, span by span: asking the lines for them costs as much as a
// sixth of drawing them, and a text fading in is drawn on every frame.
struct TextLayout::FadedRuns {
    struct Part {
        size_t span = 0;
        QList<QGlyphRun> runs;
    };
    std::once_flag made;
    std::vector<std::vector<Part>> lines;
};

const TextLayout::FadedRuns& TextLayout::fadedRuns() const
{
    // Drawn on the fill thread as well as where it was laid out.
    std::call_once(m_fadedRuns->made, [this] {
        auto& lines = m_fadedRuns->lines;
        lines.resize(size_t(std::max(m_lines, 0)));
        for (int i = 0; i < m_lines; ++i) {
            const QTextLine line = m_layout->lineAt(i);
            for (size_t k = 0; k < m_spans.size(); ++k) {
                const Span& sp = m_spans[k];
                const int a = std::max(sp.start, line.textStart());
                const int b = std::min(sp.start + sp.length, line.textStart() + line.textLength());
                if (b > a)
                    lines[size_t(i)].push_back({k, line.glyphRuns(a, b - a)});
            }
        }
    });
    return *m_fadedRuns;
}

bool TextLayout::drawFaded(QPainter& painter, const QRectF& bounds, ColorScheme scheme) const
{
    // The raster engine draws glyphs under a painter opacity on a slow path (seven times the
    // time of the same glyphs in a colour with that alpha): text in plain colours is drawn at
    // full opacity in its colours faded instead, within a level of what the opacity gives.
    // Glyphs too large for its glyph cache are drawn in their colours too, from kept images.
    const bool on = fastPathOn(FastPath::fadedText);
    const double opacity = painter.opacity();
    if (opacity <= 0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const bool large = hasLargeGlyphs(painter);
    if (!large && (!on || opacity >= 1))
        return false;
    std::vector<QColor> colours;
    colours.reserve(m_spans.size());
    for (const Span& sp : m_spans) {
        const QBrush brush = sp.run.color.value_or(m_foreground).brush(bounds, scheme);
        if (brush.style() != Qt::SolidPattern)
            return false;
        QColor c = brush.color();
        c.setAlphaF(float(c.alphaF() * opacity));
        colours.push_back(c);
    }
    const FadedRuns& runs = fadedRuns();
    painter.save();
    painter.setOpacity(1);
    for (int i = 0; i < m_lines; ++i) {
        const QPointF at(lineOffset(i, bounds.width()), 0);
        for (const FadedRuns::Part& part : runs.lines[size_t(i)]) {
            painter.setPen(colours[part.span]);
            for (const QGlyphRun& run : part.runs) {
                if (large && large_glyphs::wanted(painter, run))
                    large_glyphs::draw(painter, at, run, colours[part.span]);
                else
                    painter.drawGlyphRun(at, run);
            }
        }
    }
    painter.restore();
    return true;
}

QString TextLayout::linkAt(const QPointF& local) const
{
    if (!m_layout)
        return {};
    for (int i = 0; i < m_lines; ++i) {
        const QTextLine line = m_layout->lineAt(i);
        if (local.y() < line.y() || local.y() > line.y() + line.height())
            continue;
        const int pos = line.xToCursor(local.x() - lineOffset(i, m_size.width()), QTextLine::CursorOnCharacter);
        for (const Span& sp : m_spans)
            if (pos >= sp.start && pos < sp.start + sp.length)
                return sp.run.link;
    }
    return {};
}

int TextLayout::indexAt(const QPointF& local) const
{
    if (!m_layout || m_lines == 0)
        return 0;
    int i = 0;
    while (i + 1 < m_lines && local.y() >= m_layout->lineAt(i).y() + m_layout->lineAt(i).height())
        ++i;
    return m_layout->lineAt(i).xToCursor(local.x() - lineOffset(i, m_size.width()));
}

std::vector<QRectF> TextLayout::rangeRects(int from, int to) const
{
    std::vector<QRectF> out;
    if (!m_layout)
        return out;
    for (int i = 0; i < m_lines; ++i) {
        const QTextLine line = m_layout->lineAt(i);
        const int start = std::max(from, line.textStart());
        const int end = std::min(to, line.textStart() + line.textLength());
        if (start >= end)
            continue;
        const double dx = lineOffset(i, m_size.width());
        const double left = line.cursorToX(start) + dx;
        const double right = line.cursorToX(end) + dx;
        out.emplace_back(left, line.y(), right - left, line.height());
    }
    return out;
}

} // namespace tovik::ui
