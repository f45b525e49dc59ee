#include "app/snippets_page/snippet_editor.h"

#include "app/components/import_card.h"
#include "app/components/library_field.h"
#include "app/components/modal_card.h"
#include "app/design/calm.h"
#include "core/text/snippet_import.h"
#include "core/text/snippets.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

#include <QLocale>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

const QString kSampleLink = QStringLiteral("https://meet.example.com/your-name/30min");

QString trimmedCue(const QString& cue)
{
    return cue.trimmed();
}

View textBox(Binding<QString> text, bool snapshot, Binding<bool> focused)
{
    const QString value = text();
    const Shape shape = Shape::roundedRect(12);
    View inner;
    if (snapshot) {
        inner = Text(value.isEmpty() ? kSampleLink : value)
                    .font(Fonts::calmBody())
                    .lineSpacing(5)
                    .foregroundStyle(value.isEmpty() ? Calm::text3() : Calm::text1())
                    .padding(EdgeInsets{14, 16, 14, 16})
                    .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
    } else {
        const Binding<QString> capped{text.get, [text](const QString& v) { text.set(v.left(SnippetImport::maxText)); }};
        inner = TextField({.text = capped,
                           .placeholder = kSampleLink,
                           .kind = TextFieldKind::MultiLine,
                           .focused = focused,
                           .placeholderColor = Calm::text3(),
                           .maxLength = int(SnippetImport::maxText),
                           .accessibilityLabel = QStringLiteral("What Tovik types")})
                    .font(Fonts::calmBody())
                    .lineSpacing(5)
                    .foregroundStyle(Calm::text1())
                    .padding(EdgeInsets{10, 11, 10, 11})
                    .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
    }
    const bool lit = focused();
    return inner.frame(std::nullopt, 160)
        .background(shape.fill(Calm::field()))
        .overlay(shape.strokeBorder(lit ? Calm::mint() : Calm::fieldEdge(), lit ? 1.5 : 1))
        .accessibilityLabel(QStringLiteral("What Tovik types"));
}

} // namespace

bool snippetCueTaken(const QString& cue, const QList<Snippet>& others)
{
    const QString trimmed = trimmedCue(cue);
    if (trimmed.isEmpty())
        return false;
    const QString key = Snippets::normalize(trimmed);
    for (const Snippet& other : others)
        if (Snippets::normalize(other.trigger) == key)
            return true;
    return false;
}

bool snippetValid(const Snippet& snippet, const QList<Snippet>& others)
{
    return !Snippets::normalize(trimmedCue(snippet.trigger)).isEmpty() && !snippet.text.trimmed().isEmpty()
        && !snippetCueTaken(snippet.trigger, others);
}

Snippet snippetToSave(const Snippet& snippet)
{
    Snippet out = snippet;
    out.trigger = trimmedCue(snippet.trigger);
    return out;
}

View SnippetEditor::body() const
{
    const Binding<Snippet> s = snippet;
    const Snippet current = s();
    const bool duplicate = snippetCueTaken(current.trigger, others);
    const bool valid = snippetValid(current, others);
    const auto save = onSave;
    const Binding<QString> cue{[s] { return s().trigger; }, [s](const QString& v) {
                                   Snippet next = s();
                                   next.trigger = v;
                                   s.set(next);
                               }};
    const Binding<QString> text{[s] { return s().text; }, [s](const QString& v) {
                                    Snippet next = s();
                                    next.text = v;
                                    s.set(next);
                                }};
    const bool cueEmptyAtStart = current.trigger.isEmpty();
    return WithState<bool>(false, [=, isNew = isNew](Binding<bool> bodyFocused) {
        return Lazy([=](const LayoutContext& ctx) {
            const bool snapshot = ctx.env().isSnapshot;
            std::vector<View> cueGroup{components::LibraryField{.label = QStringLiteral("What you'll say"),
                                                                .placeholder = QStringLiteral("my calendar link"),
                                                                .text = cue,
                                                                .height = 48,
                                                                .autofocus = cueEmptyAtStart,
                                                                .qaFocused = true}
                                           .body()};
            if (duplicate)
                cueGroup.push_back(Text(QStringLiteral("You already have a snippet with this cue."))
                                       .font(Fonts::calmCaption())
                                       .foregroundStyle(Calm::danger()));
            const View textGroup = VStack(HAlign::Leading, 6,
                                          {
                                              Text(QStringLiteral("What Tovik types"))
                                                  .font(Fonts::calmCaption())
                                                  .foregroundStyle(Calm::text3()),
                                              textBox(text, snapshot, bodyFocused),
                                              HStack(VAlign::Center, 0,
                                                     {
                                                         Spacer(),
                                                         Text(QLocale().toString(qsizetype(current.text.size()))
                                                              + QStringLiteral(" / ")
                                                              + QLocale().toString(qsizetype(SnippetImport::maxText)))
                                                             .font(Fonts::calmCaption())
                                                             .foregroundStyle(Calm::text3()),
                                                     }),
                                          });
            return components::PremiumModal{
                .title = isNew ? QStringLiteral("Add a snippet") : QStringLiteral("Edit snippet"),
                .width = 640,
                .primary = ModalAction{.title = isNew ? QStringLiteral("Add snippet") : QStringLiteral("Save"),
                                       .enabled = valid,
                                       .action = [s, save, valid] {
                                           if (valid && save)
                                               save(snippetToSave(s()));
                                       }},
                .secondary = ModalAction{.title = QStringLiteral("Cancel")},
                .content = VStack(HAlign::Leading, 20,
                                  {VStack(HAlign::Leading, 6, std::move(cueGroup)), textGroup}),
            }
                .body()
                .onAppear([bodyFocused, snapshot, cueEmptyAtStart] {
                    components::LibraryQA::modal() = QStringLiteral("snippet");
                    if (!snapshot && !cueEmptyAtStart)
                        bodyFocused.set(true);
                })
                .onDisappear([] { components::LibraryQA::modal().reset(); });
        });
    });
}

} // namespace tovik
