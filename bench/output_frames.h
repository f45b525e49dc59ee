#pragma once

// A rectangle of a compositor's output read back frame by frame (zwlr_screencopy_manager_v1,
// into shared-memory buffers of our own), the way a screen recorder sees what the programs
// drew: with `next`, only the frames the compositor shows with something changed.

#include "wlr-screencopy-unstable-v1-client.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace tovik::bench::seen {

class OutputFrames {
public:
    OutputFrames(const QString& socket, QRect area) : m_area(area)
    {
        m_display = wl_display_connect(socket.toLocal8Bit().constData());
        if (!m_display)
            return;
        m_registry = wl_display_get_registry(m_display);
        static const wl_registry_listener listener{
            [](void* data, wl_registry* r, uint32_t name, const char* interface, uint32_t version) {
                auto* self = static_cast<OutputFrames*>(data);
                if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0) {
                    self->m_version = std::min<uint32_t>(version, 3);
                    self->m_manager = static_cast<zwlr_screencopy_manager_v1*>(
                        wl_registry_bind(r, name, &zwlr_screencopy_manager_v1_interface, self->m_version));
                } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
                    self->m_shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
                } else if (std::strcmp(interface, wl_output_interface.name) == 0 && !self->m_output) {
                    self->m_output = static_cast<wl_output*>(wl_registry_bind(r, name, &wl_output_interface, 1));
                }
            },
            [](void*, wl_registry*, uint32_t) {}};
        wl_registry_add_listener(m_registry, &listener, this);
        wl_display_roundtrip(m_display);
    }
    ~OutputFrames()
    {
        if (!m_display)
            return;
        if (m_frame)
            zwlr_screencopy_frame_v1_destroy(m_frame);
        dropBuffer();
        if (m_manager)
            zwlr_screencopy_manager_v1_destroy(m_manager);
        if (m_output)
            wl_output_destroy(m_output);
        if (m_shm)
            wl_shm_destroy(m_shm);
        wl_registry_destroy(m_registry);
        wl_display_disconnect(m_display);
    }
    OutputFrames(const OutputFrames&) = delete;
    OutputFrames& operator=(const OutputFrames&) = delete;

    // Empty when frames can be read; else what the compositor lacks.
    QString error() const
    {
        if (!m_display)
            return QStringLiteral("no connection to the compositor");
        if (!m_manager || !m_shm || !m_output)
            return QStringLiteral("the compositor offers no screencopy, shm or output");
        if (m_version < 2)
            return QStringLiteral("the compositor's screencopy has no copy with damage");
        return {};
    }

    // The area as the compositor's next frame shows it (empty when it failed).
    QByteArray take()
    {
        QByteArray out;
        capture(false, 3000, &out);
        return out;
    }
    // Waits up to `ms` for the next frame the compositor shows with damage since our last copy
    // (anywhere on the output: the area may be unchanged); false when none came. `now` gets
    // the area.
    bool next(QByteArray* now, double ms) { return capture(true, ms, now); }
    // Whether the area differs from `before` in the next damaged frame within `ms`; `now`
    // gets it when it does.
    bool differs(const QByteArray& before, QByteArray* now, double ms)
    {
        QByteArray seen;
        if (!next(&seen, ms) || seen == before)
            return false;
        *now = seen;
        return true;
    }
    int stride() const { return int(m_stride); }
    // A picture of an area's pixels, to look at what the figures saw.
    void save(const QByteArray& pixels, const QString& path) const
    {
        const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), int(m_width), int(m_height), int(m_stride),
                           QImage::Format_RGB32);
        image.mirrored(false, m_yInvert).save(path);
    }

private:
    using Clock = std::chrono::steady_clock;

    bool capture(bool withDamage, double ms, QByteArray* out)
    {
        if (!error().isEmpty())
            return false;
        if (m_frame && m_withDamage != withDamage)
            finish();
        if (!m_frame) {
            m_withDamage = withDamage;
            m_frame = zwlr_screencopy_manager_v1_capture_output_region(m_manager, 0, m_output, m_area.x(), m_area.y(),
                                                                       m_area.width(), m_area.height());
            static const zwlr_screencopy_frame_v1_listener listener{
                .buffer =
                    [](void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width, uint32_t height,
                       uint32_t stride) {
                        auto* self = static_cast<OutputFrames*>(data);
                        self->m_offered = {format, width, height, stride};
                    },
                .flags = [](void* data, zwlr_screencopy_frame_v1*,
                            uint32_t flags) { static_cast<OutputFrames*>(data)->m_yInvert = flags & 1; },
                .ready = [](void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t,
                            uint32_t) { static_cast<OutputFrames*>(data)->m_state = State::Ready; },
                .failed = [](void* data,
                             zwlr_screencopy_frame_v1*) { static_cast<OutputFrames*>(data)->m_state = State::Failed; },
                .damage = [](void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {},
                .linux_dmabuf = [](void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {},
                .buffer_done = [](void*, zwlr_screencopy_frame_v1*) {},
            };
            m_state = State::Waiting;
            zwlr_screencopy_frame_v1_add_listener(m_frame, &listener, this);
            // The buffer's kind comes at once.
            wl_display_roundtrip(m_display);
            if (!ensureBuffer()) {
                finish();
                return false;
            }
            if (withDamage)
                zwlr_screencopy_frame_v1_copy_with_damage(m_frame, m_buffer);
            else
                zwlr_screencopy_frame_v1_copy(m_frame, m_buffer);
        }
        // A frame asked for and not yet shown stays asked for: the next call waits on it.
        if (!wait(ms))
            return false;
        const bool ready = m_state == State::Ready;
        finish();
        if (ready && out)
            *out = QByteArray(static_cast<const char*>(m_pixels), qsizetype(m_stride) * m_height);
        return ready;
    }

    // Dispatches the compositor's events until the frame is done or `ms` is up.
    bool wait(double ms)
    {
        const auto t0 = Clock::now();
        while (m_state == State::Waiting) {
            while (wl_display_prepare_read(m_display) != 0)
                wl_display_dispatch_pending(m_display);
            if (m_state != State::Waiting) {
                wl_display_cancel_read(m_display);
                break;
            }
            wl_display_flush(m_display);
            const double left = ms - std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            if (left <= 0) {
                wl_display_cancel_read(m_display);
                return false;
            }
            pollfd fd{wl_display_get_fd(m_display), POLLIN, 0};
            if (::poll(&fd, 1, std::max(1, int(left))) > 0) {
                if (wl_display_read_events(m_display) < 0)
                    return false;
            } else {
                wl_display_cancel_read(m_display);
            }
            wl_display_dispatch_pending(m_display);
        }
        return true;
    }

    void finish()
    {
        zwlr_screencopy_frame_v1_destroy(m_frame);
        m_frame = nullptr;
    }

    bool ensureBuffer()
    {
        if (m_buffer && m_offered.width == m_width && m_offered.height == m_height && m_offered.stride == m_stride &&
            m_offered.format == m_format)
            return true;
        dropBuffer();
        if (m_offered.width == 0 || m_offered.height == 0)
            return false;
        m_width = m_offered.width;
        m_height = m_offered.height;
        m_stride = m_offered.stride;
        m_format = m_offered.format;
        const size_t bytes = size_t(m_stride) * m_height;
        const int fd = memfd_create("tovik-bench-frame", MFD_CLOEXEC);
        if (fd < 0 || ftruncate(fd, off_t(bytes)) != 0) {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        m_pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        wl_shm_pool* pool = wl_shm_create_pool(m_shm, fd, int32_t(bytes));
        m_buffer = wl_shm_pool_create_buffer(pool, 0, int32_t(m_width), int32_t(m_height), int32_t(m_stride), m_format);
        wl_shm_pool_destroy(pool);
        ::close(fd);
        return m_pixels != MAP_FAILED;
    }

    void dropBuffer()
    {
        if (m_buffer)
            wl_buffer_destroy(m_buffer);
        if (m_pixels && m_pixels != MAP_FAILED)
            munmap(m_pixels, size_t(m_stride) * m_height);
        m_buffer = nullptr;
        m_pixels = nullptr;
    }

    enum class State { Waiting, Ready, Failed };
    struct Offer {
        uint32_t format = 0, width = 0, height = 0, stride = 0;
    };

    QRect m_area;
    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_shm* m_shm = nullptr;
    wl_output* m_output = nullptr;
    zwlr_screencopy_manager_v1* m_manager = nullptr;
    uint32_t m_version = 0;
    zwlr_screencopy_frame_v1* m_frame = nullptr;
    bool m_withDamage = false;
    State m_state = State::Waiting;
    Offer m_offered;
    bool m_yInvert = false;
    wl_buffer* m_buffer = nullptr;
    void* m_pixels = nullptr;
    uint32_t m_width = 0, m_height = 0, m_stride = 0, m_format = 0;
};

// Waits until the area has not changed for `quietMs` (at most `capMs`).
inline void waitQuiet(OutputFrames& frames, double quietMs, double capMs)
{
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); };
    const auto t0 = Clock::now();
    QByteArray last = frames.take();
    auto changedAt = Clock::now();
    while (since(t0) < capMs && since(changedAt) < quietMs)
        if (frames.differs(last, &last, quietMs - since(changedAt)))
            changedAt = Clock::now();
}

} // namespace tovik::bench::seen
