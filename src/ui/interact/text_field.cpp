#include <QFontMetricsF>
#include <QPainter>

#include "ui/access/accessibility.h"
#include "ui/interact/controls.h"
#include "ui/interact/handlers.h"
#include "ui/interact/text_field_request.h"
#include "ui/text/text_layout.h"
#include "ui/view/node.h"
#include "ui/render/damage.h"

namespace tovik::ui {

namespace {

class TextFieldNode final : public Node {
public:
    explicit TextFieldNode(TextFieldSpec spec) : m_spec(std::move(spec)) {}

    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext& ctx) const override
    {
        const QFontMetricsF fm(runFont({}, ctx.env().font, 1));
        const double line = fm.height();
        const double h = m_spec.kind == TextFieldKind::MultiLine ? p.height.value_or(line * 3) : line;
        return {p.width.value_or(100), h};
    }

    std::optional<double> firstBaseline(const QSizeF&, const LayoutContext& ctx) const override
    {
        return QFontMetricsF(runFont({}, ctx.env().font, 1)).ascent();
    }

    void place(Placed& self, const LayoutContext& ctx) const override
    {
        Runtime& rt = ctx.runtime();
        if (!rt.liveEditors() || ctx.env().isSnapshot)
            return;
        rt.editorRequests().push_back(TextFieldRequest{self.id, self.frame, m_spec, ctx.env().font,
                                                        ctx.env().foreground, ctx.env().colorScheme,
                                                        ctx.env().get(submitActionKey()), ctx.env().isEnabled,
                                                        ctx.env().get(editorAccessKey())});
    }

    void draw(DrawContext& dc, const Placed& self) const override
    {
        if (dc.runtime().liveEditors() && !self.environment().isSnapshot)
            return; // the host's native editor draws itself
        const QString value = m_spec.text.get ? m_spec.text.get() : QString();
        TextRun run;
        if (value.isEmpty()) {
            run.text = m_spec.placeholder;
            run.color = m_spec.placeholderColor;
        } else {
            run.text = m_spec.kind == TextFieldKind::Secure ? QString(value.size(), QChar(0x2022)) : value;
        }
        Environment env = self.environment();
        if (m_spec.kind != TextFieldKind::MultiLine)
            env.lineLimit = 1;
        const auto layout = TextLayout::make(StyledText(run), env, self.frame.width(), self.frame.height());
        const double y = m_spec.kind == TextFieldKind::MultiLine
                             ? self.frame.top()
                             : self.frame.top() + (self.frame.height() - layout->size().height()) / 2;
        layout->draw(dc.painter(), QPointF(self.frame.left(), y), self.frame, env.colorScheme);
    }

    bool containsPoint(const Placed& self, const QPointF& p) const override { return self.frame.contains(p); }

    // A Tab stop whose native editor takes the focus; read as a text field with its text.
    void handlers(Handlers& h) const override
    {
        h.focusable = true;
        h.editor = true;
    }
    void accessibility(AccessibilityInfo& info) const override
    {
        info.role = AccessibilityRole::TextField;
        info.focusable = true;
        info.label = m_spec.accessibilityLabel.isEmpty() ? m_spec.placeholder : m_spec.accessibilityLabel;
        if (m_spec.kind != TextFieldKind::Secure && m_spec.text.get)
            info.value = m_spec.text.get();
    }

private:
    TextFieldSpec m_spec;
};

// A hosted field is a native editor that draws itself; a field drawn as text is drawn again.
const damage::Register<TextFieldNode> kTextFieldNode{{.same = [](const Placed& a, const Placed& b) {
    return !a.environment().isSnapshot && !b.environment().isSnapshot;
}}};

} // namespace

const EnvironmentKey<EditorAccess>& editorAccessKey()
{
    static const EnvironmentKey<EditorAccess> key;
    return key;
}

View TextField(TextFieldSpec spec)
{
    return View(std::make_shared<TextFieldNode>(std::move(spec)));
}

} // namespace tovik::ui
