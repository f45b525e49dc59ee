#include "ui/draw/shape.h"
#include "app//design/calm.h"
#include "app/settings/settings_pages.h"
#include "ui/interact/controls.h"
#include "ui/interact/field_focus.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

View KeyField(Binding<QString> text)
{
    return WithFieldFocus([text](const FieldFocus& focus, const LayoutContext& ctx) {
        const Environment& env = ctx.env();
        // A render never draws what was typed, dots or not.
        const View content = env.isSnapshot
                                 ? Text(QStringLiteral("Paste key"))
                                       .foregroundStyle(Calm::text3())
                                       .lineLimit(1)
                                       .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                                 : TextField({.text = text,
                                              .placeholder = QStringLiteral("Paste key"),
                                              .kind = TextFieldKind::Secure,
                                              .focused = focus.binding,
                                              .placeholderColor = Calm::text3()})
                                       .foregroundStyle(Calm::text1());
        const bool f = focus.isFocused;
        const Shape shape = Shape::roundedRect(10);
        return content.font(Fonts::calmBody())
            .padding(Edge::Horizontal, 14)
            // It gives way before the buttons beside it do: at the window's narrowest
            // their titles still show whole.
            .frame({.minWidth = 120, .idealWidth = 200, .maxWidth = 200, .minHeight = 40, .maxHeight = 40})
            .background(shape.fill(Calm::field()))
            .overlay(shape.strokeBorder(f ? Calm::mint() : Calm::fieldEdge(), f ? 1.5 : 1))
            .accessibilityLabel(QStringLiteral("API key"));
    });
}

} // namespace tovik
