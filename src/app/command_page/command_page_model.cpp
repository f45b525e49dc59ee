#include "app/command_page/command_page_model.h"

#include "app/components/page_banners.h"
#include "app/design/svg_icon.h"
#include "core/command/command_settings.h"
#include "core/settings/tovik_settings.h"
#include "core/text/unicode_text.h"

#include <QUuid>
#include <algorithm>

namespace tovik {

CommandModePageModel::CommandModePageModel(CommandScenario scenario)
    : m_prefs(TovikSettings::commandPersonalization()),
      m_readScreen(TovikSettings::readScreen()),
      m_saved(TovikSettings::savedCommands()),
      m_mode(scenario.mode),
      m_phrase(scenario.phrase),
      m_editing(scenario.editing),
      m_scenario(std::move(scenario))
{
    // Another part of the program (the settings window, a second window) may change these.
    TovikSettings::observe(this, [this] { reload(); }, TovikSettings::readScreen, TovikSettings::savedCommands);
    TovikSettings::observe(this, [this] { Q_EMIT changed(); }, TovikSettings::contextAwareness, TovikSettings::triggerKey);
}

void CommandModePageModel::setScenario(CommandScenario scenario)
{
    if (scenario == m_scenario)
        return;
    m_scenario = std::move(scenario);
    m_mode = m_scenario.mode;
    m_phrase = m_scenario.phrase;
    m_editing = m_scenario.editing;
    Q_EMIT changed();
}

QString CommandModePageModel::capped(const QString& text, qsizetype limit)
{
    return unicode::graphemePrefix(text, limit).toString();
}

void CommandModePageModel::storePrefs()
{
    TovikSettings::setCommandPersonalization(m_prefs);
    Q_EMIT changed();
}

void CommandModePageModel::setPrefs(const CommandPersonalization& prefs)
{
    m_prefs = prefs;
    m_prefs.aboutMe = capped(m_prefs.aboutMe, CommandPersonalization::aboutMeLimit);
    storePrefs();
}

void CommandModePageModel::setTone(Place place, Tone tone)
{
    m_prefs.tones.insert(place, tone);
    storePrefs();
}

void CommandModePageModel::setLength(Length length)
{
    m_prefs.length = length;
    storePrefs();
}

void CommandModePageModel::setReplyLanguage(const QString& language)
{
    m_prefs.replyLanguage = language.isEmpty() ? std::nullopt : std::optional<QString>(language);
    storePrefs();
}

void CommandModePageModel::setEmoji(Emoji emoji)
{
    m_prefs.emoji = emoji;
    storePrefs();
}

void CommandModePageModel::setAboutMe(const QString& text)
{
    // Announced even when the cut leaves the stored text as it was: the editor then shows
    // the cut text in place of what was typed past the cap.
    m_prefs.aboutMe = capped(text, CommandPersonalization::aboutMeLimit);
    storePrefs();
}

void CommandModePageModel::rework(Rework change)
{
    switch (change) {
    case Rework::shorter:
        m_prefs.length = Length::short_;
        break;
    case Rework::moreFormal:
        m_prefs.tones.insert(Place::email, Tone::formal);
        break;
    case Rework::inSpanish:
        m_prefs.replyLanguage = QStringLiteral("Spanish");
        break;
    }
    storePrefs();
}

void CommandModePageModel::setReadScreen(bool on)
{
    m_readScreen = on;
    TovikSettings::setReadScreen(on);
    Q_EMIT changed();
}

void CommandModePageModel::reload()
{
    m_saved = TovikSettings::savedCommands();
    m_readScreen = TovikSettings::readScreen();
    Q_EMIT changed();
}

design::ToastMessage CommandModePageModel::save(const SavedCommand& command)
{
    QList<SavedCommand> list = m_saved;
    design::ToastMessage toast{QString(), design::SVGIcon::check()};
    auto it = std::find_if(list.begin(), list.end(), [&](const SavedCommand& c) { return c.id == command.id; });
    if (it != list.end()) {
        *it = command;
        it->starter = false;
        toast.text = QStringLiteral("Saved");
    } else {
        list.append(command);
        toast.text = QStringLiteral("Added ") + command.name;
    }
    m_saved = list;
    TovikSettings::setSavedCommands(m_saved);
    Q_EMIT changed();
    return toast;
}

design::ToastMessage CommandModePageModel::remove(const SavedCommand& command)
{
    m_saved.removeIf([&](const SavedCommand& c) { return c.id == command.id; });
    TovikSettings::setSavedCommands(m_saved);
    Q_EMIT changed();
    return {QStringLiteral("Deleted ") + command.name, design::SVGIcon::check()};
}

void CommandModePageModel::setMode(TryMode mode)
{
    m_mode = mode;
    Q_EMIT changed();
}

void CommandModePageModel::setPhrase(Phrase phrase)
{
    m_phrase = phrase;
    Q_EMIT changed();
}

void CommandModePageModel::setEditing(std::optional<SavedCommand> command)
{
    m_editing = std::move(command);
    Q_EMIT changed();
}

void CommandModePageModel::addCommand()
{
    setEditing(SavedCommand{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), QString(), QString(), false});
}

bool CommandModePageModel::isNew(const SavedCommand& command) const
{
    return std::none_of(m_saved.begin(), m_saved.end(), [&](const SavedCommand& c) { return c.id == command.id; });
}


bool CommandModePageModel::contextAwareness()
{
    return TovikSettings::contextAwareness();
}

QString CommandModePageModel::keyName()
{
    return components::PageBanners::keyName();
}

bool CommandModePageModel::blocked() const
{
    const bool screenUnreadable = !m_readScreen || !contextAwareness();
    return m_mode == TryMode::nothing && screenUnreadable && m_phrase != Phrase::translate;
}

} // namespace tovik
