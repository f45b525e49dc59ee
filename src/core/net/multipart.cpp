#include "core/net/multipart.h"

#include <QUuid>

namespace tovik::Net {

namespace {
constexpr char crlf[] = "\r\n";
}

Multipart::Multipart()
    : m_boundary(QStringLiteral("tovik-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
{
}

QByteArray Multipart::contentType() const
{
    return "multipart/form-data; boundary=" + m_boundary.toUtf8();
}

void Multipart::field(const QString& name, const QString& value)
{
    m_body += "--" + m_boundary.toUtf8() + crlf;
    m_body += "Content-Disposition: form-data; name=\"" + name.toUtf8() + '"' + crlf;
    m_body += crlf;
    m_body += value.toUtf8() + crlf;
}

void Multipart::file(const QString& name, const QString& filename, const QString& mime, const QByteArray& data)
{
    m_body += "--" + m_boundary.toUtf8() + crlf;
    m_body += "Content-Disposition: form-data; name=\"" + name.toUtf8() + "\"; filename=\"" + filename.toUtf8() + '"'
        + crlf;
    m_body += "Content-Type: " + mime.toUtf8() + crlf;
    m_body += crlf;
    m_body += data + crlf;
}

QByteArray Multipart::finalized() const
{
    return m_body + "--" + m_boundary.toUtf8() + "--" + crlf;
}

} // namespace tovik::Net
