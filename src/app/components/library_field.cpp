#include "app/components/library_field.h"

#include "app/components/view_life.h"
#include "app/design/calm.h"
#include "core/concurrency/main_timer.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/interact/field_focus.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

namespace tovik::components {

using namespace tovik::ui;
using namespace tovik::design;

View LibraryField::body() const
{
    const LibraryField f = *this;
    return WithFieldFocus([f](const FieldFocus& focus, const LayoutContext& ctx) {
        const Environment& env = ctx.env();
        const Binding<bool> focused = focus.binding;
        const LifeToken life = viewLife(ctx);
        View content;
        if (env.isSnapshot) {
            const QString shown = f.text();
            content = Text(shown.isEmpty() ? f.placeholder : shown)
                          .foregroundStyle(shown.isEmpty() ? Calm::text3() : Calm::text1())
                          .lineLimit(1)
                          .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
        } else {
            TextFieldSpec spec{f.text, f.placeholder};
            spec.focused = focused;
            spec.placeholderColor = Calm::text3();
            // The label shown above the field is its name; the placeholder is only an example.
            spec.accessibilityLabel = f.label.value_or(QString());
            content = TextField(spec).foregroundStyle(Calm::text1()).onSubmit(f.onSubmit ? f.onSubmit : [] {});
        }
        const bool shownFocused = focus.isFocused || (env.isSnapshot && f.qaFocused);
        const Shape shape = Shape::roundedRect(10);
        View box = content.font(Fonts::calmBody())
                       .padding(Edge::Horizontal, 14)
                       .frame(std::nullopt, f.height)
                       .background(shape.fill(Calm::field()))
                       .overlay(shape.strokeBorder(shownFocused ? Calm::mint() : Calm::fieldEdge(), shownFocused ? 1.5 : 1))
                       .animation(Calm::quick(), QVariant(focus.isFocused));
        if (f.autofocus)
            box = box.onAppear([focused, life] {
                MainTimer::after(0.05, [focused, life] {
                    if (!life.expired())
                        focused.set(true);
                });
            });
        return VStack(HAlign::Leading, 6,
                      {
                          f.label ? Text(*f.label).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()) : EmptyView(),
                          box,
                      });
    });
}

} // namespace tovik::components
