#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QMainWindow>

#include "frontend/search_runner.h"
#include "frontend/window_core.h"
#include "frontend/window_view.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace sorvanek::window {

class Desktop;
class DirectoryList;
class DriveList;
class MessageBoxes;

// The one window of the tool, a Qt view over the window's behaviour in
// WindowCore. Every control carries its name as objectName. The window is
// also what the search engine works on (through the core): Find runs the
// engine right here, on this thread, with the engine's yields letting the
// window handle its events meanwhile.
class FrmMain final : public QMainWindow, private frontend::WindowView, public frontend::WindowCore {
    Q_OBJECT

public:
    FrmMain(const frontend::SearchRunnerFactory& makeRunner, MessageBoxes& boxes, Desktop& desktop);
    ~FrmMain() override;

    // Every caption of the window's controls and menus, run together.
    QString captionText() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void chainTabOrder();

    void resultItemDoubleClicked(QListWidgetItem* item);

    // WindowView
    bool subdirectoryBoxTicked() const override;
    std::optional<std::string> directoryListHighlighted() const override;
    std::size_t scopeListCount() const override;
    std::string scopeListEntry(std::size_t position) const override;
    void scopeListAppend(const std::string& path) override;
    std::optional<std::size_t> scopeListSelected() const override;
    void scopeListRemove(std::size_t position) override;
    void resultsListClear() override;
    void resultsListAppend(const search::SearchResult& result) override;
    void statusLineSet(const std::string& text) override;
    void keywordBoxFocus() override;
    void findButtonEnable(bool enabled) override;
    frontend::MessageAnswer messageBoxShow(const frontend::Message& message) override;
    void documentOpen(const std::string& path) override;
    void windowClose() override;
    void eventsHandle() override;

    MessageBoxes& boxes_;
    Desktop& desktop_;

    QGroupBox* Frame2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtKey = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtFileName = nullptr;
    QToolButton* CmdFind = nullptr;
    QToolButton* CmdStop = nullptr;
    QGroupBox* Frame1 = nullptr;
    DriveList* Drive1 = nullptr;
    DirectoryList* Dir1 = nullptr;
    QPushButton* CmdAdd = nullptr;
    QPushButton* CmdClear = nullptr;
    QListWidget* List2 = nullptr;
    QCheckBox* ChkSubDir = nullptr;
    QGroupBox* Frame3 = nullptr;
    QListWidget* List1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* Exit = nullptr;
    QMenu* mnuRes = nullptr;
    QAction* mnuClear = nullptr;
    QMenu* mnuAbout = nullptr;
    QAction* mnuAbout2 = nullptr;
};

}  // namespace sorvanek::window
