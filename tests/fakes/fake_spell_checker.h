#pragma once

#include "core/text/spell_checker.h"

#include <QSet>
#include <QStringList>

namespace tovik {

// A fixed list of known words, compared ignoring case.
class FakeSpellChecker final : public SpellChecker {
public:
    explicit FakeSpellChecker(const QStringList& known = {});
    bool isKnownWord(const QString& word) const override;

private:
    QSet<QString> m_known;
};

} // namespace tovik
