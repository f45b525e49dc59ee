#pragma once

#include "app/practice/first_run_use.h"
#include "ui/view/view.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace tovik {

// Whether the first-run card is up. The card is owed while the settings flag
// "firstRunModalPending" is set: finishing the first onboarding sets both, closing the
// card clears both. Main thread only; changed() announces every change.
class FirstRun final : public QObject {
    Q_OBJECT
public:
    bool open() const { return m_open; }
    void setOpen(bool open);

    // Closes the card for good (the flag cleared) and opens what the use needs; when
    // nothing could be opened, tells `onNothingOpened` what to say.
    void tryIt(FirstRunUse use);
    // Clears the flag and takes the card down.
    void close();

    FirstRunUses::Desktop desktop = FirstRunUses::systemDesktop();
    std::function<void(const QString&)> onNothingOpened;

Q_SIGNALS:
    void changed();

private:
    bool m_open = false;
};

// The first-run card as a modal over `content`, shown while `first` is open. Showing the
// content with the card still owed opens it; closing the card settles what was owed.
ui::View FirstRunModifier(ui::View content, FirstRun& first);

// The card: five uses as chips, the chosen one's preview, and "Try it now". With a fixed
// time (a render) the preview stands still at that moment.
ui::View FirstRunModal(FirstRun& first, std::optional<double> fixedTime = std::nullopt);

// The card's right pane: a 7-second film of the use, the dictated text landing in a
// small window of the application.
ui::View FirstRunPreview(FirstRunUse use, std::optional<double> fixedTime);

namespace FirstRunFilm {
inline constexpr double loop = 7.0;
inline constexpr double landsAfter = 3.6;
// Seconds into the loop for an elapsed time (negative stays negative).
double phaseTime(double elapsed);
bool landed(double t);
} // namespace FirstRunFilm

} // namespace tovik
