#include "app/recap/wrapped_viewer.h"

#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "app/design/surface_tokens.h"
#include "app/design/svg_icon.h"
#include "app/design/theme.h"
#include "app/design/typography.h"
#include "core/text/linux_reading.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/time/animation.h"
#include "ui/time/transition.h"

#include <QFileInfo>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

View arrow(bool left, bool enabled, std::function<void()> action)
{
    const std::function<void()> run = enabled ? std::move(action) : std::function<void()>([] {});
    const View face = CalmIcon(left ? SVGIcon::chevronLeft() : SVGIcon::chevronRight(), 15, 2)
                          .foregroundStyle(Theme::ink())
                          .frame(38, 38)
                          .background(Shape::circle().fill(Theme::soft()))
                          .contentShape(Shape::circle());
    return Button(run, face)
        .buttonStyle(PressStyle{})
        .disabled(!enabled)
        .opacity(enabled ? 1 : 0.3)
        .keyboardShortcut({left ? Qt::Key_Left : Qt::Key_Right, {}}, run)
        .accessibilityLabel(left ? QStringLiteral("Previous room") : QStringLiteral("Next room"));
}

View savedNote(WrappedModel& model)
{
    const std::optional<PosterSave>& saved = model.actions().saved();
    if (!saved)
        return EmptyView();
    const Font font = Fonts::calmHintMedium();
    if (!saved->ok())
        return Text(QStringLiteral("Couldn't save the rooms: ") + saved->error)
            .font(font)
            .foregroundStyle(Theme::red())
            .multilineTextAlignment(HAlign::Center)
            .frame(440, std::nullopt)
            .fixedSize(false, true);
    return HStack(VAlign::Center, 8,
                  {
                      Text(QStringLiteral("Saved ") + QString::number(model.actions().savedRooms()) + QStringLiteral(" rooms in “")
                           + QFileInfo(*saved->folder).fileName() + QStringLiteral("”."))
                          .font(font)
                          .foregroundStyle(Theme::muted()),
                      Button([&model] { model.reveal(); },
                             Text(LinuxReading::of(QStringLiteral("Show in Finder"))).font(font).foregroundStyle(Theme::ink())),
                  });
}

} // namespace

View WrappedViewer(WrappedModel& model, std::function<void()> onClose)
{
    if (!model.recap())
        return EmptyView();
    const int index = model.index();
    const int count = model.count();
    std::vector<View> dots;
    for (int i = 0; i < count; ++i)
        dots.push_back(Shape::circle().fill(i == index ? Theme::ink() : Theme::track()).frame(6, 6));
    const bool copied = model.actions().copiedRoom() == index;
    const bool saving = model.actions().saving();
    const View poster = model.poster(index)
                            .body()
                            .scaleEffect(0.8)
                            .frame(432, 540)
                            .clipShape(Shape::roundedRect(10))
                            .shadow(design::SurfaceTokens::posterShadow(), 18, 0, 8)
                            .id(QString::number(index))
                            .transition(Transition::opacity())
                            .accessibilityElement(AccessibilityChildren::Ignore)
                            .accessibilityLabel(model.caption());
    const View share = Button([&model] { model.copy(); },
                              HStack(VAlign::Center, 7,
                                     {
                                         CalmIcon(SVGIcon::upload(), 12, 1.8),
                                         Text(QStringLiteral("Share…")).font(Fonts::calmDetailSemibold()),
                                     })
                                  .foregroundStyle(Theme::paper())
                                  .padding(EdgeInsets{9, 15, 9, 15})
                                  .background(Shape::roundedRect(10).fill(Theme::ink())))
                           .buttonStyle(PressStyle{})
                           .help(QStringLiteral("Copies the room as an image, ready to paste into a message"));
    return VStack(HAlign::Center, 16,
                  {
                      HStack(VAlign::Center, 18,
                             {
                                 arrow(true, index > 0, [&model, index] { model.go(index - 1); }),
                                 ZStack({poster}).animation(Animation::easeInOut(0.22), index),
                                 arrow(false, index < count - 1, [&model, index] { model.go(index + 1); }),
                             }),
                      HStack(VAlign::Center, 7, std::move(dots)).accessibilityHidden(),
                      Text(model.caption())
                          .font(Fonts::calmCaption())
                          .foregroundStyle(Theme::muted())
                          .multilineTextAlignment(HAlign::Center)
                          .frame(440, std::nullopt)
                          .fixedSize(false, true),
                      HStack(VAlign::Center, 10,
                             {
                                 SoftButton(copied ? QStringLiteral("Copied") : QStringLiteral("Copy image"),
                                            copied ? SVGIcon::check() : SVGIcon::copy(), Theme::ink(), [&model] { model.copy(); }),
                                 SoftButton(saving ? QStringLiteral("Saving…") : QStringLiteral("Save all…"), SVGIcon::saveAudio(),
                                            Theme::ink(), [&model] { model.saveAll(); })
                                     .disabled(saving),
                                 share,
                             }),
                      savedNote(model),
                      Button(onClose, Text(QStringLiteral("Done")).font(Fonts::calmFootnoteSemibold()).foregroundStyle(Theme::muted()))
                          .keyboardShortcut({Qt::Key_Escape, {}}, onClose),
                  })
        .padding(28)
        .background(ColorView(Theme::paper()))
        .foregroundStyle(Theme::ink());
}

} // namespace tovik
