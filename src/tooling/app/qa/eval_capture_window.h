#pragma once

#include "app/qa/eval_capture_model.h"

#include <QObject>
#include <QSize>
#include <memory>

namespace tovik {

class DictationController;
namespace ui {
class HostWindow;
}

// The test-recording window: its model and a fixed-size window that follows the size of
// its content (the captured state is taller than the waiting one). Main thread only.
class EvalCaptureWindow final : public QObject {
    Q_OBJECT
public:
    explicit EvalCaptureWindow(DictationController* controller);
    ~EvalCaptureWindow() override;

    EvalCaptureModel& model() { return m_model; }
    ui::HostWindow& window() { return *m_window; }
    // The content's own size, in points.
    QSize contentSize();

private:
    void fit();

    EvalCaptureModel m_model;
    std::unique_ptr<ui::HostWindow> m_window;
};

} // namespace tovik
