#include "app/history_page/history_search_field.h"

#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/svg_icon.h"
#include "app/history_page/history_model.h"
#include "app/history_page/model_scope.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/interact/field_focus.h"
#include "ui/view/lazy.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

View searchField(const Binding<QString>& text)
{
    return WithFieldFocus([text](const FieldFocus& focus, const LayoutContext& ctx) {
        const Binding<bool> focused = focus.binding;
        const View clear = text().isEmpty()
                               ? EmptyView()
                               : Button([text] { text.set(QString()); },
                                        CalmIcon(SVGIcon::close(), 14, 1.8)
                                            .foregroundStyle(Calm::text3())
                                            .frame(20, 20)
                                            .background(ColorView(Color::clear())) // its own element, to click and name
                                            .contentShape(Shape::rect()))
                                     .accessibilityLabel(QStringLiteral("Clear search"));
        const Shape shape = Shape::roundedRect(8);
        const View field = HStack(VAlign::Center, 8,
                      {
                          CalmIcon(SVGIcon::search(), 16, 1.6).foregroundStyle(Calm::text3()),
                          CalmFieldInput(ctx.env(), QStringLiteral("Search"), text, focused)
                              .font(Fonts::calmBody())
                              .accessibilityLabel(QStringLiteral("Search your dictations")),
                          clear,
                      })
            .padding(Edge::Horizontal, 12)
            .frame(240, 32)
            .background(shape.fill(Calm::searchFill()))
            .overlay(shape.strokeBorder(Calm::mint(), 1.5).opacity(focus.isFocused ? 1 : 0))
            // Ctrl+F from anywhere in the window puts the caret here.
            .keyboardShortcut({Qt::Key_F, Qt::ControlModifier}, [focused] { focused.set(true); });
        // Escape leaves the field only while the caret is in it; elsewhere it is the window's.
        if (!focus.isFocused)
            return field;
        return field.onExitCommand([text, focused] {
            text.set(QString());
            focused.set(false);
        });
    });
}

} // namespace

View HistorySearchField(HistoryModel& model)
{
    const Binding<QString> text{[&model] { return model.search(); },
                                [&model](const QString& value) { model.setSearch(value, true); }};
    // Typing redraws the field alone (its clear button comes and goes with the text).
    return ModelScope(model, &HistoryModel::searched, [text] { return searchField(text); });
}

} // namespace tovik
