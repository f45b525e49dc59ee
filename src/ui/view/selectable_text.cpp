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

// The text as it shows in a width, and where its characters lie.
struct Shown {
    QString text;
    bool cut = false;
    std::shared_ptr<QTextLayout> line;

    Shown(const QString& full, const Environment& env, double width)
    {
        const auto layout = TextLayout::make(StyledText(full), env, width, std::nullopt);
        text = layout->shownText();
        cut = layout->isTruncated();
        line = std::make_shared<QTextLayout>(text, runFont({}, env.font, 1));
        line->beginLayout();
        QTextLine l = line->createLine();
        l.setLineWidth(1e6);
        line->endLayout();
    }
    int indexAt(double x) const { return line->lineAt(0).xToCursor(x); }
    double xOf(int index) const { return line->lineAt(0).cursorToX(index); }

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
    return Lazy([text](const LayoutContext& ctx) {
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
        const auto shown = [rt, frameKey, text, env] { return Shown(text, env, rt->state<QRectF>(frameKey, {}).width()); };
        View view = Text(text);
        if (!selection.isEmpty())
            view = view.background(Canvas([selection, text, env](GraphicsContext& g, QSizeF size) {
                const Shown s(text, env, size.width());
                const double left = s.xOf(std::min(selection.from(), int(s.text.size())));
                const double right = s.xOf(std::min(selection.to(), int(s.text.size())));
                g.fill(QPainterPath([&] {
                           QPainterPath p;
                           p.addRect(QRectF(left, 0, right - left, size.height()));
                           return p;
                       }()),
                       highlight(env.colorScheme));
            }));
        return view.readFrame([rt, frameKey](const QRectF& frame) { rt->state<QRectF>(frameKey, {}) = frame; })
            .contentShape(Shape::rect())
            .onDrag(
                [rt, frameKey, shown, set](const DragValue& d) {
                    const QRectF frame = rt->state<QRectF>(frameKey, {});
                    const Shown s = shown();
                    set({s.indexAt(d.start.x() - frame.left()), s.indexAt(d.location.x() - frame.left())});
                },
                [](const DragValue&) {})
            .onTapGesture([set, shown] { set({0, int(shown().text.size())}); }, 2)
            .keyboardShortcut({Qt::Key_A, Qt::ControlModifier}, [set, shown] { set({0, int(shown().text.size())}); })
            .keyboardShortcut({Qt::Key_C, Qt::ControlModifier}, [rt, key, shown, text] {
                const QString copied = shown().copied(text, rt->state<Selection>(key, {}));
                if (!copied.isEmpty())
                    QGuiApplication::clipboard()->setText(copied);
            });
    });
}

} // namespace tovik::ui
