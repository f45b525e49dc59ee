#include "core/update/tool_runner.h"

#include "core/update/update_files.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tovik::AppUpdate {

namespace {

using Clock = std::chrono::steady_clock;

// Reads what is there and reaps the child when it has ended; true once it has.
bool pump(int fd, pid_t pid, int waitMs, QByteArray& output, int& status, bool& open)
{
    if (open) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, waitMs) > 0) {
            char buffer[65536];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                output.append(buffer, n);
            else if (n == 0 || (errno != EINTR && errno != EAGAIN))
                open = false;
        }
    } else {
        ::usleep(useconds_t(std::min(waitMs, 20)) * 1000);
    }
    int raw = 0;
    if (::waitpid(pid, &raw, WNOHANG) == pid) {
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return true;
    }
    return false;
}

} // namespace

ToolResult run(const QString& program, const QStringList& arguments, double timeout)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return {-1, systemText(errno)};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> storage{path};
    for (const QString& a : arguments)
        storage.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return {-1, systemText(spawned)};
    }
    QByteArray output;
    int status = 0;
    bool open = true;
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeout);
    bool ended = false;
    while (!ended && Clock::now() < deadline)
        ended = pump(pipeFds[0], pid, 50, output, status, open);
    if (!ended) {
        ::kill(pid, SIGTERM);
        const auto grace = Clock::now() + std::chrono::seconds(1);
        while (!ended && Clock::now() < grace)
            ended = pump(pipeFds[0], pid, 50, output, status, open);
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::close(pipeFds[0]);
        return {-1, QFileInfo(program).fileName() + QStringLiteral(" took over ") + QString::number(int64_t(timeout)) + QStringLiteral(" s")};
    }
    // Drain what is left; a grandchild that keeps the pipe open costs at most 5 s.
    const auto drain = Clock::now() + std::chrono::seconds(5);
    bool drained = !open;
    while (open && Clock::now() < drain) {
        int ignored = 0;
        pump(pipeFds[0], pid, 50, output, ignored, open);
        drained = !open;
    }
    ::close(pipeFds[0]);
    if (!drained)
        return {status, QString()};
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(output);
    return {status, decoder.hasError() ? QString() : text};
}

} // namespace tovik::AppUpdate
