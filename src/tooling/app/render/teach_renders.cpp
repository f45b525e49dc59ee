#include "app/render/sample_identity.h"
#include "app/render/teach_renders.h"

#include "app/design/calm.h"
#include "app/notices/notice_controller.h"
#include "app/practice/practice_modal.h"
#include "app/scenario/render_scenario.h"
#include "app/practice/teach_steps.h"
#include "app/render/render_frame.h"
#include "core/account/account.h"

#include <cstdio>

namespace tovik::render {

using namespace tovik::ui;

namespace {

struct Shot {
    QString name;
    PracticeLesson lesson;
    PracticeScenario preset;
};

QString rewrittenEmail()
{
    return QStringList{QStringLiteral("Hi Theo,"), QString(),
                       QStringLiteral("Could you send me the final deck by Friday at noon? That gives us time to look it "
                                      "over together before the review."),
                       QString(), QStringLiteral("Thanks so much!"), QStringLiteral("Tamsel")}
        .join(u'\n');
}

QList<Shot> shots()
{
    QList<Shot> out;
    for (PracticeLesson lesson : PracticeLessons::allCases()) {
        PracticeScenario preset;
        // A lesson whose passage starts selected shows it so in a still picture.
        preset.highlight = PracticeLessons::target(lesson);
        out.append({QStringLiteral("practice-") + PracticeLessons::rawValue(lesson), lesson, preset});
    }
    out.append({QStringLiteral("practice-again-note"), PracticeLesson::again,
                {.text = QStringLiteral("Could you send me the deck by Friday? Thanks so much."),
                 .note = QStringLiteral("Done: “make it warmer”")}});
    out.append({QStringLiteral("practice-rewrite-done"), PracticeLesson::rewrite, {.text = rewrittenEmail(), .done = true}});
    out.append({QStringLiteral("practice-saved-done"), PracticeLesson::saved,
                {.text = QStringLiteral("Three months of work, live today: Command Mode."), .done = true}});
    return out;
}

View practicePicture(const Shot& shot, Account& account)
{
    return ZStack(Alignment::center(), {
                                           ColorView(design::Calm::window()),
                                           ColorView(Color::black(0.55)),
                                           withScenario(PracticeModal(shot.lesson, account), std::make_shared<const RenderScenario>(RenderScenario{.practice = shot.preset})),
                                       })
        .frame(900, 820);
}

} // namespace

QStringList teachRenderNames()
{
    QStringList names;
    for (const Shot& shot : shots())
        names << shot.name;
    for (const auto& [name, notice] : TeachSteps::renderNotices())
        names << name;
    return names;
}

void renderTeach(const QDir& folder)
{
    Account account;
    account.setPreviewing(true);
    account.setEmailForPreview(sampleEmail());
    account.setStateForPreview(Account::State::active);
    for (const Shot& shot : shots())
        writePng(practicePicture(shot, account), shot.name, folder, {QSizeF(900, 820), 1.5});
    for (const auto& [name, notice] : TeachSteps::renderNotices()) {
        NoticeModel model;
        model.notice = notice;
        model.remaining = 0.7;
        writePng(NoticeCardView(&model).padding(16).background(ColorView(Color::rgb(26, 28, 31))), name, folder, {std::nullopt, 2.0});
    }
    wroteTo(QStringLiteral("teach renders"), folder, QStringLiteral("no settings or history were opened"));
}

} // namespace tovik::render
