#pragma once

#include "ui/view/view.h"

#include <QObject>

namespace tovik {

// Whether the first-run card is up. The card is owed while the settings flag
// "firstRunModalPending" is set: finishing the first onboarding sets both, closing the
// card clears both. Main thread only; changed() announces every change.
class FirstRun final : public QObject {
    Q_OBJECT
public:
    bool open() const { return m_open; }
    void setOpen(bool open);

Q_SIGNALS:
    void changed();

private:
    bool m_open = false;
};

// The first-run card as a modal over `content`, shown while `first` is open. Showing the
// content with the card still owed opens it; closing the card settles what was owed.
ui::View FirstRunModifier(ui::View content, FirstRun& first);

// The card itself; its uses and their previews come with the onboarding screens.
ui::View FirstRunModal();

} // namespace tovik
