#pragma once

#include "platform/clipboard/clipboard.h"

#include <QClipboard>
#include <QObject>

#include <memory>

namespace tovik::platform {

class X11Display;

// The CLIPBOARD selection (or, made for it, the PRIMARY one) through QClipboard. X11 has no
// change count, so one is kept here: it grows on every change Qt reports (our own writes at
// once, other programs' through XFixes when the event loop runs). Content marked transient
// or concealed also gets the KDE password-manager hint, which Linux clipboard managers honour.
class QtClipboard final : public QObject, public Clipboard {
    Q_OBJECT
public:
    enum class Selection { clipboard, primary };
    // The display, when given, lets a write check that the server took it.
    explicit QtClipboard(std::shared_ptr<X11Display> display = nullptr, Selection selection = Selection::clipboard);

    qint64 changeCount() const override { return m_count; }
    QStringList types() const override;
    QList<ClipboardItem> items() const override;
    std::optional<QByteArray> data(const QString& type) const override;
    std::optional<QString> plainText() const override;
    std::optional<QList<ClipboardItem>> answeredItems() const override;
    void clear() override;
    void write(const QList<ClipboardItem>& items) override;
    std::optional<qint64> requestCount() const override { return m_requests; }

private:
    // Marks this program's own reads of its content, which are no request from another program.
    struct OwnRead {
        explicit OwnRead(const QtClipboard& board) : reading(board.m_reading) { ++reading; }
        ~OwnRead() { --reading; }
        int& reading;
    };

    QClipboard::Mode mode() const;
    const QMimeData* content() const;
    // Takes the selection; a claim the server turns down is made again from the event loop
    // (never from inside this call) until `triesLeft` runs out or a later write replaces it.
    void claim(const QList<ClipboardItem>& items, quint64 generation, int triesLeft);
    unsigned long selectionOwner() const;
    // Another program owns the selection (as far as the server says, with a display).
    bool heldElsewhere() const;
    bool tookOwnership(unsigned long before);

    std::shared_ptr<X11Display> m_display;
    Selection m_selection;
    unsigned long m_ourOwner = 0;
    qint64 m_count = 1;
    // Grows with every write and clear, so that a retry of an older write gives way.
    quint64 m_generation = 0;
    bool m_claimPending = false;
    mutable int m_reading = 0;
    qint64 m_requests = 0;
};

} // namespace tovik::platform
