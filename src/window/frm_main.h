#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QMainWindow>

#include "search/search_window.h"
#include "window/event_pump.h"
#include "window/search_runner.h"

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

// The one window of the tool. Every control carries its name as objectName.
// The window is also what the search engine works on: it reads the inputs
// and the scope list from the controls and writes results and the status
// line back to them, and Find runs the engine right here, on this thread,
// with the engine's yields letting the window handle its events meanwhile.
class FrmMain final : public QMainWindow, public search::SearchWindow {
    Q_OBJECT

public:
    FrmMain(const SearchRunnerFactory& makeRunner, MessageBoxes& boxes, Desktop& desktop);
    ~FrmMain() override;

    const std::string& keyword() const override;
    std::uint64_t keywordRevision() const override;
    const std::string& nameFilter() const override;
    bool recursive() const override;
    std::size_t scopeCount() const override;
    std::optional<std::string> scopeEntry(std::size_t position) const override;
    void clearResults() override;
    void appendResult(const search::SearchResult& result) override;
    void setStatus(const std::string& text) override;
    void showNotice(const std::string& text) override;
    void focusKeyword() override;
    void setFindEnabled(bool enabled) override;
    void yield() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void chainTabOrder();
    void load();

    void findClick();
    void stopClick();
    void driveChange();
    void addClick();
    void clearClick();
    void clearResultsClick();
    void resultDoubleClick(QListWidgetItem* item);
    void aboutClick();

    QString applicationTitle() const;

    MessageBoxes& boxes_;
    Desktop& desktop_;
    std::unique_ptr<SearchRunner> runner_;
    EventPump pump_;
    std::string keyword_;
    std::uint64_t keywordRevision_ = 0;  // the edits of txtKey
    std::string nameFilter_;
    bool running_ = false;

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
