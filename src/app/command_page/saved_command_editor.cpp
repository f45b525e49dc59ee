#include "app/command_page/saved_command_editor.h"

#include "app/command_page/command_page_model.h"
#include "app/components/modal_card.h"
#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/typography.h"
#include "core/text/unicode_text.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/interact/field_focus.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

#include <QVariant>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

struct Draft {
    SavedCommand command;
    int edits = 0;
    bool operator==(const Draft&) const = default;
};

View doesBox(Binding<QString> text)
{
    return WithFieldFocus([text](const FieldFocus& focus, const LayoutContext& ctx) {
        const Environment& env = ctx.env();
        const QString value = text();
        View inner;
        if (env.isSnapshot) {
            inner = Text(value.isEmpty() ? SavedCommandEditor::doesPlaceholder() : value)
                        .foregroundStyle(value.isEmpty() ? Calm::text3() : Calm::text1())
                        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
        } else {
            TextFieldSpec spec{text, SavedCommandEditor::doesPlaceholder(), TextFieldKind::MultiLine};
            spec.focused = focus.binding;
            spec.placeholderColor = Calm::text3();
            inner = TextField(spec).foregroundStyle(Calm::text1()).accessibilityLabel(QStringLiteral("What it does"));
        }
        const bool f = focus.isFocused && !env.isSnapshot;
        const Shape shape = Shape::roundedRect(10);
        return inner.font(Fonts::calmBody())
            .lineSpacing(5)
            .padding(EdgeInsets{10, 14, 10, 14})
            .frame({.maxWidth = kInfinity, .alignment = Alignment::topLeading()})
            .frame(std::nullopt, 104)
            .background(shape.fill(Calm::field()))
            .overlay(shape.strokeBorder(f ? Calm::mint() : Calm::fieldEdge(), f ? 1.5 : 1))
            .animation(Calm::quick(), QVariant(f));
    });
}

} // namespace

QString SavedCommandEditor::title(bool isNew)
{
    return isNew ? QStringLiteral("New command") : QStringLiteral("Edit command");
}

QString SavedCommandEditor::message(const QString& keyName)
{
    return QStringLiteral("Name it once. Then hold ") + keyName + QStringLiteral(" and control and say its name.");
}

bool SavedCommandEditor::valid(const SavedCommand& command)
{
    return !unicode::trimmedHorizontal(command.name).isEmpty() && !unicode::trimmedWhiteSpace(command.does).isEmpty();
}

SavedCommand SavedCommandEditor::finished(const SavedCommand& command)
{
    return {command.id, unicode::trimmedWhiteSpace(command.name), unicode::trimmedWhiteSpace(command.does), command.starter};
}

QString SavedCommandEditor::cutName(const QString& text)
{
    return CommandModePageModel::capped(text, CommandModePageModel::nameLimit);
}

QString SavedCommandEditor::cutDoes(const QString& text)
{
    return CommandModePageModel::capped(text, CommandModePageModel::doesLimit);
}

const QString& SavedCommandEditor::doesPlaceholder()
{
    static const QString text = QStringLiteral("Turn it into a short, warm LinkedIn post with one emoji.");
    return text;
}

View SavedCommandEditor::body() const
{
    const SavedCommandEditor editor = *this;
    // The working copy lives as long as the card is on screen; each opening starts afresh.
    // Every edit counts, so that a text typed past a cap is redrawn cut even when the cut
    // leaves the copy as it was.
    return WithState<Draft>(Draft{command, 0}, [editor](Binding<Draft> draft) {
        const Binding<SavedCommand> copy{[draft] { return draft().command; },
                                         [draft](const SavedCommand& c) { draft.set(Draft{c, draft().edits + 1}); }};
        const Binding<QString> name{[copy] { return copy().name; },
                                    [copy](const QString& text) {
                                        SavedCommand c = copy();
                                        c.name = cutName(text);
                                        copy.set(c);
                                    }};
        const Binding<QString> does{[copy] { return copy().does; },
                                    [copy](const QString& text) {
                                        SavedCommand c = copy();
                                        c.does = cutDoes(text);
                                        copy.set(c);
                                    }};
        const View content = VStack(HAlign::Leading, 20,
                                    {
                                        CalmTextField(QStringLiteral("Name"), QStringLiteral("LinkedIn post"), name),
                                        VStack(HAlign::Leading, 6,
                                               {
                                                   Text(QStringLiteral("What it does"))
                                                       .font(Fonts::calmCaption())
                                                       .foregroundStyle(Calm::text3()),
                                                   doesBox(does),
                                               }),
                                    });
        const std::function<void(const SavedCommand&)> onSave = editor.onSave;
        return components::PremiumModal{
            .title = title(editor.isNew),
            .message = message(CommandModePageModel::keyName()),
            .width = width,
            .primary = ModalAction{.title = QStringLiteral("Save"),
                                   .enabled = valid(copy()),
                                   .action = [copy, onSave] {
                                       if (onSave && valid(copy()))
                                           onSave(finished(copy()));
                                   }},
            .secondary = ModalAction{.title = QStringLiteral("Cancel")},
            .showsClose = true,
            .content = content,
        }
            .body();
    });
}

} // namespace tovik
