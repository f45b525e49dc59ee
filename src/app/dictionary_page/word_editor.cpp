#include "app/dictionary_page/word_editor.h"

#include "app/components/import_card.h"
#include "app/components/library_field.h"
#include "app/components/modal_card.h"
#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/svg_icon.h"
#include "core/text/fix_rules.h"
#include "core/text/unicode_text.h"
#include "ui/interact/hover_surface.h"
#include "ui/interact/shown_state.h"
#include "ui/text/text_view.h"
#include "ui/view/environment.h"
#include "ui/view/popup.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;
using components::LibraryField;

namespace {

// The example pair of the tip, also the fix fields' placeholders.
const QString kHeardExample = QStringLiteral("rally");
const QString kWriteExample = QStringLiteral("Ralio");
const QString kFixTitle = QStringLiteral("Fix a word Tovik mishears");
// The info icon's label: a render opens the tip by it.
const QString kAboutFix = QStringLiteral("About this");

QString tipText()
{
    return QStringLiteral("When Tovik hears one thing and you meant another, it writes yours every time. Like \u201C")
        + kHeardExample + QStringLiteral("\u201D to ") + kWriteExample + u'.';
}

View tipCard()
{
    return Text(tipText())
        .font(Fonts::calmCaption())
        .foregroundStyle(Calm::text1())
        .lineSpacing(6)
        .fixedSize(false, true)
        .frame({.minWidth = 300, .maxWidth = 300, .alignment = Alignment::leading()})
        .padding(EdgeInsets{8, 12, 8, 12})
        .background(Shape::roundedRect(8).fill(Calm::ink()))
        .overlay(Shape::roundedRect(8).strokeBorder(Calm::modalEdge(), 1));
}

// The title and its info icon: the tip opens under them while the pointer or the keyboard's
// focus is on the icon (or in a render that asks for it), in the host's panel, so the card keeps its size.
struct FixTitleFace {
    bool forced = false;

    View body(const ButtonConfiguration& title) const
    {
        Popup tip = Popup::tooltip(forced || title.isHovered, tipCard());
        tip.placement = {.edge = PopupEdge::Below, .along = PopupAlign::Leading, .gap = 5};
        tip.delay = 0;
        return title.label.modifier(tip);
    }
};

} // namespace

std::optional<QString> wordProblem(const WordDraft& draft, const QList<DictionaryBook::Entry>& entries)
{
    const QString word = draft.word.trimmed();
    if (word.isEmpty())
        return QString();
    if (draft.fix) {
        const QString heard = FixRules::tidy(draft.heard);
        if (heard.isEmpty())
            return QString();
        if (heard == word)
            return QStringLiteral("That's the same word.");
    }
    const QString key = unicode::lower(word);
    const std::optional<QString> own =
        draft.original ? std::optional<QString>(unicode::lower(draft.original->word)) : std::nullopt;
    bool conflict = false;
    for (const DictionaryBook::Entry& entry : entries) {
        const QString other = unicode::lower(entry.word);
        if (other == key && (!own || other != *own)) {
            conflict = true;
            break;
        }
    }
    if (!conflict)
        return std::nullopt;
    // A new fix for a stored word is fine: the page hangs the fix on that word.
    if (draft.fix && !draft.original)
        return std::nullopt;
    return QStringLiteral("Already in your Dictionary.");
}

View WordEditor::body() const
{
    const WordDraft current = draft();
    const std::optional<QString> problem = wordProblem(current, entries);
    const Binding<WordDraft> d = draft;
    const auto onSaveFn = onSave;
    const bool canSave = !problem.has_value();
    const Binding<QString> word{[d] { return d().word; }, [d](const QString& v) {
                                    WordDraft next = d();
                                    next.word = v;
                                    d.set(next);
                                }};
    const Binding<QString> heard{[d] { return d().heard; }, [d](const QString& v) {
                                     WordDraft next = d();
                                     next.heard = v;
                                     d.set(next);
                                 }};
    const Binding<bool> fix{[d] { return d().fix; }, [d](const bool& v) {
                                WordDraft next = d();
                                next.fix = v;
                                d.set(next);
                                components::LibraryQA::modal() = v ? QStringLiteral("word-fix") : QStringLiteral("word");
                            }};

    return Lazy([=](const LayoutContext& ctx) {
        const bool snapshot = ctx.env().isSnapshot;
        const DismissModalAction dismiss = ctx.env().get(dismissModalKey());
        const auto submit = [d, onSaveFn, dismiss, canSave] {
            if (!canSave)
                return;
            if (onSaveFn)
                onSaveFn(d());
            dismiss();
        };
        // A Tab stop of its own: the keyboard's focus on it opens the tip as the pointer does.
        const View info = CalmIcon(SVGIcon::info(), 15, 1.5)
                              .foregroundStyle(Calm::text3())
                              .background(ColorView(Color::clear())) // its own element, to name (the glyph is hidden)
                              .contentShape(Shape::rect())
                              .accessibilityLabel(kAboutFix)
                              .accessibilityHint(tipText())
                              .focusable(true);
        // The title lets the pointer through: only the icon opens the tip.
        const View title = HStack(VAlign::Center, 8,
                                  {
                                      Text(kFixTitle).font(Fonts::calmBody()).foregroundStyle(Calm::text1()).allowsHitTesting(false),
                                      info,
                                  });
        const View header = HStack(VAlign::Center, 8,
                                   {
                                       HoverSurface(title, FixTitleFace{.forced = shownTooltip(ctx.env(), kAboutFix)}),
                                       Spacer(),
                                       CalmSwitch(fix, kFixTitle),
                                   });

        View fields;
        if (!current.fix) {
            fields = LibraryField{.label = QStringLiteral("Word or name"),
                                  .placeholder = QStringLiteral("Add a word"),
                                  .text = word,
                                  .height = 48,
                                  .autofocus = true,
                                  .onSubmit = submit,
                                  .qaFocused = true}
                         .body()
                         .id(QStringLiteral("word-plain"));
        } else {
            fields = HStack(VAlign::Top, 12,
                            {
                                LibraryField{.label = QStringLiteral("Tovik hears"),
                                             .placeholder = kHeardExample,
                                             .text = heard,
                                             .height = 44,
                                             .autofocus = !snapshot,
                                             .onSubmit = submit}
                                    .body()
                                    .frame({.maxWidth = kInfinity}),
                                CalmIcon(SVGIcon::arrowRight(), 18, 1.8)
                                    .foregroundStyle(Calm::mintBright())
                                    .padding(Edge::Top, 33),
                                LibraryField{.label = QStringLiteral("Write it as"),
                                             .placeholder = kWriteExample,
                                             .text = word,
                                             .height = 44,
                                             .onSubmit = submit}
                                    .body()
                                    .frame({.maxWidth = kInfinity}),
                            })
                         .id(QStringLiteral("word-fix"));
        }
        std::vector<View> content{header, fields};
        if (problem && !problem->isEmpty())
            content.push_back(Text(*problem)
                                  .font(Fonts::calmCaption())
                                  .foregroundStyle(Calm::text3())
                                  .padding(Edge::Top, -8));
        const bool isNew = !current.original.has_value();
        return components::PremiumModal{
            .title = isNew ? QStringLiteral("Add to Dictionary") : QStringLiteral("Edit word"),
            .width = 520,
            .primary = ModalAction{.title = isNew ? QStringLiteral("Add word") : QStringLiteral("Save"),
                                   .enabled = canSave,
                                   .action = [d, onSaveFn, canSave] {
                                       if (canSave && onSaveFn)
                                           onSaveFn(d());
                                   }},
            .secondary = ModalAction{.title = QStringLiteral("Cancel")},
            .content = VStack(HAlign::Leading, 20, std::move(content)),
        }
            .body()
            .onAppear([fixOn = current.fix] {
                components::LibraryQA::modal() = fixOn ? QStringLiteral("word-fix") : QStringLiteral("word");
            })
            .onDisappear([] { components::LibraryQA::modal().reset(); });
    });
}

} // namespace tovik
