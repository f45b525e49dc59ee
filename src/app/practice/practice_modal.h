#pragma once

#include "app/practice/practice_lesson.h"
#include "ui/view/view.h"

namespace tovik {

class Account;
class TeachSteps;

// The modal of one practice lesson over the main window: the lesson's mock application
// with a real practice box, the instruction under it, and Done and Next tip once the box
// shows the lesson done. Its state lives as long as the modal at this place in the tree;
// another lesson is another modal. `teach` hears of the finished lesson and takes Next tip.
ui::View PracticeModal(PracticeLesson lesson, Account& account, TeachSteps* teach = nullptr);

} // namespace tovik
