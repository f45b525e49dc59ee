#pragma once

#include "ui/view/runtime.h"
#include "ui/view/view.h"

#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>

namespace tovik {

// A screen's hold on its practice box: focus it, select in it, know whether it has the
// keyboard and how many pastes landed in it. One handle serves one box; the box hands it
// its editor on every pass. Main thread only; changed() announces a change of focus.
class PracticeTextHandle final : public QObject {
    Q_OBJECT
public:
    // The box's editor; none before the box is on screen and once it is gone.
    QPlainTextEdit* textView() const { return m_view; }
    bool focused() const { return m_focused; }
    void setFocused(bool focused);

    // Gives the box the keyboard; nothing while it is absent or in no window.
    void focus();
    // Focuses the box and selects `length` UTF-16 units from `location` of its text.
    void select(qint64 location, qint64 length);
    // Pastes (the paste key, as a dictation or a command sends it) that changed the box's
    // text: a lesson is judged only on text that landed in its own box.
    int landed() const { return m_landed; }

    // Called by the box with its editor after every pass.
    void attach(QWidget* editor, double fontSize, double lineSpacing, const QString& label);

Q_SIGNALS:
    void changed();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void applyLineSpacing();

    QPointer<QPlainTextEdit> m_view;
    bool m_focused = false;
    bool m_pasting = false;
    int m_landed = 0;
    double m_lineSpacing = 0;
};

struct PracticeFieldSpec {
    ui::Binding<QString> text;
    PracticeTextHandle* handle = nullptr;
    double fontSize = 15;
    double lineSpacing = 4;
    QString label; // the editor's accessible name
};

// The practice box: a real plain-text editor with its own undo history, into which a
// dictation or a command pastes as into any application. Rendered offscreen it draws its
// text, with the scenario's highlight as the selection, and no caret.
ui::View PracticeField(PracticeFieldSpec spec);

// The box's fixed colours, the same in both appearances.
namespace PracticeBox {
const ui::Color& text();
const ui::Color& selection();
} // namespace PracticeBox

} // namespace tovik
