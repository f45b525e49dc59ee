#include "platform/wayland/layer_panel_surface.h"

#include "core/log/log.h"
#include "platform/wayland/wayland_connection.h"

#include "wlr-layer-shell-unstable-v1-client.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace tovik::platform {

namespace {

// One shared-memory buffer the compositor reads a frame from; busy until it releases it.
struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    void* data = nullptr;
    size_t size = 0;
    QSize pixels;
    bool busy = false;

    ~ShmBuffer()
    {
        if (buffer)
            wl_buffer_destroy(buffer);
        if (data)
            ::munmap(data, size);
    }

    static std::unique_ptr<ShmBuffer> make(wl_shm* shm, QSize pixels)
    {
        const int stride = pixels.width() * 4;
        const size_t size = size_t(stride) * size_t(pixels.height());
        const int fd = ::memfd_create("tovik-panel", MFD_CLOEXEC);
        if (fd < 0)
            return nullptr;
        if (::ftruncate(fd, off_t(size)) != 0) {
            ::close(fd);
            return nullptr;
        }
        void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (data == MAP_FAILED) {
            ::close(fd);
            return nullptr;
        }
        auto out = std::make_unique<ShmBuffer>();
        out->data = data;
        out->size = size;
        out->pixels = pixels;
        wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int32_t(size));
        out->buffer = wl_shm_pool_create_buffer(pool, 0, pixels.width(), pixels.height(), stride, WL_SHM_FORMAT_ARGB8888);
        wl_shm_pool_destroy(pool);
        ::close(fd);
        static const wl_buffer_listener listener{[](void* d, wl_buffer*) { static_cast<ShmBuffer*>(d)->busy = false; }};
        wl_buffer_add_listener(out->buffer, &listener, out.get());
        return out;
    }
};

class LayerPanelSurface final : public PanelSurface {
public:
    LayerPanelSurface(std::shared_ptr<WaylandConnection> connection, QString name)
        : m_connection(std::move(connection))
        , m_name(std::move(name))
    {
    }
    ~LayerPanelSurface() override { unmap(); }

    void present(const QRect& frame, const QImage& image) override
    {
        if (m_connection->isGone() || frame.isEmpty() || image.isNull())
            return;
        m_pending = image;
        if (!m_layer)
            map(frame);
        else if (frame != m_frame)
            place(frame);
        draw();
    }

    void hide() override
    {
        unmap();
        m_connection->flush();
    }

    bool isShown() const override { return m_layer != nullptr; }

    void setInputRegion(const std::optional<QRegion>& region) override
    {
        if (region == m_input)
            return;
        m_input = region;
        if (!m_surface)
            return;
        applyInput();
        wl_surface_commit(m_surface);
        m_connection->flush();
    }

private:
    // The output the frame stands on (its centre), or the first.
    const WaylandConnection::Output* outputFor(const QRect& frame) const
    {
        const auto& all = m_connection->outputs();
        for (const auto& o : all)
            if (o.frame.contains(frame.center()))
                return &o;
        return all.empty() ? nullptr : &all.front();
    }

    void map(const QRect& frame)
    {
        m_surface = wl_compositor_create_surface(m_connection->compositor());
        const auto* output = outputFor(frame);
        m_output = output ? output->output : nullptr;
        m_layer = zwlr_layer_shell_v1_get_layer_surface(m_connection->layerShell(), m_surface, m_output,
                                                        ZWLR_LAYER_SHELL_V1_LAYER_TOP, m_name.toUtf8().constData());
        static const zwlr_layer_surface_v1_listener listener{&LayerPanelSurface::configured, &LayerPanelSurface::closed};
        zwlr_layer_surface_v1_add_listener(m_layer, &listener, this);
        zwlr_layer_surface_v1_set_anchor(m_layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
        // Placed against the output's whole area, as the desktop's coordinates are, not moved
        // aside for bars; and it asks no room of its own.
        zwlr_layer_surface_v1_set_exclusive_zone(m_layer, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(m_layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
        place(frame);
        applyInput();
        m_connection->routePointer(m_surface, [this](const PanelPointerEvent& e) {
            if (onPointer)
                onPointer(e);
        });
        // The first commit carries no buffer: the compositor answers with a configure.
        wl_surface_commit(m_surface);
        m_connection->flush();
    }

    void place(const QRect& frame)
    {
        m_frame = frame;
        const auto* output = outputFor(frame);
        const QPoint origin = output ? output->frame.topLeft() : QPoint();
        zwlr_layer_surface_v1_set_size(m_layer, uint32_t(frame.width()), uint32_t(frame.height()));
        zwlr_layer_surface_v1_set_margin(m_layer, frame.y() - origin.y(), 0, 0, frame.x() - origin.x());
    }

    void applyInput()
    {
        if (!m_input) {
            wl_surface_set_input_region(m_surface, nullptr);
            return;
        }
        wl_region* region = wl_compositor_create_region(m_connection->compositor());
        for (const QRect& r : *m_input)
            wl_region_add(region, r.x(), r.y(), r.width(), r.height());
        wl_surface_set_input_region(m_surface, region);
        wl_region_destroy(region);
    }

    void unmap()
    {
        if (m_surface)
            m_connection->routePointer(m_surface, nullptr);
        if (m_callback)
            wl_callback_destroy(m_callback);
        if (m_layer)
            zwlr_layer_surface_v1_destroy(m_layer);
        if (m_surface)
            wl_surface_destroy(m_surface);
        m_callback = nullptr;
        m_layer = nullptr;
        m_surface = nullptr;
        m_configured = false;
        m_frame = {};
        m_pending = QImage();
        // A hidden panel keeps no pixels.
        for (auto& b : m_buffers)
            b.reset();
    }

    ShmBuffer* freeBuffer(QSize pixels)
    {
        for (auto& b : m_buffers) {
            if (b && !b->busy && b->pixels != pixels)
                b.reset();
            if (!b)
                b = ShmBuffer::make(m_connection->shm(), pixels);
            if (b && !b->busy)
                return b.get();
        }
        return nullptr;
    }

    // Sends the newest image, unless the compositor has not configured the surface yet, has not
    // shown the last frame, or holds both buffers: then it goes when that changes.
    void draw()
    {
        if (!m_configured || m_callback || m_pending.isNull() || m_connection->isGone())
            return;
        // The output's scale as it is now: it may change while the panel shows.
        const auto* output = outputFor(m_frame);
        m_scale = output ? output->scale : 1;
        const QSize pixels = m_frame.size() * m_scale;
        ShmBuffer* buffer = freeBuffer(pixels);
        if (!buffer)
            return;
        // The image's own scale may differ from the output's (a panel painted before it moved).
        QImage target(static_cast<uchar*>(buffer->data), pixels.width(), pixels.height(), pixels.width() * 4,
                      QImage::Format_ARGB32_Premultiplied);
        if (m_pending.size() == pixels && m_pending.format() == QImage::Format_ARGB32_Premultiplied) {
            for (int y = 0; y < pixels.height(); ++y)
                std::memcpy(target.scanLine(y), m_pending.constScanLine(y), size_t(pixels.width()) * 4);
        } else {
            target.fill(Qt::transparent);
            QPainter p(&target);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRect(QPoint(), pixels), m_pending);
        }
        m_pending = QImage();
        buffer->busy = true;
        wl_surface_set_buffer_scale(m_surface, m_scale);
        wl_surface_attach(m_surface, buffer->buffer, 0, 0);
        wl_surface_damage_buffer(m_surface, 0, 0, pixels.width(), pixels.height());
        m_callback = wl_surface_frame(m_surface);
        static const wl_callback_listener listener{&LayerPanelSurface::frameDone};
        wl_callback_add_listener(m_callback, &listener, this);
        wl_surface_commit(m_surface);
        m_connection->flush();
    }

    static void configured(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t, uint32_t)
    {
        auto* self = static_cast<LayerPanelSurface*>(data);
        zwlr_layer_surface_v1_ack_configure(layer, serial);
        const bool first = !self->m_configured;
        self->m_configured = true;
        if (first)
            self->draw();
    }

    static void closed(void* data, zwlr_layer_surface_v1*)
    {
        // The compositor took it away (its output went): the next frame maps a new one.
        static_cast<LayerPanelSurface*>(data)->unmap();
    }

    static void frameDone(void* data, wl_callback* callback, uint32_t)
    {
        auto* self = static_cast<LayerPanelSurface*>(data);
        wl_callback_destroy(callback);
        self->m_callback = nullptr;
        self->draw();
    }

    std::shared_ptr<WaylandConnection> m_connection;
    QString m_name;
    wl_surface* m_surface = nullptr;
    wl_output* m_output = nullptr;
    zwlr_layer_surface_v1* m_layer = nullptr;
    wl_callback* m_callback = nullptr;
    bool m_configured = false;
    QRect m_frame;
    int m_scale = 1;
    QImage m_pending;
    std::optional<QRegion> m_input;
    // Two, so that one frame is drawn while the compositor still reads the other.
    std::array<std::unique_ptr<ShmBuffer>, 2> m_buffers;
};

} // namespace

LayerPanelSurfaces::LayerPanelSurfaces(std::shared_ptr<WaylandConnection> connection)
    : m_connection(std::move(connection))
{
}

bool LayerPanelSurfaces::offered(const WaylandConnection& connection)
{
    return connection.layerShell() && connection.compositor() && connection.shm();
}

std::unique_ptr<PanelSurface> LayerPanelSurfaces::create(const QString& name)
{
    return std::make_unique<LayerPanelSurface>(m_connection, name);
}

} // namespace tovik::platform
