#include "fakes/fake_backend.h"

#include "core/concurrency/clock.h"
#include "fakes/fake_model_endpoints.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QUrlQuery>
#include <optional>

namespace tovik::fakes {

namespace {

const QString root = QStringLiteral("/project/");

struct Holder {
    QString userID;
    std::optional<QString> email;
};

Reply jsonReply(const QJsonObject& object, int status = 200)
{
    return Reply::json(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

Reply functionError(const QString& text, int status)
{
    return jsonReply({{QStringLiteral("error"), text}}, status);
}

QJsonObject bodyOf(const RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

QString s256(const QString& verifier)
{
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString relative(const QString& path)
{
    return path.startsWith(root) ? path.mid(root.size()) : path;
}

} // namespace

struct FakeBackend::State {
    std::mutex mutex;
    QMap<QString, Holder> access;
    QMap<QString, Holder> refresh;
    QMap<QString, std::pair<QString, QString>> linkCodes; // code -> e-mail, challenge
    QString lastLinkCode;
    QMap<QString, QString> users; // e-mail -> id
    QStringList violations;
    QMap<QString, Reply> failures; // relative path (with query when given) -> reply
    int accessLifetime = 3600;
    int credentialLifetime = 3600;
    SessionAnswer sessionAnswer = SessionAnswer::grant;
    int sessionDelayMs = 0;
    bool admin = false;
    QString referralCode = QStringLiteral("AB12CD34");
    qint64 joined = 0;
    QJsonArray reports;
    QString cleanupPass;
    int serial = 0;

    QString next(const QString& kind) { return kind + QStringLiteral("-") + QString::number(++serial); }

    QString userFor(const std::optional<QString>& email)
    {
        const QString key = email.value_or(QString());
        if (!users.contains(key) || key.isEmpty())
            users.insert(key, next(QStringLiteral("user")));
        return users.value(key);
    }

    Reply session(const Holder& holder)
    {
        const QString accessToken = next(QStringLiteral("access"));
        const QString refreshToken = next(QStringLiteral("refresh"));
        access.insert(accessToken, holder);
        refresh.insert(refreshToken, holder);
        QJsonObject user{{QStringLiteral("id"), holder.userID}};
        if (holder.email)
            user.insert(QStringLiteral("email"), *holder.email);
        const QDateTime expires = Clock::current().now().addSecs(accessLifetime);
        return jsonReply({
            {QStringLiteral("access_token"), accessToken},
            {QStringLiteral("refresh_token"), refreshToken},
            {QStringLiteral("token_type"), QStringLiteral("bearer")},
            {QStringLiteral("expires_in"), accessLifetime},
            {QStringLiteral("expires_at"), double(expires.toMSecsSinceEpoch()) / 1000.0},
            {QStringLiteral("user"), user},
        });
    }

    std::optional<Holder> bearer(const RecordedRequest& request) const
    {
        const QByteArray header = request.header("Authorization");
        if (!header.startsWith("Bearer "))
            return std::nullopt;
        const QString token = QString::fromUtf8(header.mid(7));
        if (!access.contains(token))
            return std::nullopt;
        return access.value(token);
    }

    // The header rule of a path; returns the refusal, or none to go on.
    std::optional<Reply> check(Rule rule, const RecordedRequest& request, const QString& path)
    {
        const QByteArray apikey = request.header("apikey");
        const QByteArray authorization = request.header("Authorization");
        const bool authPath = rule == Rule::auth || rule == Rule::authBearer;
        auto violation = [&](const QString& what) {
            violations.append(path + QStringLiteral(": ") + what);
            return authPath ? jsonReply({{QStringLiteral("msg"), what}}, 401) : functionError(what, 401);
        };
        if (authPath && apikey != publishableKey.toUtf8())
            return violation(QStringLiteral("missing or wrong apikey"));
        if (!authPath && !apikey.isEmpty())
            return violation(QStringLiteral("apikey sent to a function"));
        if (request.header("Content-Type") != "application/json" && request.method == "POST")
            return violation(QStringLiteral("no JSON content type"));
        switch (rule) {
        case Rule::auth:
        case Rule::none:
            if (!authorization.isEmpty())
                return violation(QStringLiteral("unexpected Authorization"));
            return std::nullopt;
        case Rule::optionalBearer:
            if (authorization.isEmpty())
                return std::nullopt;
            [[fallthrough]];
        case Rule::authBearer:
        case Rule::bearer:
            if (!authorization.startsWith("Bearer "))
                return violation(QStringLiteral("no bearer token"));
            if (!bearer(request))
                return authPath ? jsonReply({{QStringLiteral("msg"), QStringLiteral("invalid JWT")}}, 401)
                                : functionError(QStringLiteral("Invalid JWT"), 401);
            return std::nullopt;
        case Rule::cleanupPass:
            if (cleanupPass.isEmpty() || authorization != "Bearer " + cleanupPass.toUtf8())
                return violation(QStringLiteral("no cleanup pass"));
            return std::nullopt;
        }
        return std::nullopt;
    }
};

void FakeBackend::route(const QByteArray& method, const QString& path, Rule rule, FakeHttpServer::Handler handler)
{
    const std::weak_ptr<State> weak = m_state;
    m_server.on(method, root + path, [weak, rule, path, handler](const RecordedRequest& request) {
        const auto state = weak.lock();
        if (!state)
            return Reply::text("gone", 503);
        {
            std::lock_guard lock(state->mutex);
            if (auto refusal = state->check(rule, request, path))
                return *refusal;
            const QString query = QString::fromUtf8(request.target.mid(request.target.indexOf('?') + 1));
            const QString withQuery = path + u'?' + query;
            if (state->failures.contains(withQuery))
                return state->failures.value(withQuery);
            if (state->failures.contains(path))
                return state->failures.value(path);
        }
        return handler(request);
    });
}

FakeBackend::FakeBackend()
    : m_state(std::make_shared<State>())
{
    State* s = m_state.get();
    auto locked = [s](auto fn) {
        return [s, fn](const RecordedRequest& request) {
            std::lock_guard lock(s->mutex);
            return fn(request);
        };
    };

    route("POST", QStringLiteral("auth/v1/otp"), Rule::auth, locked([s](const RecordedRequest& request) {
              const QJsonObject body = bodyOf(request);
              if (request.query.hasQueryItem(QStringLiteral("redirect_to"))) {
                  if (body.value(QStringLiteral("code_challenge_method")).toString() != u"s256")
                      return jsonReply({{QStringLiteral("msg"), QStringLiteral("bad challenge method")}}, 400);
                  s->lastLinkCode = s->next(QStringLiteral("link"));
                  s->linkCodes.insert(s->lastLinkCode, {body.value(QStringLiteral("email")).toString(),
                                                        body.value(QStringLiteral("code_challenge")).toString()});
              }
              return jsonReply({});
          }));
    route("POST", QStringLiteral("auth/v1/verify"), Rule::auth, locked([s](const RecordedRequest& request) {
              const QJsonObject body = bodyOf(request);
              if (body.value(QStringLiteral("token")).toString() != emailCode)
                  return jsonReply({{QStringLiteral("msg"), QStringLiteral("Token has expired or is invalid")}}, 403);
              const QString email = body.value(QStringLiteral("email")).toString();
              return s->session({s->userFor(email), email});
          }));
    route("POST", QStringLiteral("auth/v1/token"), Rule::auth, locked([s](const RecordedRequest& request) {
              const QJsonObject body = bodyOf(request);
              const QString grant = request.query.queryItemValue(QStringLiteral("grant_type"));
              if (grant == u"pkce") {
                  const QString code = body.value(QStringLiteral("auth_code")).toString();
                  const auto flow = s->linkCodes.take(code); // each code serves once
                  if (flow.second.isEmpty() || s256(body.value(QStringLiteral("code_verifier")).toString()) != flow.second)
                      return jsonReply({{QStringLiteral("error_description"),
                                         QStringLiteral("invalid flow state, no valid flow state found")}},
                                       404);
                  const std::optional<QString> email = flow.first.isEmpty() ? std::nullopt : std::optional(flow.first);
                  return s->session({s->userFor(email), email});
              }
              if (grant == u"refresh_token") {
                  const QString token = body.value(QStringLiteral("refresh_token")).toString();
                  if (!s->refresh.contains(token))
                      return jsonReply({{QStringLiteral("error_description"), QStringLiteral("Invalid Refresh Token")}}, 400);
                  return s->session(s->refresh.take(token));
              }
              return jsonReply({{QStringLiteral("msg"), QStringLiteral("unsupported grant type")}}, 400);
          }));
    route("POST", QStringLiteral("auth/v1/logout"), Rule::authBearer, locked([s](const RecordedRequest& request) {
              s->access.remove(QString::fromUtf8(request.header("Authorization").mid(7)));
              return Reply::text({}, 204);
          }));
    route("GET", QStringLiteral("auth/v1/settings"), Rule::auth, [](const RecordedRequest&) {
        return Reply::json(R"({"external":{"google":true,"apple":false,"github":true},"disable_signup":false})");
    });

    route("POST", QStringLiteral("functions/v1/session"), Rule::bearer, locked([s](const RecordedRequest& request) {
              Reply reply;
              if (!bodyOf(request).value(QStringLiteral("hardware_hash")).isString()) {
                  reply = functionError(QStringLiteral("hardware_hash missing"), 400);
              } else if (s->sessionAnswer == SessionAnswer::fairUse) {
                  reply = Reply::text({}, 429);
              } else if (s->sessionAnswer == SessionAnswer::reject) {
                  reply = functionError(QStringLiteral("session revoked"), 401);
              } else if (s->sessionAnswer == SessionAnswer::fail) {
                  reply = Reply::text("upstream unavailable", 503);
              } else {
                  s->cleanupPass = s->next(QStringLiteral("pass"));
                  const QDateTime expires = Clock::current().now().addSecs(s->credentialLifetime);
                  reply = jsonReply({
                      {QStringLiteral("openai_key"), s->next(QStringLiteral("sk-hosted"))},
                      {QStringLiteral("cleanup_pass"), s->cleanupPass},
                      {QStringLiteral("expires_at"), double(expires.toMSecsSinceEpoch()) / 1000.0},
                      {QStringLiteral("admin"), s->admin},
                  });
              }
              reply.delayMs = s->sessionDelayMs;
              return reply;
          }));
    route("POST", QStringLiteral("functions/v1/export"), Rule::bearer, locked([s](const RecordedRequest& request) {
              const Holder holder = *s->bearer(request);
              return jsonReply({{QStringLiteral("user_id"), holder.userID}, {QStringLiteral("macs"), QJsonArray()}});
          }));
    route("POST", QStringLiteral("functions/v1/delete-account"), Rule::bearer,
          locked([s](const RecordedRequest& request) {
              const QString user = s->bearer(request)->userID;
              s->access.removeIf([&](auto entry) { return entry.value().userID == user; });
              s->refresh.removeIf([&](auto entry) { return entry.value().userID == user; });
              return jsonReply({{QStringLiteral("deleted"), true}});
          }));
    route("POST", QStringLiteral("functions/v1/redeem"), Rule::none, locked([s](const RecordedRequest& request) {
              const QJsonObject body = bodyOf(request);
              if (body.value(QStringLiteral("code")).toString() != adminCode)
                  return functionError(QStringLiteral("invalid_code"), 409);
              const QJsonValue email = body.value(QStringLiteral("email"));
              const std::optional<QString> address =
                  email.isString() ? email.toString() : s->next(QStringLiteral("guest")) + QStringLiteral("@invite.tovik.test");
              return s->session({s->userFor(address), address});
          }));
    route("POST", QStringLiteral("functions/v1/admin"), Rule::bearer, locked([s](const RecordedRequest& request) {
              if (!s->admin)
                  return functionError(QStringLiteral("admins only"), 403);
              const QString action = bodyOf(request).value(QStringLiteral("action")).toString();
              if (action == u"reports")
                  return jsonReply({{QStringLiteral("reports"), s->reports}});
              if (action == u"report_valid")
                  return jsonReply({{QStringLiteral("ok"), true}});
              return Reply::json("{}", 400);
          }));
    route("POST", QStringLiteral("functions/v1/rewards"), Rule::bearer, locked([s](const RecordedRequest& request) {
              const QJsonObject body = bodyOf(request);
              const QString action = body.value(QStringLiteral("action")).toString();
              if (action == u"invite")
                  return jsonReply({{QStringLiteral("code"), s->referralCode}, {QStringLiteral("joined"), s->joined}});
              if (action == u"claim") {
                  if (body.value(QStringLiteral("code")).toString() == s->referralCode)
                      return functionError(QStringLiteral("own_code"), 409);
                  return jsonReply({{QStringLiteral("ok"), true}});
              }
              return Reply::json("{}", 400);
          }));
    route("POST", QStringLiteral("functions/v1/feedback"), Rule::optionalBearer,
          [](const RecordedRequest&) { return jsonReply({{QStringLiteral("ok"), true}}); });
    route("POST", QStringLiteral("functions/v1/cleanup"), Rule::cleanupPass,
          [](const RecordedRequest&) { return Reply::events(openAIAnswer({QStringLiteral("Cleaned text.")})); });
}

QUrl FakeBackend::baseURL() const
{
    return m_server.url(QStringLiteral("/project"));
}

void FakeBackend::onFunction(const QString& name, Rule rule, FakeHttpServer::Handler handler)
{
    route("POST", QStringLiteral("functions/v1/") + name, rule, std::move(handler));
}

void FakeBackend::failAuth(const QString& pathAndQuery, Reply reply)
{
    std::lock_guard lock(m_state->mutex);
    m_state->failures.insert(pathAndQuery, std::move(reply));
}

void FakeBackend::failFunction(const QString& name, Reply reply)
{
    std::lock_guard lock(m_state->mutex);
    m_state->failures.insert(QStringLiteral("functions/v1/") + name, std::move(reply));
}

QUrl FakeBackend::latestLinkCallback(bool inFragment) const
{
    std::lock_guard lock(m_state->mutex);
    const QString item = QStringLiteral("code=") + m_state->lastLinkCode;
    return QUrl(QStringLiteral("tovik://auth-callback") + (inFragment ? u'#' : u'?') + item);
}

QUrl FakeBackend::browserCallback(const QUrl& authorizeURL)
{
    const QUrlQuery query(authorizeURL);
    std::lock_guard lock(m_state->mutex);
    const QString code = m_state->next(QStringLiteral("browser"));
    m_state->linkCodes.insert(code, {QString(), query.queryItemValue(QStringLiteral("code_challenge"))});
    return QUrl(query.queryItemValue(QStringLiteral("redirect_to"), QUrl::FullyDecoded) + QStringLiteral("?code=") + code);
}

void FakeBackend::setAccessLifetime(int seconds)
{
    std::lock_guard lock(m_state->mutex);
    m_state->accessLifetime = seconds;
}

void FakeBackend::revokeAllTokens()
{
    std::lock_guard lock(m_state->mutex);
    m_state->access.clear();
    m_state->refresh.clear();
}

void FakeBackend::revokeRefreshTokens()
{
    std::lock_guard lock(m_state->mutex);
    m_state->refresh.clear();
}

void FakeBackend::setSessionAnswer(SessionAnswer answer)
{
    std::lock_guard lock(m_state->mutex);
    m_state->sessionAnswer = answer;
}

void FakeBackend::setCredentialLifetime(int seconds)
{
    std::lock_guard lock(m_state->mutex);
    m_state->credentialLifetime = seconds;
}

void FakeBackend::setAdmin(bool admin)
{
    std::lock_guard lock(m_state->mutex);
    m_state->admin = admin;
}

void FakeBackend::setReferral(const QString& code, qint64 joined)
{
    std::lock_guard lock(m_state->mutex);
    m_state->referralCode = code;
    m_state->joined = joined;
}

void FakeBackend::setReports(const QJsonArray& reports)
{
    std::lock_guard lock(m_state->mutex);
    m_state->reports = reports;
}

void FakeBackend::setSessionDelayMs(int ms)
{
    std::lock_guard lock(m_state->mutex);
    m_state->sessionDelayMs = ms;
}

QString FakeBackend::cleanupPass() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->cleanupPass;
}

QStringList FakeBackend::violations() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->violations;
}

QList<RecordedRequest> FakeBackend::requests(const QString& path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest& request : m_server.requests()) {
        if (relative(request.path) == path)
            matching.append(request);
    }
    return matching;
}

QList<QJsonObject> FakeBackend::bodies(const QString& path) const
{
    QList<QJsonObject> objects;
    for (const RecordedRequest& request : requests(path))
        objects.append(bodyOf(request));
    return objects;
}

} // namespace tovik::fakes
