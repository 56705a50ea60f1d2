#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include "fake_view.h"
#include "window/desktop.h"
#include "window/directory_list.h"
#include "window/drive_list.h"
#include "window/frm_main.h"
#include "window/message_boxes.h"
#include "window/native_path.h"

namespace sorvanek::window::testing {

// Records every message box and answers it from a script; an unscripted box
// is answered with its default button, as Enter would.
class RecordingBoxes final : public MessageBoxes {
public:
    QMessageBox::StandardButton show(QWidget&, const MessageRequest& request) override {
        shown.push_back(request);
        if (answers.empty()) return request.defaultButton;
        const QMessageBox::StandardButton answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<MessageRequest> shown;
    std::deque<QMessageBox::StandardButton> answers;
};

class RecordingDesktop final : public Desktop {
public:
    void open(QWidget&, const std::string& path) override { opened.push_back(path); }

    std::vector<std::string> opened;
};

using frontend::testing::ScriptedRunner;

// A window with recording services and a scripted runner.
struct WindowUnderTest {
    WindowUnderTest()
        : window(std::make_unique<FrmMain>(
              [this](search::SearchWindow& w) {
                  auto made = std::make_unique<ScriptedRunner>(w);
                  runner = made.get();
                  return made;
              },
              boxes, desktop)) {}

    template <class Control>
    Control* control(const char* name) const {
        auto* found = window->findChild<Control*>(QString::fromLatin1(name));
        if (found == nullptr) qFatal("no control named %s", name);
        return found;
    }

    RecordingBoxes boxes;
    RecordingDesktop desktop;
    ScriptedRunner* runner = nullptr;
    std::unique_ptr<FrmMain> window;
};

// A path as the window's lists give it: separators the platform's own.
inline std::string narrow(const std::filesystem::path& path) { return narrowPath(path.lexically_normal()); }

// Yields through the window until `done` holds or two seconds have passed.
inline bool yieldUntil(search::SearchWindow& window, const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 2000) return false;
        window.yield();
    }
    return true;
}

}  // namespace sorvanek::window::testing
