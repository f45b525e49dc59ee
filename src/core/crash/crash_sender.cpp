#include "core/crash/crash_sender.h"

#include "core/crash/crash_event.h"
#include "core/crash/raw_report.h"
#include "core/log/log.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <curl/curl.h>

namespace tovik::CrashSender {

namespace {

size_t ignoreBody(char*, size_t size, size_t count, void*)
{
    return size * count;
}

bool post(const QUrl& endpoint, const QByteArray& body, std::chrono::milliseconds limit)
{
    CURL* curl = curl_easy_init();
    if (!curl)
        return false;
    const QByteArray url = endpoint.toEncoded();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, ignoreBody);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(std::max<qint64>(1, limit.count())));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return code == CURLE_OK && status >= 200 && status < 300;
}

} // namespace

Outcome sendPending(const QString& folder, const QUrl& endpoint, std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    Outcome outcome;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.crash")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            ++outcome.failed;
            continue;
        }
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly)) {
            ++outcome.failed;
            continue;
        }
        const auto report = RawReport::read(file.readAll());
        file.close();
        if (!report) {
            Log::info(QStringLiteral("Crash report ") + name + QStringLiteral(" is not one; removed"));
            file.remove();
            ++outcome.discarded;
            continue;
        }
        const QJsonObject event = CrashEvent::scrub(CrashEvent::compose(*report));
        if (post(endpoint, QJsonDocument(event).toJson(QJsonDocument::Compact), left)) {
            file.remove();
            ++outcome.sent;
        } else {
            ++outcome.failed;
        }
    }
    return outcome;
}

} // namespace tovik::CrashSender
