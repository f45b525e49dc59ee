#pragma once

#include "app/scenario/render_scenario.h"
#include "app/main_window/main_view.h"

#include <memory>

namespace tovik {

class Account;
class DictationStore;
class MainModel;
class TeachSteps;
struct LibraryPages;
class SettingsModel;

namespace platform {
class Clipboard;
}
namespace ui {
class HostWindow;
}

// The main window on screen over the user's history: its model, with the desktop's
// clipboard and permission checks, and the window hosting the root view. Until the shell
// opens it, `tovik --main-window` does. `teach` is the program's practice coordinator; the
// model makes one of its own without it.
class MainWindow {
public:
    MainWindow(std::shared_ptr<DictationStore> store, Account& account, MainViewActions actions = {},
               TeachSteps* teach = nullptr, SharedScenario scenario = nullptr);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    void show();
    MainModel& model() { return *m_model; }
    ui::HostWindow& window() { return *m_window; }
    SettingsModel& settings() { return *m_settings; }
    LibraryPages& library() { return *m_library; }

private:
    std::shared_ptr<DictationStore> m_store;
    std::unique_ptr<platform::Clipboard> m_clipboard;
    std::unique_ptr<MainModel> m_model;
    std::unique_ptr<LibraryPages> m_library;
    // After the model: it follows the model's changes.
    std::unique_ptr<SettingsModel> m_settings;
    std::unique_ptr<ui::HostWindow> m_window;
};

} // namespace tovik
