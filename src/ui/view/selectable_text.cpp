#include "ui/view/selectable_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextLayout>
#include <algorithm>

#include "ui/draw/canvas.h"
#include "ui/draw/shape.h"
#include "ui/text/text_layout.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/runtime.h"

namespace tovik::ui {

namespace {

// Character offsets into the text as shown (an ellipsis counts as one).
struct Selection {
    int anchor = 0;
    int caret = 0;
    int from() const { return std::min(anchor, caret); }
    int to() const { return std::max(anchor, caret); }
    bool isEmpty() const { return anchor == caret; }
    bool operator==(const Selection&) const = default;
};

// The text as it shows in its frame, laid out as Text lays it out, and where its characters lie.
struct Shown {
    QString text;
    bool cut = false;
    std::shared_ptr<const TextLayout> layout;

    Shown(const StyledText& full, const Environment& env, QSizeF size)
    {
        // The text unwrapped where it fits, as Text shows it; wrapped in the frame's width otherwise.
        layout = TextLayout::make(full, env, std::nullopt, std::nullopt);
        if (layout->size().width() > size.width() + 1e-6)
            layout = TextLayout::make(full, env, size.width(), size.height());
        text = layout->shownText();
        cut = layout->isTruncated();
    }
    int indexAt(QPointF local) const { return layout->indexAt(local); }

    // What a selection copies: the characters it covers, to the text's end from the ellipsis on.
    QString copied(const QString& full, const Selection& s) const
    {
        if (s.isEmpty())
            return {};
        if (cut && s.to() >= text.size() - 1)
            return full.mid(s.from() == 0 ? 0 : std::min(s.from(), int(full.size())));
        return full.mid(s.from(), s.to() - s.from());
    }
};

Color highlight(ColorScheme scheme)
{
    return scheme == ColorScheme::Dark ? Color::rgb(62, 110, 190).opacity(0.55) : Color::rgb(120, 170, 240).opacity(0.5);
}

} // namespace

View SelectableText(const QString& text)
{
    return SelectableText(StyledText(text));
}

View SelectableText(const StyledText& styled)
{
    return Lazy([styled, text = styled.plain()](const LayoutContext& ctx) {
        Runtime* rt = &ctx.runtime();
        const Environment env = ctx.env();
        const QString key = ctx.identity() + QStringLiteral("#selection");
        const QString frameKey = ctx.identity() + QStringLiteral("#frame");
        const Selection selection = rt->state<Selection>(key, {});
        rt->state<QRectF>(frameKey, {});
        const auto set = [rt, key](Selection s) {
            Selection& slot = rt->state<Selection>(key, {});
            if (slot == s)
                return;
            slot = s;
            rt->invalidate();
        };
        const auto shown = [rt, frameKey, styled, env] { return Shown(styled, env, rt->state<QRectF>(frameKey, {}).size()); };
        View view = Text(styled);
        if (!selection.isEmpty())
            view = view.background(Canvas([selection, styled, env](GraphicsContext& g, QSizeF size) {
                const Shown s(styled, env, size);
                QPainterPath p;
                for (const QRectF& r : s.layout->rangeRects(selection.from(), std::min(selection.to(), int(s.text.size()))))
                    p.addRect(r);
                g.fill(p, highlight(env.colorScheme));
            }));
        // The keys belong to the text that holds a selection: of several on a page, the one
        // the user is selecting in copies (inside the drag's view, which keeps its place).
        if (!selection.isEmpty())
            view = view.keyboardShortcut({Qt::Key_A, Qt::ControlModifier}, [set, shown] { set({0, int(shown().text.size())}); })
                       .keyboardShortcut({Qt::Key_C, Qt::ControlModifier}, [rt, key, shown, text] {
                           const QString copied = shown().copied(text, rt->state<Selection>(key, {}));
                           if (!copied.isEmpty())
                               QGuiApplication::clipboard()->setText(copied);
                       });
        return view.readFrame([rt, frameKey](const QRectF& frame) { rt->state<QRectF>(frameKey, {}) = frame; })
            .contentShape(Shape::rect())
            .onDrag(
                [rt, frameKey, shown, set](const DragValue& d) {
                    const QRectF frame = rt->state<QRectF>(frameKey, {});
                    const Shown s = shown();
                    set({s.indexAt(d.start - frame.topLeft()), s.indexAt(d.location - frame.topLeft())});
                },
                [](const DragValue&) {})
            .onTapGesture([set, shown] { set({0, int(shown().text.size())}); }, 2);
    });
}

} // namespace tovik::ui
