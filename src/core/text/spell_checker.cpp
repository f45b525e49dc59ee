#include "core/text/spell_checker.h"

#include <QFile>
#include <hunspell.hxx>

#include "core/text/unicode_text.h"

namespace tovik {

HunspellSpellChecker::HunspellSpellChecker(const QString& affPath, const QString& dicPath)
{
    if (QFile::exists(affPath) && QFile::exists(dicPath))
        m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(affPath).constData(),
                                                QFile::encodeName(dicPath).constData());
}

HunspellSpellChecker::~HunspellSpellChecker() = default;

bool HunspellSpellChecker::isKnownWord(const QString& word) const
{
    if (!m_hunspell)
        return true;
    const bool utf8 = QString::fromStdString(m_hunspell->get_dict_encoding()).compare(
                          QStringLiteral("UTF-8"), Qt::CaseInsensitive) == 0;
    QMutexLocker lock(&m_lock);
    // Every word of the text must pass, as a checker that looks for the first misspelled
    // range would find none.
    for (const auto& piece : unicode::splitWhere(word, unicode::isWhiteSpace)) {
        const QString token = unicode::trimmed(piece, unicode::isPunctuation).toString();
        if (token.isEmpty())
            continue;
        const QByteArray bytes = utf8 ? token.toUtf8() : token.toLatin1();
        if (!m_hunspell->spell(bytes.toStdString()))
            return false;
    }
    return true;
}

} // namespace tovik
