#pragma once

#include <QString>
#include <exception>

namespace tovik {

// The root of every typed error. description() is the exact text that is logged and
// shown; what() gives the same text for code that only knows std::exception.
class Error : public std::exception {
public:
    explicit Error(QString description)
        : m_description(std::move(description))
        , m_utf8(m_description.toUtf8())
    {
    }

    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};

} // namespace tovik
