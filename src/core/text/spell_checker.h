#pragma once

#include <QMutex>
#include <QString>
#include <memory>

class Hunspell;

namespace tovik {

// The known-word test of dictionary suggestions: true when a word is an ordinary,
// correctly spelled word.
class SpellChecker {
public:
    virtual ~SpellChecker() = default;
    virtual bool isKnownWord(const QString& word) const = 0;
};

// Hunspell with Debian's English dictionary. Without a dictionary every word counts as
// known, so no word is mistaken for a name.
class HunspellSpellChecker final : public SpellChecker {
public:
    static QString defaultAffPath() { return QStringLiteral("/usr/share/hunspell/en_US.aff"); }
    static QString defaultDicPath() { return QStringLiteral("/usr/share/hunspell/en_US.dic"); }

    explicit HunspellSpellChecker(const QString& affPath = defaultAffPath(),
                                  const QString& dicPath = defaultDicPath());
    ~HunspellSpellChecker() override;

    bool isAvailable() const { return m_hunspell != nullptr; }
    bool isKnownWord(const QString& word) const override;

private:
    std::unique_ptr<Hunspell> m_hunspell;
    mutable QMutex m_lock; // Hunspell is not safe across threads
};

} // namespace tovik
