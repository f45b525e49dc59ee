#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

namespace tovik::clicktest {

// What the screen reader reads where the keyboard focus is, through AT-SPI.
struct FocusRead {
    bool found = false;
    QString role;
    QString name;
    QString dialog;         // the name of the dialog the element lies in, if any
    QStringList underModal; // names of `hidden` found in the tree
    QString trouble;
    // The event names an element whose place only the tree tells (a native editor stands in
    // the tree where its field is, while its own parent is the widget that holds it).
    bool askTree = false;
};

// Reads, on the accessibility thread, the focused element of the window at `window` by
// walking its whole tree, and whether any element named in `hidden` is in it. `then` runs
// on the main thread.
void readFocus(QRect window, QStringList hidden, std::function<void(const FocusRead&)> then);

// What the focus events heard after `mark` name, as a screen reader takes them: the newest
// element still focused, in the window at `window`. Not `found` when no event names such
// an element (none came yet, it left, it is the window or a bare host): the caller waits
// on, or walks the tree, at once when `askTree` is set. `then` runs on the main thread.
void readFocusEvent(QRect window, quint64 mark, std::function<void(const FocusRead&)> then);

} // namespace tovik::clicktest
