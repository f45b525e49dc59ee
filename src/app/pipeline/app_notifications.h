#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace tovik {

// The program's in-process notifications ("tovikDictationSaved", "tovikCommandSaved"):
// posted on the main thread, observed by connecting to posted() and reading the name.
class AppNotifications final : public QObject {
    Q_OBJECT
public:
    static inline const QString dictationSaved = QStringLiteral("tovikDictationSaved");
    static inline const QString commandSaved = QStringLiteral("tovikCommandSaved");

    static AppNotifications& shared();
    // Delivers the notification to every observer at once, on the calling thread.
    static void post(const QString& name);
    // With a user-info dictionary ("tovikCommandSaved" carries the command's texts).
    static void post(const QString& name, const QVariantMap& info);

Q_SIGNALS:
    void posted(const QString& name);
    void postedWithInfo(const QString& name, const QVariantMap& info);
};

} // namespace tovik
