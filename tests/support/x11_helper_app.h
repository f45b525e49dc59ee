#pragma once

// A small application in a second process for tests on the X server: a window with a
// focused text field, driven over stdin and answering on stdout, one line each.
//   set <base64>          the field's text, all of it selected
//   text                  -> "text <base64>"
//   own <mime>=<base64>;  owns the clipboard with these types (a list, each ending in ';')
//   dump                  -> "format <mime> <base64>" per clipboard type, then "end"
//   password              the field hides what is typed (a password field)
// It prints "ready" once its field has the keyboard focus. A test starts it with
// startX11Helper(), which runs the current test program again.

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <cstdio>
#include <unistd.h>

#include "support/test_support.h"

namespace tovik::test {

inline constexpr const char* x11HelperVariable = "TOVIK_X11_HELPER";

inline void x11HelperReply(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The body of the helper; runs when the test program was started as one.
inline int runX11Helper()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tovik helper"));
    auto* field = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    window.resize(400, 80);
    window.show();
    window.activateWindow();
    field->setFocus();

    QTimer readiness;
    bool ready = false;
    QObject::connect(&readiness, &QTimer::timeout, [&] {
        if (!ready && window.isActiveWindow() && field->hasFocus()) {
            ready = true;
            x11HelperReply("ready");
        } else if (!ready) {
            window.activateWindow();
            field->setFocus();
        }
    });
    readiness.start(50);

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof(buffer));
        if (n <= 0) {
            QApplication::quit();
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            const qsizetype space = line.indexOf(' ');
            const QByteArray command = space < 0 ? line : line.left(space);
            const QByteArray argument = space < 0 ? QByteArray() : line.mid(space + 1);
            if (command == "set") {
                field->setText(QString::fromUtf8(QByteArray::fromBase64(argument)));
                field->selectAll();
            } else if (command == "text") {
                x11HelperReply("text " + field->text().toUtf8().toBase64());
            } else if (command == "own") {
                auto* mime = new QMimeData;
                for (const QByteArray& entry : argument.split(';')) {
                    const qsizetype eq = entry.indexOf('=');
                    if (eq > 0)
                        mime->setData(QString::fromUtf8(entry.left(eq)), QByteArray::fromBase64(entry.mid(eq + 1)));
                }
                QApplication::clipboard()->setMimeData(mime);
                x11HelperReply("owned");
            } else if (command == "dump") {
                const QMimeData* mime = QApplication::clipboard()->mimeData();
                for (const QString& format : mime ? mime->formats() : QStringList())
                    x11HelperReply("format " + format.toUtf8() + ' ' + mime->data(format).toBase64());
                x11HelperReply("end");
            } else if (command == "password") {
                field->setEchoMode(QLineEdit::Password);
                x11HelperReply("hidden");
            } else if (command == "quit") {
                QApplication::quit();
            }
        }
    });
    return QApplication::exec();
}

// The helper as seen from the test: a process and its answers.
class X11Helper {
public:
    // Starts the current program again as the helper (through the test named `test`).
    bool start(const QString& test, const QList<std::pair<QString, QString>>& extraEnvironment = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(x11HelperVariable), QStringLiteral("1"));
        // The helper stands for another application: under ThreadSanitizer what races there
        // is Qt's accessibility bridge and its bus thread, uninstrumented code whose locks the
        // sanitizer cannot see. The reader under test keeps reporting.
        if (env.contains(QStringLiteral("TSAN_OPTIONS")))
            env.insert(QStringLiteral("TSAN_OPTIONS"), env.value(QStringLiteral("TSAN_OPTIONS")) + QStringLiteral(":report_bugs=0"));
        for (const auto& [name, value] : extraEnvironment)
            env.insert(name, value);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
        return m_process.waitForStarted(5000) && waitFor("ready").has_value();
    }
    ~X11Helper()
    {
        if (m_process.state() != QProcess::NotRunning) {
            send("quit");
            if (!m_process.waitForFinished(3000))
                m_process.kill();
            m_process.waitForFinished(1000);
        }
    }
    qint32 pid() const { return qint32(m_process.processId()); }
    void send(const QByteArray& line)
    {
        m_process.write(line + '\n');
        m_process.waitForBytesWritten(1000);
    }
    // The next line starting with `prefix` (the rest of it), running our event loop meanwhile.
    std::optional<QByteArray> waitFor(const QByteArray& prefix, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::optional<QByteArray> found;
        waitUntil(
            [&] {
                while (m_process.canReadLine()) {
                    const QByteArray line = m_process.readLine().trimmed();
                    if (line.startsWith(prefix)) {
                        found = line.mid(prefix.size()).trimmed();
                        return true;
                    }
                    m_lines.append(line);
                }
                return false;
            },
            limit);
        return found;
    }
    QString fieldText()
    {
        send("text");
        const auto line = waitFor("text");
        return line ? QString::fromUtf8(QByteArray::fromBase64(*line)) : QString();
    }
    QList<QByteArray> lines() const { return m_lines; }

private:
    QProcess m_process;
    QList<QByteArray> m_lines;
};

} // namespace tovik::test

// Every test program that uses the helper declares it with this line at file scope;
// the test only does something when the program runs as the helper.
#define TOVIK_X11_HELPER_TEST(Suite)                                                     \
    TEST(Suite, Run)                                                                      \
    {                                                                                     \
        if (qEnvironmentVariableIsEmpty(tovik::test::x11HelperVariable))                  \
            GTEST_SKIP() << "runs only as the helper process";                            \
        std::exit(tovik::test::runX11Helper());                                           \
    }
