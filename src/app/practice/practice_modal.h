#pragma once

#include "app/practice/practice_lesson.h"
#include "ui/view/view.h"

namespace tovik {

class Account;

// The modal of one practice lesson: for now a card naming it; the practice box and the
// lesson's steps come with the lessons.
ui::View PracticeModal(PracticeLesson lesson, Account& account);

} // namespace tovik
