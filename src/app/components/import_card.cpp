#include "app/components/import_card.h"

#include <QFileDialog>
#include <QVariant>

#include "app/components/modal_presentation.h"
#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/control_scenario.h"
#include "app/design/svg_icon.h"
#include "app/design/tone.h"
#include "app/design/typography.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/time/transition.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

namespace tovik::components {

using namespace tovik::ui;
using design::CalmIcon;
using design::SVGIcon;
using design::SVGPathShape;
namespace Calm = design::Calm;
namespace Fonts = design::Fonts;

namespace {

const QString chooseText = QStringLiteral("Choose a .csv or .txt file");

ImportCard::Chooser& chooserHook()
{
    static ImportCard::Chooser hook;
    return hook;
}

View stepBars(int step)
{
    std::vector<View> bars;
    for (int i = 0; i < 3; ++i)
        bars.push_back(Shape::capsule().fill(i < step ? Calm::mintBright() : Calm::trackStrong()).frame(48, 4));
    return HStack(VAlign::Center, 8, std::move(bars))
        .accessibilityElement(AccessibilityChildren::Ignore)
        .accessibilityLabel(QStringLiteral("Step %1 of 3").arg(step));
}

// Hands the first dropped file to the owner; no drop target in renders.
View fileDrop(View content, Binding<bool> targeted, std::function<void(const QUrl&)> onFile, bool snapshot)
{
    if (snapshot)
        return content;
    return content.onDropFiles(
        [onFile](const QStringList& paths) {
            if (paths.isEmpty())
                return false;
            if (onFile)
                onFile(QUrl::fromLocalFile(paths.first()));
            return true;
        },
        [targeted](bool on) { targeted.set(on); });
}

View dropZone(const ImportCard& card, Binding<bool> dropping, bool snapshot)
{
    const bool lit = dropping();
    const Shape shape = Shape::roundedRect(16);
    const View message = card.error ? Text(*card.error).font(Fonts::calmBody()).foregroundStyle(Calm::danger())
                                    : Text(card.hint).font(Fonts::calmBody()).foregroundStyle(Calm::text3());
    const View label = VStack(HAlign::Center, 12,
                              {
                                  CalmIcon(SVGIcon::upload(), 32, 1.4).foregroundStyle(Calm::text2()),
                                  Text(chooseText).font(Fonts::calmBodyBold()).foregroundStyle(Calm::text1()),
                                  message.multilineTextAlignment(HAlign::Center).fixedSize(false, true),
                              })
                           .padding(Edge::Vertical, 40)
                           .padding(Edge::Horizontal, 24)
                           .frame({.maxWidth = kInfinity})
                           .background(shape.fill(lit ? Calm::dropZoneLit() : Calm::dropZone()))
                           .overlay(shape.strokeBorder(lit ? Paint(Calm::mint()) : Paint(Calm::dropZoneEdge()),
                                                       StrokeStyle{.lineWidth = 1.5, .cap = Qt::FlatCap, .dash = {6, 4}}))
                           .contentShape(shape);
    const std::function<void(const QUrl&)> onFile = card.onFile;
    const View button = Button(
                            [onFile] {
                                if (const std::optional<QUrl> url = ImportCard::choose(); url && onFile)
                                    onFile(*url);
                            },
                            label)
                            .accessibilityLabel(chooseText);
    return fileDrop(button, dropping, onFile, snapshot);
}

View formatsArea(const QString& formats, Binding<bool> showFormats)
{
    const bool open = showFormats();
    const View link = Button([showFormats = animated(showFormats, Calm::quick())] { showFormats.set(!showFormats()); },
                             Text(StyledText(QStringLiteral("What can I import?")).underline(LineStyle::Solid))
                                 .font(Fonts::calmCaption())
                                 .foregroundStyle(Calm::text2()))
                          .accessibilityLabel(QStringLiteral("What can I import?"));
    std::vector<View> explanation;
    if (open)
        explanation.push_back(Text(formats)
                                  .font(Fonts::calmCaption())
                                  .foregroundStyle(Calm::text3())
                                  .multilineTextAlignment(HAlign::Center)
                                  .lineSpacing(4)
                                  .fixedSize(false, true)
                                  .frame({.maxWidth = 480})
                                  .transition(Transition::opacity())
                                  .id(QStringLiteral("formats")));
    return VStack(HAlign::Center, 12, {link, ZStack(Alignment::center(), std::move(explanation))});
}

} // namespace

std::optional<QString>& LibraryQA::modal()
{
    static std::optional<QString> name;
    return name;
}

void ImportCard::setChooser(Chooser chooser)
{
    chooserHook() = std::move(chooser);
}

std::optional<QUrl> ImportCard::choose()
{
    if (chooserHook())
        return chooserHook()();
    QFileDialog dialog(nullptr, chooseText);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Text files (*.csv *.txt)")});
    dialog.setMimeTypeFilters({QStringLiteral("text/csv"), QStringLiteral("text/plain")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return std::nullopt;
    return dialog.selectedUrls().first();
}

// The import illustration: a page of lines on the side card.
namespace ImportArtPalette {
inline constexpr design::Tone pageEdge{0xFFFFFF, 0.14};
inline constexpr design::Tone pageLines{0xFFFFFF, 0.28};
} // namespace ImportArtPalette

View ImportArt()
{
    const QRectF box(0, 0, 160, 110);
    return ZStack(Alignment::topLeading(),
                  {
                      Shape::roundedRect(10)
                          .fill(Calm::sideCard())
                          .overlay(Shape::roundedRect(10).strokeBorder(ImportArtPalette::pageEdge, 1))
                          .frame(92, 82)
                          .offset(34, 14),
                      SVGPathShape(QStringLiteral("M50 38 H110 M50 52 H98 M50 66 H104 M50 80 H86"), box)
                          .stroke(ImportArtPalette::pageLines, StrokeStyle{.lineWidth = 5, .cap = Qt::RoundCap, .join = Qt::MiterJoin}),
                      Shape::circle()
                          .fill(Calm::teal())
                          .overlay(Shape::circle().strokeBorder(Calm::mintBright(), 1.5))
                          .frame(40, 40)
                          .offset(100, 4),
                      SVGPathShape(QStringLiteral("M120 33 V16 M113 22 L120 15 L127 22"), box)
                          .stroke(Calm::mintBright(), StrokeStyle{.lineWidth = 2, .cap = Qt::RoundCap, .join = Qt::RoundJoin}),
                  })
        .frame(160, 110, Alignment::topLeading())
        .accessibilityHidden();
}

View ImportCard::body() const
{
    const ImportCard card = *this;
    return EnvironmentReader([card](const Environment& env) {
        const DismissModalAction dismiss = env.get(dismissModalKey());
        const bool snapshot = env.isSnapshot;
        const design::ControlScenario& scenario = design::controlScenario(env);
        return WithState<bool>(scenario.importFormatsOpen, [card, dismiss, snapshot, lit = scenario.importDropping](Binding<bool> showFormats) {
            return WithState<bool>(lit, [card, dismiss, snapshot, showFormats](Binding<bool> dropping) {
                std::vector<View> children{stepBars(card.step)};
                if (card.step > 1) {
                    children.push_back(card.review);
                } else {
                    children.push_back(ImportArt());
                    children.push_back(Text(card.title)
                                           .font(Fonts::calmHeading())
                                           .tracking(-0.84)
                                           .foregroundStyle(Calm::text1())
                                           .multilineTextAlignment(HAlign::Center)
                                           .fixedSize(false, true));
                    children.push_back(dropZone(card, dropping, snapshot));
                    children.push_back(formatsArea(card.formats, showFormats));
                }
                const Shape shape = Shape::roundedRect(24);
                return VStack(HAlign::Center, 24, std::move(children))
                    .padding(Edge::Vertical, 40)
                    .padding(Edge::Horizontal, 48)
                    .frame(680, std::nullopt)
                    .background(shape.fill(Calm::raised()))
                    .overlay(shape.strokeBorder(Calm::modalEdge(), 1))
                    .overlay(design::CalmCloseButton(QStringLiteral("Close"), false, 32, [dismiss] { dismiss(); }).padding(16),
                             Alignment::topTrailing())
                    .shadow(Calm::modalShadow(), 40, 0, 30)
                    .accessibilityElement(AccessibilityChildren::Contain)
                    .accessibilityLabel(card.title) // the dialog is read by its title
                    .accessibilityAddTraits(Trait::Modal)
                    .onAppear([] { LibraryQA::modal() = QStringLiteral("import"); })
                    .onDisappear([] {
                        if (LibraryQA::modal() == QStringLiteral("import"))
                            LibraryQA::modal() = std::nullopt;
                    });
            });
        });
    });
}

View ImportReview::body() const
{
    using namespace tovik::design;
    std::vector<View> parts{VStack(HAlign::Center, 8,
                                   {
                                       Text(heading)
                                           .font(Fonts::calmHeading())
                                           .tracking(-0.84)
                                           .foregroundStyle(Calm::text1()),
                                       line,
                                   })};
    if (preview)
        parts.push_back(*preview);
    std::vector<View> buttons{
        CalmButton({.title = QStringLiteral("Choose another"), .style = CalmButtonStyle::Secondary, .action = onAnother})};
    if (preview)
        buttons.push_back(CalmButton({.title = addTitle, .style = CalmButtonStyle::Primary, .action = onAdd}));
    parts.push_back(HStack(VAlign::Center, 12, std::move(buttons)));
    return VStack(HAlign::Center, 24, std::move(parts));
}

} // namespace tovik::components
