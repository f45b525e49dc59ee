#include "app/qa/eval_capture_window.h"

#include "app/qa/eval_capture_view.h"
#include "ui/host/panels.h"
#include "ui/host/view_host.h"

#include <cmath>

namespace tovik {

EvalCaptureWindow::EvalCaptureWindow(DictationController* controller)
    : m_model(controller)
{
    m_window = std::make_unique<ui::HostWindow>(QStringLiteral("Record Eval Clips"), [this] { return EvalCaptureView(m_model); });
    m_window->host().watch(&m_model, &EvalCaptureModel::changed);
    // After the host has rebuilt the view for the change.
    connect(&m_model, &EvalCaptureModel::changed, this, &EvalCaptureWindow::fit, Qt::QueuedConnection);
}

EvalCaptureWindow::~EvalCaptureWindow() = default;

QSize EvalCaptureWindow::contentSize()
{
    const QSizeF ideal = m_window->host().idealSize();
    return {int(std::ceil(ideal.width())), int(std::ceil(ideal.height()))};
}

void EvalCaptureWindow::fit()
{
    if (!m_window->isVisible())
        return;
    const QSize size = contentSize();
    if (size != m_window->size())
        m_window->setFixedSize(size);
}

} // namespace tovik
