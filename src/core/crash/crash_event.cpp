#include "core/crash/crash_event.h"

#include "core/log/log_scrub.h"

#include <QJsonArray>
#include <QSet>
#include <QUuid>

namespace tovik::CrashEvent {

namespace {

QString hex(quint64 value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}

const RawReport::Mapping* mappingOf(const RawReport::Report& report, quint64 address)
{
    for (const RawReport::Mapping& m : report.maps) {
        if (address >= m.start && address < m.end)
            return &m;
    }
    return nullptr;
}

const struct {
    RawReport::Kind kind;
    const char* mechanism;
    const char* level;
} kinds[] = {
    {RawReport::Kind::signal, "signalhandler", "fatal"},
    {RawReport::Kind::fatal, "fatal", "fatal"},
    {RawReport::Kind::exception, "exception", "fatal"},
    {RawReport::Kind::hang, "AppHang", "error"},
};

QJsonArray frames(const RawReport::Report& report)
{
    QJsonArray out;
    // Outermost first, as crash viewers read them.
    for (auto it = report.frames.crbegin(); it != report.frames.crend(); ++it) {
        QJsonObject frame{{QStringLiteral("instruction_addr"), hex(it->address)}};
        if (const RawReport::Mapping* m = mappingOf(report, it->address)) {
            frame.insert(QStringLiteral("package"), m->path);
            frame.insert(QStringLiteral("addr_offset"), hex(it->address - m->start + m->offset));
        }
        out.append(frame);
    }
    if (!report.file.isEmpty())
        out.append(QJsonObject{{QStringLiteral("filename"), report.file}, {QStringLiteral("lineno"), report.line}});
    return out;
}

QJsonArray images(const RawReport::Report& report)
{
    QJsonArray out;
    QSet<QString> seen;
    for (const RawReport::Mapping& m : report.maps) {
        if (!m.path.startsWith(QLatin1Char('/')) || seen.contains(m.path))
            continue;
        seen.insert(m.path);
        out.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("elf")},
                               {QStringLiteral("code_file"), m.path},
                               {QStringLiteral("image_addr"), hex(m.start - m.offset)}});
    }
    return out;
}

// Rewrites the named string entries of every object in `array` with `change`.
QJsonArray rewriteEach(QJsonArray array, const QStringList& keys, QString (*change)(const QString&))
{
    for (qsizetype i = 0; i < array.size(); ++i) {
        QJsonObject item = array[i].toObject();
        for (const QString& key : keys) {
            if (item.value(key).isString())
                item.insert(key, change(item.value(key).toString()));
        }
        array[i] = item;
    }
    return array;
}

QJsonObject homelessFrames(QJsonObject owner)
{
    QJsonObject trace = owner.value(QStringLiteral("stacktrace")).toObject();
    if (trace.isEmpty())
        return owner;
    trace.insert(QStringLiteral("frames"), rewriteEach(trace.value(QStringLiteral("frames")).toArray(),
                                                       {QStringLiteral("package"), QStringLiteral("filename")},
                                                       &LogScrub::homeless));
    owner.insert(QStringLiteral("stacktrace"), trace);
    return owner;
}

// Applies `change` to each object of event[section]["values"].
QJsonObject eachValue(QJsonObject event, const QString& section, QJsonObject (*change)(QJsonObject))
{
    if (!event.contains(section))
        return event;
    if (event.value(section).isArray()) {
        QJsonArray values = event.value(section).toArray();
        for (qsizetype i = 0; i < values.size(); ++i)
            values[i] = change(values[i].toObject());
        event.insert(section, values);
        return event;
    }
    QJsonObject part = event.value(section).toObject();
    QJsonArray values = part.value(QStringLiteral("values")).toArray();
    for (qsizetype i = 0; i < values.size(); ++i)
        values[i] = change(values[i].toObject());
    part.insert(QStringLiteral("values"), values);
    event.insert(section, part);
    return event;
}

QString formatted(const QJsonValue& message)
{
    if (message.isString())
        return message.toString();
    const QJsonObject object = message.toObject();
    return object.value(QStringLiteral("formatted")).toString(object.value(QStringLiteral("message")).toString());
}

} // namespace

QJsonObject compose(const RawReport::Report& report)
{
    const auto& kind = *std::find_if(std::begin(kinds), std::end(kinds), [&](const auto& k) { return k.kind == report.kind; });
    QJsonObject exception{
        {QStringLiteral("type"), report.type},
        {QStringLiteral("mechanism"),
         QJsonObject{{QStringLiteral("type"), QString::fromLatin1(kind.mechanism)},
                     {QStringLiteral("handled"), report.kind == RawReport::Kind::hang}}},
        {QStringLiteral("stacktrace"), QJsonObject{{QStringLiteral("frames"), frames(report)}}},
    };
    if (!report.value.isEmpty())
        exception.insert(QStringLiteral("value"), report.value);
    if (report.signal)
        exception.insert(QStringLiteral("signal"), report.signal);
    QJsonArray crumbs;
    for (const RawReport::Crumb& crumb : report.crumbs)
        crumbs.append(QJsonObject{{QStringLiteral("timestamp"), double(crumb.time)},
                                  {QStringLiteral("level"), QStringLiteral("error")},
                                  {QStringLiteral("category"), QStringLiteral("log")},
                                  {QStringLiteral("message"), crumb.message}});
    return {
        {QStringLiteral("event_id"), QUuid::createUuid().toString(QUuid::Id128)},
        {QStringLiteral("timestamp"), double(report.time)},
        {QStringLiteral("platform"), QStringLiteral("native")},
        {QStringLiteral("level"), QString::fromLatin1(kind.level)},
        {QStringLiteral("release"), report.release},
        {QStringLiteral("dist"), report.build},
        {QStringLiteral("environment"), QStringLiteral("release")},
        {QStringLiteral("exception"), QJsonObject{{QStringLiteral("values"), QJsonArray{exception}}}},
        {QStringLiteral("breadcrumbs"), QJsonObject{{QStringLiteral("values"), crumbs}}},
        {QStringLiteral("debug_meta"), QJsonObject{{QStringLiteral("images"), images(report)}}},
        {QStringLiteral("contexts"), QJsonObject{{QStringLiteral("os"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Linux")}}}}},
    };
}

QJsonObject scrubBreadcrumb(QJsonObject crumb)
{
    if (crumb.value(QStringLiteral("message")).isString())
        crumb.insert(QStringLiteral("message"), LogScrub::scrub(crumb.value(QStringLiteral("message")).toString()));
    crumb.remove(QStringLiteral("data"));
    return crumb;
}

QJsonObject scrub(QJsonObject event)
{
    for (const char* key : {"user", "server_name", "request", "extra"})
        event.remove(QLatin1String(key));

    if (event.contains(QStringLiteral("contexts"))) {
        QJsonObject contexts = event.value(QStringLiteral("contexts")).toObject();
        if (contexts.contains(QStringLiteral("device"))) {
            QJsonObject device = contexts.value(QStringLiteral("device")).toObject();
            device.remove(QStringLiteral("name"));
            contexts.insert(QStringLiteral("device"), device);
        }
        contexts.remove(QStringLiteral("culture"));
        event.insert(QStringLiteral("contexts"), contexts);
    }

    if (event.contains(QStringLiteral("message")))
        event.insert(QStringLiteral("message"),
                     QJsonObject{{QStringLiteral("formatted"), LogScrub::scrub(formatted(event.value(QStringLiteral("message"))))}});

    event = eachValue(event, QStringLiteral("exception"), [](QJsonObject exception) {
        if (exception.value(QStringLiteral("value")).isString())
            exception.insert(QStringLiteral("value"), LogScrub::scrub(exception.value(QStringLiteral("value")).toString()));
        return homelessFrames(exception);
    });
    event = eachValue(event, QStringLiteral("threads"), &homelessFrames);
    event = eachValue(event, QStringLiteral("breadcrumbs"), &scrubBreadcrumb);

    if (event.contains(QStringLiteral("debug_meta"))) {
        QJsonObject meta = event.value(QStringLiteral("debug_meta")).toObject();
        meta.insert(QStringLiteral("images"), rewriteEach(meta.value(QStringLiteral("images")).toArray(),
                                                          {QStringLiteral("code_file")}, &LogScrub::homeless));
        event.insert(QStringLiteral("debug_meta"), meta);
    }
    return event;
}

} // namespace tovik::CrashEvent
