#pragma once

#include "platform/clipboard/clipboard.h"

#include <QObject>

#include <memory>

namespace tovik::platform {

class X11Display;

// The CLIPBOARD selection through QClipboard. X11 has no change count, so one is kept
// here: it grows on every change Qt reports (our own writes at once, other programs'
// through XFixes when the event loop runs). Content marked transient or concealed also
// gets the KDE password-manager hint, which Linux clipboard managers honour.
class QtClipboard final : public QObject, public Clipboard {
    Q_OBJECT
public:
    // The display, when given, lets a write check that the server took it.
    explicit QtClipboard(std::shared_ptr<X11Display> display = nullptr);

    qint64 changeCount() const override { return m_count; }
    QStringList types() const override;
    QList<ClipboardItem> items() const override;
    std::optional<QByteArray> data(const QString& type) const override;
    std::optional<QString> plainText() const override;
    void clear() override;
    void write(const QList<ClipboardItem>& items) override;

private:
    unsigned long selectionOwner() const;
    bool tookOwnership(unsigned long before);

    std::shared_ptr<X11Display> m_display;
    unsigned long m_ourOwner = 0;
    qint64 m_count = 1;
};

} // namespace tovik::platform
