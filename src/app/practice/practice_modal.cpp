#include "app/practice/practice_modal.h"

#include "app/components/modal_card.h"

namespace tovik {

ui::View PracticeModal(PracticeLesson lesson, Account&)
{
    components::PremiumModal card;
    card.title = PracticeLessons::title(lesson);
    card.width = 480;
    // A new lesson is a new modal: nothing of the last one's state carries over.
    return card.body().id(QStringLiteral("practice-") + PracticeLessons::rawValue(lesson));
}

} // namespace tovik
