#include "core/providers/pocketsphinx_dictionary.h"

#include "core/bounded_file.h"
#include "core/keys/private_file.h"
#include "core/log/log.h"

#include <QCryptographicHash>

#include <optional>

#include <pocketsphinx.h>
#include <sphinxbase/ngram_model.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovik {

namespace {

// Debian's English dictionary is 3 MB; no language's comes near this.
constexpr qint64 maxDictionaryBytes = 64 * 1024 * 1024;

// The file's bytes, or none when it is missing or is no regular file within the bound (a
// FIFO, a link to a device: logged).
std::optional<QByteArray> readDictionary(const QString& path)
{
    BoundedFile::Rules rules;
    rules.maxBytes = maxDictionaryBytes;
    BoundedFile::Result file = BoundedFile::read(path, rules);
    if (file.outcome == BoundedFile::Outcome::refused || file.outcome == BoundedFile::Outcome::failed)
        Log::error(QStringLiteral("Speech dictionary not read (%1): %2").arg(file.why, path));
    if (!file.isRead())
        return std::nullopt;
    return std::move(file.bytes);
}

bool writeAll(int file, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(file, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (count <= 0)
            return false;
        written += count;
    }
    return true;
}

} // namespace

LanguageModelDictionary::LanguageModelDictionary(const QString& path, const std::unordered_set<std::string>& words)
    : m_path(path.toUtf8())
{
    if (words.empty())
        return;
    if (const auto dictionary = readDictionary(path))
        useInMemory(keepWords(*dictionary, words));
}

LanguageModelDictionary::LanguageModelDictionary(const QString& dictionary, const QString& languageModel,
                                                 const QString& kept,
                                                 const std::function<std::unordered_set<std::string>()>& words)
    : m_path(dictionary.toUtf8())
{
    if (const auto keptFile = readDictionary(kept)) {
        const QByteArray& text = *keptFile;
        const qsizetype firstLine = text.indexOf('\n');
        if (firstLine > 0) {
            const QByteArray body = text.mid(firstLine + 1);
            if (text.first(firstLine + 1) == keptHeader(dictionary, languageModel, body)) {
                useInMemory(body);
                return;
            }
        }
    }
    const auto whole = readDictionary(dictionary);
    if (!whole)
        return;
    const auto known = words();
    if (known.empty())
        return;
    const QByteArray body = keepWords(*whole, known);
    // A cut that cannot be kept is still used; the next load cuts again.
    // Renamed over what is at the path (a FIFO or a link is replaced, never written through).
    writePrivateFile(kept, keptHeader(dictionary, languageModel, body) + body);
    useInMemory(body);
}

QByteArray LanguageModelDictionary::keptHeader(const QString& dictionary, const QString& languageModel,
                                               const QByteArray& body)
{
    QByteArray header = "tovik-dictionary-cut 1";
    // The file system's own numbers: a date in local time would wake the time zone machinery.
    for (const QString& source : {dictionary, languageModel}) {
        struct stat info {};
        const QByteArray path = source.toUtf8();
        if (::stat(path.constData(), &info) != 0)
            info = {};
        header += ' ' + path.toPercentEncoding() + ' ' + QByteArray::number(qint64(info.st_size)) + ' '
                  + QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(info.st_mtim.tv_nsec));
    }
    return header + ' ' + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n';
}

void LanguageModelDictionary::useInMemory(const QByteArray& kept)
{
    const int file = memfd_create("tovik-dictionary", MFD_CLOEXEC);
    if (file < 0)
        return;
    if (!writeAll(file, kept)) {
        ::close(file);
        return;
    }
    m_file = file;
    m_path = "/proc/self/fd/" + QByteArray::number(file);
}

LanguageModelDictionary::~LanguageModelDictionary()
{
    if (m_file >= 0)
        ::close(m_file);
}

std::unordered_set<std::string> LanguageModelDictionary::wordsOf(ngram_model_s* languageModel)
{
    std::unordered_set<std::string> words;
    if (!languageModel)
        return words;
    const uint32 unigrams = ngram_model_get_counts(languageModel)[0];
    words.reserve(unigrams);
    for (uint32 i = 0; i < unigrams; ++i)
        words.emplace(ngram_word(languageModel, int32(i)));
    return words;
}

QByteArray LanguageModelDictionary::keepWords(const QByteArray& dictionary, const std::unordered_set<std::string>& words)
{
    QByteArray kept;
    kept.reserve(dictionary.size());
    qsizetype start = 0;
    while (start < dictionary.size()) {
        qsizetype end = dictionary.indexOf('\n', start);
        if (end < 0)
            end = dictionary.size();
        const QByteArrayView line(dictionary.constData() + start, end - start);
        qsizetype wordEnd = 0;
        while (wordEnd < line.size() && line[wordEnd] != ' ' && line[wordEnd] != '\t')
            ++wordEnd;
        QByteArrayView word = line.first(wordEnd);
        if (const auto paren = word.indexOf('('); paren > 0 && word.endsWith(')'))
            word = word.first(paren);
        if (!word.isEmpty() && words.contains(std::string(word.constData(), std::size_t(word.size())))) {
            kept.append(line);
            kept.append('\n');
        }
        start = end + 1;
    }
    return kept;
}

} // namespace tovik
