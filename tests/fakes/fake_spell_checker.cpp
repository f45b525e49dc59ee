#include "fakes/fake_spell_checker.h"

#include "core/text/unicode_text.h"

namespace tovik {

FakeSpellChecker::FakeSpellChecker(const QStringList& known)
{
    for (const auto& word : known)
        m_known.insert(unicode::lower(word));
}

bool FakeSpellChecker::isKnownWord(const QString& word) const
{
    return m_known.contains(unicode::lower(word));
}

} // namespace tovik
