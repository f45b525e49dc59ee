#pragma once

#include "app/notices/notice.h"
#include "app/pipeline/main_timer.h"

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

namespace tovik {

class Sounds;

struct NoticeModel {
    std::function<void(const Notice::Action&)> onAction;
    std::function<void()> onClose;
};

// The floating notice card. So far it keeps the notice it shows (and every one it showed)
// and counts its duration down; the card's panel comes with the floating surfaces.
class NoticeController final : public QObject {
    Q_OBJECT
public:
    explicit NoticeController(Sounds* sounds = nullptr);

    // Shows the card, plays the pop cue and counts down its duration (unless it waits).
    void show(const Notice& notice);
    void hide();

    NoticeModel& model() { return m_model; }
    const std::optional<Notice>& current() const { return m_current; }
    const QList<Notice>& shown() const { return m_shown; }

Q_SIGNALS:
    void changed();

private:
    Sounds* m_sounds;
    NoticeModel m_model;
    std::optional<Notice> m_current;
    QList<Notice> m_shown;
    MainTimer m_countdown;
};

} // namespace tovik
