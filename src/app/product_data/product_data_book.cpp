#include "app/product_data/product_data_book.h"

namespace tovik {

ProductDataBook& ProductDataBook::shared()
{
    static ProductDataBook book;
    return book;
}

void ProductDataBook::used(const QString& feature, const QDateTime&)
{
    std::lock_guard lock(m_lock);
    m_uses[feature] += 1;
}

void ProductDataBook::edited(const QString&, int words, const QDateTime&)
{
    if (words < 1)
        return;
    std::lock_guard lock(m_lock);
    m_edits += 1;
    m_editedWords += words;
}

void ProductDataBook::dictation(const DictationRecord&, bool secure)
{
    std::lock_guard lock(m_lock);
    m_dictations += 1;
    if (secure)
        m_secure += 1;
}

int ProductDataBook::uses(const QString& feature) const
{
    std::lock_guard lock(m_lock);
    return m_uses.value(feature);
}

int ProductDataBook::edits() const
{
    std::lock_guard lock(m_lock);
    return m_edits;
}

int ProductDataBook::editedWords() const
{
    std::lock_guard lock(m_lock);
    return m_editedWords;
}

int ProductDataBook::dictations() const
{
    std::lock_guard lock(m_lock);
    return m_dictations;
}

int ProductDataBook::secureDictations() const
{
    std::lock_guard lock(m_lock);
    return m_secure;
}

void ProductDataBook::clear()
{
    std::lock_guard lock(m_lock);
    m_uses.clear();
    m_edits = m_editedWords = m_dictations = m_secure = 0;
}

void ProductDataHooks::dictation(const DictationRecord& record, bool secure)
{
    ProductDataBook::shared().dictation(record, secure);
}

} // namespace tovik
