#pragma once

#include <QByteArray>
#include <QString>

namespace tovik::Net {

// A multipart/form-data body built part by part. Names, file names, media types and values
// go in exactly as given, with no escaping.
class Multipart {
public:
    // An empty form with the boundary "tovik-" and a fresh upper-case UUID.
    Multipart();

    const QString& boundary() const { return m_boundary; }
    // The parts added so far, without the closing delimiter.
    const QByteArray& body() const { return m_body; }
    // The value of the request's "Content-Type" header.
    QByteArray contentType() const;

    void field(const QString& name, const QString& value);
    void file(const QString& name, const QString& filename, const QString& mime, const QByteArray& data);
    // The body with the closing delimiter; the form itself is left as it is.
    QByteArray finalized() const;

    bool operator==(const Multipart&) const = default;

private:
    QString m_boundary;
    QByteArray m_body;
};

} // namespace tovik::Net
