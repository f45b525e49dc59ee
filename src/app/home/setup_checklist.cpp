#include "app/home/setup_checklist.h"

#include "app/design/calm.h"
#include "app/design/tone.h"
#include "app/design/calm_controls.h"
#include "app/components/modal_card.h"
#include "app/design/svg_icon.h"
#include "app/main_window/main_model.h"
#include "app/home/setup_heroes.h"
#include "app/practice/teach_steps.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/interact/hover_surface.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

#include <QVariant>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

View checkMark(bool done)
{
    if (done)
        return CalmIcon(SVGIcon::check(), 12, 2.6)
            .foregroundStyle(Calm::onMint())
            .frame(18, 18)
            .background(Shape::circle().fill(Calm::mintBright()));
    return Shape::circle().strokeBorder(Calm::checkRing(), 1.5).frame(18, 18);
}

// A task's row, lit under the pointer (or by a render's override) with its dismiss button.
struct TaskRowFace {
    SetupTask task;
    MainModel* model = nullptr;
    Binding<std::optional<SetupTaskKind>> open;

    View body(const ButtonConfiguration& row) const;
};

View TaskRowFace::body(const ButtonConfiguration& row) const
{
    MainModel& model = *this->model;
    const bool hot = !task.done && row.isHovered;
    const StyledText title = task.done ? StyledText(task.title).strikethrough(Calm::text3()) : StyledText(task.title);
    const View label = HStack(VAlign::Center, 10,
                              {
                                  checkMark(task.done),
                                  Text(title)
                                      .font(Fonts::calmLabel())
                                      .foregroundStyle(task.done ? Calm::text3() : Calm::text1())
                                      .lineLimit(2)
                                      .fixedSize(false, true)
                                      .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
                              })
                           .padding(EdgeInsets{7, 6, 7, 6})
                           .contentShape(Shape::rect());
    const Shape dismissShape = Shape::roundedRect(8);
    static constexpr design::Tone dismissFill{0x404548};
    const View dismiss =
        hot ? Button(
                  [&model, kind = task.kind] {
                      QStringList dismissed = model.setupDismissedTasks();
                      dismissed.append(SetupTasks::rawName(kind));
                      model.setSetupDismissedTasks(dismissed);
                  },
                  CalmIcon(SVGIcon::close(), 14, 1.8)
                      .foregroundStyle(Calm::text3())
                      .padding(Edge::Horizontal, 8)
                      .frame({.maxHeight = kInfinity})
                      .background(dismissShape.fill(dismissFill)))
                  .help(QStringLiteral("Dismiss"))
                  .accessibilityLabel(QStringLiteral("Dismiss ") + task.title)
            : EmptyView();
    return Button([task = task, &model, open = open] { startSetupTask(task, model, open); }, label)
        .accessibilityLabel(task.title)
        .accessibilityValue(task.done ? QStringLiteral("Done") : QString())
        .overlay(dismiss, Alignment::trailing())
        .background(Shape::roundedRect(8).fill(hot ? Calm::hoverSoft() : Color::clear()))
        .animation(Calm::quick(), QVariant(hot));
}

// Known by its title, as a screen reader reads it: a render lights the row by it.
View taskRow(const SetupTask& task, MainModel& model, const Binding<std::optional<SetupTaskKind>>& open)
{
    return HoverSurface(EmptyView(), TaskRowFace{task, &model, open}, task.title).id(SetupTasks::rawName(task.kind));
}

View progress(const QList<SetupTask>& all)
{
    std::vector<View> segments;
    for (const SetupTask& task : all)
        segments.push_back(Shape::roundedRect(2)
                               .fill(task.done ? Calm::mintBright() : Calm::trackStrong())
                               .frame({.maxWidth = kInfinity, .minHeight = 4, .maxHeight = 4}));
    return HStack(VAlign::Center, 4, std::move(segments)).padding(EdgeInsets{8, 6, 6, 6});
}

} // namespace

void startSetupTask(const SetupTask& task, MainModel& model, const Binding<std::optional<SetupTaskKind>>& open)
{
    if (task.done)
        return;
    if (task.kind == SetupTaskKind::permissions) {
        if (model.onPermissions)
            model.onPermissions();
        return;
    }
    open.set(task.kind);
}

View SetupChecklistCard(MainModel& model, Binding<std::optional<SetupTaskKind>> open)
{
    const QList<SetupTask> all = model.setupTasks();
    const QList<SetupTask> visible = SetupTasks::visible(all, model.setupDismissedTasks());
    if (model.setupDismissed() || visible.isEmpty())
        return EmptyView();
    return EnvironmentReader([&model, open, all, visible](const Environment&) {
        const View header = HStack(VAlign::Center, std::nullopt,
                                   {
                                       Text(QStringLiteral("Get the most out of Tovik"))
                                           .font(Fonts::calmLabelBold())
                                           .foregroundStyle(Calm::text1()),
                                       Spacer(),
                                       Button([&model] { model.setSetupDismissed(true); },
                                              CalmIcon(SVGIcon::close(), 14, 1.8)
                                                  .foregroundStyle(Calm::text3())
                                                  .frame(20, 20)
                                                  .contentShape(Shape::rect()))
                                           .help(QStringLiteral("Hide"))
                                           .accessibilityLabel(QStringLiteral("Hide the checklist")),
                                   })
                                .padding(Edge::Horizontal, 6);
        std::vector<View> rows{header, progress(all)};
        for (const SetupTask& task : visible)
            rows.push_back(taskRow(task, model, open));
        const Shape card = Shape::roundedRect(14);
        return VStack(HAlign::Leading, 4, std::move(rows))
            .padding(EdgeInsets{16, 10, 10, 10})
            .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
            .background(card.fill(Calm::sideCard()))
            .overlay(card.strokeBorder(Calm::cardEdge(), 1));
    });
}

namespace {

struct TaskText {
    QString title;
    QString message;
    QString primary;
};

TaskText taskText(SetupTaskKind kind, const QString& key)
{
    switch (kind) {
    case SetupTaskKind::permissions:
    case SetupTaskKind::firstDictation:
        return {QStringLiteral("Hold ") + key + QStringLiteral(" and talk"),
                QStringLiteral("In any app, hold ") + key
                    + QStringLiteral(", say what you mean and let go. Tovik types it where your cursor is."),
                QStringLiteral("Try it now")};
    case SetupTaskKind::dictionary:
        return {QStringLiteral("Teach Tovik a name"),
                QStringLiteral("Add the names, brands and words you use. Tovik spells them your way, in every app."),
                QStringLiteral("Open Dictionary")};
    case SetupTaskKind::handsFree:
        return {QStringLiteral("Talk without holding a key"),
                QStringLiteral("Hands free keeps listening until you stop it. Made for long thoughts and walking around the room."),
                QStringLiteral("Try it now")};
    case SetupTaskKind::commandMode:
        break;
    }
    return {QStringLiteral("Rewrite anything by voice"),
            QStringLiteral("Select text in any app, hold ") + key
                + QStringLiteral(" with control and say what to change. Tovik rewrites it in place."),
            QStringLiteral("Try Command Mode")};
}

} // namespace

View SetupTaskModal(SetupTaskKind kind, MainModel& model)
{
    const QString key = SetupTasks::triggerKeyName();
    const TaskText text = taskText(kind, key);
    components::PremiumModal card;
    card.title = text.title;
    card.message = text.message;
    card.width = 560;
    card.showsClose = true;
    card.hero = setupHero(kind, key);
    // The dictionary task opens its page; the others open their practice lesson once the
    // task's card has gone.
    std::function<void()> primary = [&model, kind] {
        const auto lesson = kind == SetupTaskKind::handsFree     ? PracticeLesson::handsFree
                            : kind == SetupTaskKind::commandMode ? PracticeLesson::rewrite
                                                                 : PracticeLesson::dictate;
        model.teach().open(lesson, 0.35);
    };
    if (kind == SetupTaskKind::dictionary)
        primary = [&model] { model.setSection(MainSection::dictionary); };
    card.primary = ModalAction{text.primary, std::nullopt, true, true, primary};
    card.secondary = ModalAction{QStringLiteral("Not now"), std::nullopt, true, true, {}};
    return card.body();
}

} // namespace tovik
