#pragma once

#include "app/command_page/command_scenario.h"
#include "app/command_page/command_try.h"
#include "app/command_page/playground.h"
#include "app/design/toast.h"
#include "core/command/command_personalization.h"
#include "core/command/saved_command.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace tovik {

// The Command Mode page's state: the personalization, the read-the-screen choice and the
// saved commands, each stored the moment it changes where the next command-mode run reads
// it, and the playground's situation, the editor and the row under the pointer, which are
// never stored. It follows the stored read-the-screen choice, saved commands, context
// awareness and trigger key whoever changes them. Owned by the main window; main thread only.
class CommandModePageModel final : public QObject {
    Q_OBJECT
public:
    using Place = CommandPersonalization::Place;
    using Tone = CommandPersonalization::Tone;
    using Length = CommandPersonalization::Length;
    using Emoji = CommandPersonalization::Emoji;

    // The three follow-ups the playground offers, as if spoken after an answer.
    enum class Rework { shorter, moreFormal, inSpanish };

    // Caps, in user-perceived characters.
    static constexpr qsizetype nameLimit = 60;
    static constexpr qsizetype doesLimit = 600;

    explicit CommandModePageModel(CommandScenario scenario = {});
    // A new part of the render scenario: the playground, the editor and the lit row it
    // names (a part the page holds already leaves the page as the user left it).
    void setScenario(CommandScenario scenario);

    // --- Stored at once ---------------------------------------------------------------
    const CommandPersonalization& prefs() const { return m_prefs; }
    void setPrefs(const CommandPersonalization& prefs);
    void setTone(Place place, Tone tone);
    void setLength(Length length);
    // The empty text stands for "Same" and is stored as no reply language.
    void setReplyLanguage(const QString& language);
    void setEmoji(Emoji emoji);
    // Keeps the first 300 user-perceived characters.
    void setAboutMe(const QString& text);
    void rework(Rework change);

    bool readScreen() const { return m_readScreen; }
    void setReadScreen(bool on);

    const QList<SavedCommand>& saved() const { return m_saved; }
    // Replaces the command of the same id in place (no longer a starter) or adds it last;
    // returns the toast to show.
    design::ToastMessage save(const SavedCommand& command);
    // Removes every command of that id; returns the toast to show.
    design::ToastMessage remove(const SavedCommand& command);

    // Reads the stored read-the-screen choice and saved commands again (the page came on screen).
    void reload();

    // --- Never stored -----------------------------------------------------------------
    TryMode mode() const { return m_mode; }
    void setMode(TryMode mode);
    Phrase phrase() const { return m_phrase; }
    void setPhrase(Phrase phrase);

    const std::optional<SavedCommand>& editing() const { return m_editing; }
    void setEditing(std::optional<SavedCommand> command);
    // Opens the editor on a new command with a fresh id.
    void addCommand();
    // The command is not in the saved list yet.
    bool isNew(const SavedCommand& command) const;

    // --- Read from the settings on each call ----------------------------------------------
    static bool contextAwareness();
    // The trigger key as the page names it.
    static QString keyName();
    // Nothing to answer from: nothing selected, the screen unreadable, and not a translation.
    bool blocked() const;
    Playground::Answer answer() const { return Playground::answer(m_phrase, m_mode, m_prefs); }
    Playground::Uses uses() const { return Playground::Uses::of(m_phrase); }

    // A text cut to its first `limit` user-perceived characters.
    static QString capped(const QString& text, qsizetype limit);

Q_SIGNALS:
    void changed();

private:
    void storePrefs();

    CommandPersonalization m_prefs;
    bool m_readScreen = true;
    QList<SavedCommand> m_saved;
    TryMode m_mode = TryMode::nothing;
    Phrase m_phrase = Phrase::reply;
    std::optional<SavedCommand> m_editing;
    CommandScenario m_scenario;
};

} // namespace tovik
