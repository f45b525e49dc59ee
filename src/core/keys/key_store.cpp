#include "core/keys/key_store.h"

#include "core/brand/brand.h"
#include "core/keys/private_file.h"
#include "core/log/log.h"
#include "core/net/stt_error.h"

#include <QFileInfo>
#include <QTextBoundaryFinder>

namespace tovik::KeyStore {

namespace {

constexpr int shortestKey = 16;

QString supportKeysFile()
{
    return Brand::supportDirectory() + QStringLiteral("/keys.env");
}

int characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

std::optional<QString> usable(const QString& value)
{
    const QString trimmed = value.trimmed();
    if (characterCount(trimmed) < shortestKey)
        return std::nullopt;
    return trimmed;
}

// Anything the dotenv reader would take for the end of a line, or another control character.
bool breaksTheFile(const QString& value)
{
    for (const QChar c : value) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}

} // namespace

std::optional<QString> key(APIService service)
{
    const QString name = envVar(service);
    for (const QString& path : dotenvURLs()) {
        const QMap<QString, QString> entries = parseDotenvFile(path);
        const auto found = entries.constFind(name);
        if (found == entries.constEnd())
            continue;
        if (auto value = usable(*found))
            return value;
    }
    return usable(qEnvironmentVariable(name.toUtf8().constData()));
}

QString requireKey(APIService service)
{
    if (auto value = key(service))
        return *value;
    throw STTError::missingAPIKey(displayName(service));
}

bool set(const std::optional<QString>& key, APIService service)
{
    const QString trimmed = key ? key->trimmed() : QString();
    if (breaksTheFile(trimmed)) {
        Log::error(QStringLiteral("Not saving the ") + displayName(service)
                   + QStringLiteral(" key: it holds a line break or a control character"));
        return false;
    }
    const QString path = supportKeysFile();
    QMap<QString, QString> entries = parseDotenvFile(path);
    if (trimmed.isEmpty())
        entries.remove(envVar(service));
    else
        entries.insert(envVar(service), trimmed);

    QStringList dropped;
    const QString text = formatDotenv(entries, &dropped);
    for (const QString& name : dropped)
        Log::error(QStringLiteral("Dropping an entry of keys.env that cannot be written back: ") + name);
    return writePrivateFile(path, text.toUtf8());
}

QStringList dotenvURLs()
{
    QStringList files{supportKeysFile()};
    if (qEnvironmentVariableIsSet("TOVIK_DOTENV"))
        files.append(QFileInfo(qEnvironmentVariable("TOVIK_DOTENV")).absoluteFilePath());
    return files;
}

} // namespace tovik::KeyStore
