#include "app/probe/screen_probe.h"

#include "app/insertion/browser_apps.h"
#include "app/insertion/screen_text.h"
#include "app/probe/probe_arguments.h"
#include "core/brand/brand.h"
#include "core/brand/user_folders.h"
#include "core/error.h"
#include "core/text/linux_reading.h"
#include "platform/accessibility/ax.h"
#include "platform/accessibility/ax_names.h"
#include "platform/workspace/workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovik::ScreenProbe {

namespace N = platform::AXNames;
using ProbeArguments::expandHome;
using ProbeArguments::option;
using ProbeArguments::parsePid;
using ProbeArguments::slug;
using platform::AX::attribute;
using platform::AXElementRef;

namespace {

constexpr double nudgeWait = 1.0;
constexpr double defaultDelay = 5.0;
constexpr int valueLimit = 4000;

QJsonValue orNull(const std::optional<QString>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonArray frameArray(const QRectF& frame)
{
    QJsonArray out;
    for (double v : {frame.x(), frame.y(), frame.width(), frame.height()})
        out.append(qint64(std::trunc(v)));
    return out;
}

bool finite(const QRectF& frame)
{
    return std::isfinite(frame.x()) && std::isfinite(frame.y()) && std::isfinite(frame.width())
        && std::isfinite(frame.height());
}

QJsonObject variantObject(const Variant& variant, const std::optional<ScreenReader::Reading>& reading)
{
    QJsonObject object{{QStringLiteral("name"), variant.name}, {QStringLiteral("about"), variant.about}};
    if (!reading) {
        object.insert(QStringLiteral("error"), QStringLiteral("No window to read"));
        return object;
    }
    QStringList texts;
    QJsonArray pieces;
    for (const ScreenReader::Piece& piece : reading->pieces) {
        texts.append(piece.text);
        QJsonObject p{{QStringLiteral("text"), piece.text}, {QStringLiteral("role"), piece.role}};
        if (piece.frame && finite(*piece.frame))
            p.insert(QStringLiteral("frame"), frameArray(*piece.frame));
        pieces.append(p);
    }
    const std::optional<QString> full = CommandRequest::screenText(texts, std::numeric_limits<int>::max());
    const std::optional<QString> sent = reading->text();
    const int words = full ? wordCount(*full) : 0;
    object.insert(QStringLiteral("seconds"), std::round(reading->seconds * 1000.0) / 1000.0);
    object.insert(QStringLiteral("elements"), reading->nodes);
    object.insert(QStringLiteral("stoppedAtBudget"), orNull(reading->stoppedBy));
    object.insert(QStringLiteral("pieceCount"), int(reading->pieces.size()));
    object.insert(QStringLiteral("words"), words);
    object.insert(QStringLiteral("wordsSent"), sent ? wordCount(*sent) : 0);
    object.insert(QStringLiteral("cutAtLimit"), words > ScreenReader::contextLimitWords);
    object.insert(QStringLiteral("text"), sent.value_or(QString()));
    object.insert(QStringLiteral("pieces"), pieces);
    if (variant.options.contentFirst)
        object.insert(QStringLiteral("webAreas"), reading->webAreas);
    if (variant.options.wholePageIfFits)
        object.insert(QStringLiteral("overLimitSoAroundWindow"), reading->fellBackToWindow);
    if (variant.options.retryWhenEmpty)
        object.insert(QStringLiteral("retried"), reading->retried);
    if (reading->url)
        object.insert(QStringLiteral("url"), *reading->url);
    return object;
}

QString reportBlock(const Variant& variant, const QJsonObject& object, const ScreenReader::Reading& reading)
{
    QString line = QStringLiteral("===== ") + variant.name + QStringLiteral(": ")
        + QString::number(object.value(QStringLiteral("words")).toInt()) + QStringLiteral(" words, ")
        + QString::number(reading.nodes) + QStringLiteral(" elements, ") + QString::asprintf("%.2f", reading.seconds)
        + QStringLiteral(" s");
    if (reading.stoppedBy)
        line += QStringLiteral(", stopped at the ") + *reading.stoppedBy + QStringLiteral(" budget");
    line += QStringLiteral(" =====");
    return line + u'\n' + variant.about + QStringLiteral("\n\n") + object.value(QStringLiteral("text")).toString()
        + QStringLiteral("\n\n");
}

// Creates a new file of the folder for the owner alone (0600, whatever the umask) and
// writes it. Whatever already has the name (a planted file, a symbolic or hard link) is
// refused, never written through or replaced: what other applications show is private.
void writeFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw Error(QStringLiteral("cannot create ") + path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    QFile file;
    if (::fchmod(fd, 0600) != 0 || !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)
        || file.write(bytes) != bytes.size() || !file.flush()) {
        if (!file.isOpen())
            ::close(fd);
        ::unlink(native.constData());
        throw Error(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString());
    }
}

// The first of "stem", "stem-2", "stem-3"... under which neither file exists yet (a name
// taken by anything, a dangling link included, is passed over).
QString freeName(const QString& folder, const QString& stem)
{
    const QDir dir(folder);
    const auto taken = [&](const QString& name) {
        struct stat info {};
        return ::lstat(QFile::encodeName(dir.filePath(name)).constData(), &info) == 0;
    };
    for (int n = 1; n <= 99; ++n) {
        const QString base = n == 1 ? stem : stem + u'-' + QString::number(n);
        if (!taken(base + QStringLiteral(".json")) && !taken(base + QStringLiteral(".txt")))
            return base;
    }
    throw Error(QStringLiteral("cannot create ") + dir.filePath(stem) + QStringLiteral(".json: every name is taken"));
}

// The folder the captures go to: made for the owner alone when missing; an existing one
// must be the user's own, so that nobody else can read or swap the files.
void prepareFolder(const QString& folder)
{
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0) {
        if (!UserFolders::makePrivateFolder(folder))
            throw Error(QStringLiteral("cannot create the folder ") + folder);
        return;
    }
    if (!S_ISDIR(info.st_mode))
        throw Error(QStringLiteral("cannot create the folder ") + folder + QStringLiteral(": not a folder"));
    if (info.st_uid != ::geteuid())
        throw Error(QStringLiteral("cannot write into ") + folder + QStringLiteral(": it belongs to another user"));
}

} // namespace

const QList<Variant>& variants()
{
    static const QList<Variant> list{
        {QStringLiteral("shipped-2026-10"),
         QStringLiteral("As shipped before the lab: the focused window, clipped to its frame, 0.6 s and 6,000 elements at most."),
         {0.6, 6000, 60, true, false, true, false, false}},
        {QStringLiteral("content-first"),
         QStringLiteral("The web page first (largest AXWebArea, browser bars left out), clipped to the window, 1.5 s and 20,000 elements. Retries once when empty."),
         {1.5, 20000, 80, true, true, true, false, true}},
        {QStringLiteral("whole-page"),
         QStringLiteral("Production since the lab fix (with content first). The whole page (scrolled away or not) when it fits 6,000 words; else the window's part widened before and after it to 6,000 words. Retries once when empty."),
         {1.5, 20000, 80, true, true, true, true, true}},
        {QStringLiteral("everything"),
         QStringLiteral("Diagnostic: the whole window tree, scrolled away or not, 8 s and 150,000 elements. Never sent; shows what exists."),
         {8, 150000, 120, false, false, true, false, false}},
    };
    return list;
}

int wordCount(const QString& text)
{
    return CommandRequest::wordCount(text);
}

QString defaultDirectory()
{
    const QString variable = qEnvironmentVariable("TOVIK_PROBE_DIR");
    if (!variable.isEmpty())
        return expandHome(variable);
    return Brand::supportDirectory() + QStringLiteral("/Screen captures");
}

std::optional<QString> nudge(const Environment& env, const platform::RunningApp& app)
{
    if (!app.bundleID)
        return std::nullopt;
    QString name;
    if (BrowserApps::electronBundles().contains(*app.bundleID))
        name = N::manualAccessibility;
    else if (BrowserApps::chromiumBundles().contains(*app.bundleID))
        name = N::enhancedUserInterface;
    else
        return std::nullopt;
    const AXElementRef element = env.accessibility.applicationElement(app.pid);
    const std::optional<bool> was = attribute<bool>(element, name);
    if (element)
        element->setAttribute(name, platform::AXValue(true));
    const QString state = !was ? QStringLiteral("unknown") : *was ? QStringLiteral("on") : QStringLiteral("off");
    return name + QStringLiteral(" (was ") + state + u')';
}

QJsonObject focused(const Environment& env, qint32 pid)
{
    const AXElementRef element =
        attribute<AXElementRef>(env.accessibility.applicationElement(pid), N::focusedUIElement).value_or(nullptr);
    if (!element)
        return {{QStringLiteral("role"), QJsonValue(QJsonValue::Null)}};
    const auto subrole = attribute<QString>(element, N::subrole);
    QJsonObject object{{QStringLiteral("role"), orNull(attribute<QString>(element, N::role))},
                       {QStringLiteral("subrole"), orNull(subrole)}};
    const auto editable = attribute<bool>(element, N::editable);
    object.insert(QStringLiteral("editable"), editable ? *editable : platform::AX::isSettable(element, N::value));
    if (subrole == N::secureTextField) {
        object.insert(QStringLiteral("value"), QStringLiteral("(password field: never read)"));
        return object;
    }
    if (const auto value = attribute<QString>(element, N::value)) {
        object.insert(QStringLiteral("value"), ProbeArguments::cut(*value, valueLimit));
        object.insert(QStringLiteral("valueWords"), wordCount(*value));
    }
    const std::pair<const char*, QString> extras[] = {
        {"selectedText", N::selectedText}, {"title", N::title}, {"description", N::description}};
    for (const auto& [key, name] : extras) {
        const auto text = attribute<QString>(element, name);
        if (text && !text->isEmpty())
            object.insert(QString::fromLatin1(key), *text);
    }
    return object;
}

QString capture(const Environment& env, const platform::RunningApp& app, const std::optional<QString>& label,
                const QString& folder)
{
    const qint32 pid = app.pid;
    const QDateTime start = env.now();
    const std::optional<QString> note = nudge(env, app);
    if (note && !note->contains(u"was on"))
        env.sleep(nudgeWait);

    QJsonObject document{
        {QStringLiteral("app"), app.name.value_or(QStringLiteral("?"))},
        {QStringLiteral("bundleID"), app.bundleID.value_or(QStringLiteral("?"))},
        {QStringLiteral("capturedAt"), start.toUTC().toString(Qt::ISODate)},
        {QStringLiteral("probeVersion"), 1},
        {QStringLiteral("contextLimitWords"), ScreenReader::contextLimitWords},
        {QStringLiteral("focused"), focused(env, pid)},
    };
    if (label)
        document.insert(QStringLiteral("label"), *label);
    if (note)
        document.insert(QStringLiteral("accessibilityNudge"), *note);

    const ScreenReader::Environment readerEnv{env.accessibility, env.uptime, env.sleep};
    QJsonArray variantObjects;
    QString blocks;
    std::optional<QString> windowTitle;
    std::optional<QString> url;
    for (const Variant& variant : variants()) {
        const auto reading = ScreenReader::walk(readerEnv, pid, variant.options);
        const QJsonObject object = variantObject(variant, reading);
        variantObjects.append(object);
        if (!reading)
            continue;
        if (!windowTitle)
            windowTitle = reading->windowTitle.value_or(QString());
        if (!url && reading->url)
            url = reading->url;
        blocks += reportBlock(variant, object, *reading);
    }
    document.insert(QStringLiteral("variants"), variantObjects);
    if (windowTitle)
        document.insert(QStringLiteral("windowTitle"), *windowTitle);
    if (url)
        document.insert(QStringLiteral("url"), *url);
    document.insert(QStringLiteral("probeSeconds"), double(start.msecsTo(env.now())) / 1000.0);

    prepareFolder(folder);
    const QString stem = start.toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss")) + u'_'
        + slug(label.value_or(app.name.value_or(QStringLiteral("app"))));
    const QString base = freeName(folder, stem);
    const QString jsonPath = QDir(folder).filePath(base + QStringLiteral(".json"));
    writeFile(jsonPath, QJsonDocument(document).toJson(QJsonDocument::Indented));

    QString report = document.value(QStringLiteral("app")).toString() + QStringLiteral(" (")
        + document.value(QStringLiteral("bundleID")).toString() + QStringLiteral(")  \u00b7  ") + windowTitle.value_or(QString())
        + u'\n';
    if (url)
        report += *url + u'\n';
    report += u'\n' + blocks;
    writeFile(QDir(folder).filePath(base + QStringLiteral(".txt")), report.toUtf8());
    return jsonPath;
}

int runFromCommandLine(const Environment& env, const QStringList& arguments)
{
    if (!env.accessibility.isTrusted()) {
        env.print(LinuxReading::of(
            QStringLiteral("Accessibility isn't allowed for this process (System Settings, Privacy and Security, Accessibility).")));
        return 1;
    }
    const double delay = ProbeArguments::delay(option(arguments, QStringLiteral("--delay")), defaultDelay);
    if (delay > 0) {
        env.print(QStringLiteral("Capturing the window in front in ") + QString::number(qint64(std::trunc(delay)))
                  + QStringLiteral(" s\u2026"));
        env.sleep(delay);
    }

    std::optional<platform::RunningApp> app;
    if (const auto pid = parsePid(option(arguments, QStringLiteral("--pid")))) {
        app = env.workspace.app(*pid);
    } else if (const auto bundle = option(arguments, QStringLiteral("--bundle"))) {
        for (const platform::RunningApp& running : env.workspace.runningApps()) {
            if (running.bundleID == *bundle) {
                app = running;
                break;
            }
        }
    } else {
        app = env.workspace.frontmost();
    }
    if (!app) {
        env.print(QStringLiteral("No such app running"));
        return 1;
    }
    const auto out = option(arguments, QStringLiteral("--out"));
    const QString folder = out ? expandHome(*out) : defaultDirectory();
    try {
        env.print(capture(env, *app, option(arguments, QStringLiteral("--label")), folder));
        return 0;
    } catch (const Error& error) {
        env.print(QStringLiteral("Capture failed: ") + error.description());
        return 1;
    }
}

} // namespace tovik::ScreenProbe
