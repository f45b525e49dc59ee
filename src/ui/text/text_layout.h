#pragma once

#include <QTextLayout>
#include <memory>
#include <optional>
#include <vector>

#include "ui/text/styled_text.h"
#include "ui/view/environment.h"

class QPainter;

namespace tovik::ui {

// Styled text laid out in a width: lines, truncation with an ellipsis at the tail,
// middle or head, shrinking down to the minimum scale factor before truncating,
// tracking, line spacing, monospaced digits, and the decorations of the runs.
// Measured with Qt's text layout in design metrics, so that sizes do not depend on
// the scale it is drawn at.
class TextLayout {
public:
    // Layouts are kept by everything they are made from (the text and its runs, the
    // environment's text settings, the proposal), so that a view rebuilt on every frame
    // (a scrolled list) lays its text out once. Each thread keeps its own.
    static std::shared_ptr<const TextLayout> make(const StyledText& text, const Environment& env,
                                                  std::optional<double> width, std::optional<double> height);
    // The layout make() would return if it is kept on the calling thread already; null otherwise.
    static std::shared_ptr<const TextLayout> kept(const StyledText& text, const Environment& env,
                                                  std::optional<double> width, std::optional<double> height);
    // Whether the text laid out unwrapped is surely wider than `width`, told from its start
    // alone: a long text need not be shaped whole to know it.
    static bool surelyWiderThan(const StyledText& text, const Environment& env, double width);
    // The bytes the calling thread's layouts are estimated to hold at most; beyond that it
    // starts afresh. About 8192 labels of a few words (5.6 KB each with their glyphs): many
    // windows' worth of labels, and far fewer long texts, each the size of dozens of them.
    static constexpr size_t kCacheBytes = size_t(44) << 20;
    // The bytes the calling thread's kept layouts and lines are estimated to hold.
    static size_t cachedBytes();
    // Empties the calling thread's cache (when no window shows, nothing will ask for them).
    static void forgetCached();
    // A point in the uses of every thread's layouts, and the release of those none asked for
    // since one: what a page left a while ago laid out goes, the page shown keeps its own.
    static quint64 mark();
    static void forgetUnusedSince(quint64 mark);

    QSizeF size() const { return m_size; }
    double firstBaseline() const { return m_firstBaseline; }
    double lastBaseline() const { return m_lastBaseline; }
    int lineCount() const { return m_lines; }
    bool isTruncated() const { return m_truncated; }
    double scale() const { return m_scale; }
    const QString& shownText() const { return m_text; }

    // Draws with the top-left corner of the first line at origin; lines are aligned
    // inside the given width.
    void draw(QPainter& painter, const QPointF& origin, const QRectF& bounds, ColorScheme scheme) const;
    // The link under a point given relative to the text's origin.
    QString linkAt(const QPointF& local) const;
    // The offset in shownText() of the caret place nearest to a point relative to the
    // text's origin (above the first line: its line; below the last: the last).
    int indexAt(const QPointF& local) const;
    // The boxes, relative to the origin, over the shown characters from `from` to `to`: one
    // a line.
    std::vector<QRectF> rangeRects(int from, int to) const;
    // Whether every run is drawn in a plain colour (no gradient).
    bool inPlainColours(ColorScheme scheme) const;

    struct Span {
        int start = 0;
        int length = 0;
        TextRun run;
        QFont font;
        bool monoDigits = false;
    };

private:
    // Draws the lines' glyphs in their colours times the painter's opacity, at full opacity;
    // false, drawing nothing, where that would not draw the same (a gradient, a blend).
    bool drawFaded(QPainter& painter, const QRectF& bounds, ColorScheme scheme) const;
    // Whether a run's glyphs reach past the raster engine's glyph cache on this painter.
    bool hasLargeGlyphs(const QPainter& painter) const;
    static std::shared_ptr<const TextLayout> build(const StyledText& text, const Environment& env,
                                                   std::optional<double> width, std::optional<double> height);
    double lineOffset(int index, double width) const;
    struct FadedRuns;
    const FadedRuns& fadedRuns() const;

    // Shared with the layouts of the same lines at other heights.
    std::shared_ptr<const QTextLayout> m_layout;
    HAlign m_alignment = HAlign::Leading;
    std::vector<Span> m_spans;
    QString m_text;
    QSizeF m_size;
    double m_firstBaseline = 0;
    double m_lastBaseline = 0;
    int m_lines = 0;
    bool m_truncated = false;
    double m_scale = 1;
    Paint m_foreground;
    // The glyph runs faded text draws, asked of the lines once and kept with them.
    std::shared_ptr<FadedRuns> m_fadedRuns;
};

// The Qt font a run uses in an environment, at a scale.
QFont runFont(const TextRun& run, const Font& base, double scale);

} // namespace tovik::ui
