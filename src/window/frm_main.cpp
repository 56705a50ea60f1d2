#include "window/frm_main.h"

#include <filesystem>
#include <limits>
#include <system_error>

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTextDocument>
#include <QToolButton>

#include "search/match_summary.h"
#include "window/desktop.h"
#include "window/directory_list.h"
#include "window/drive_list.h"
#include "window/list_box.h"
#include "window/message_boxes.h"
#include "window/native_path.h"
#include "window/pictures.h"
#include "window/taskbar.h"

namespace sorvanek::window {
namespace {

constexpr int kPathRole = Qt::UserRole;

// Places and sizes are written in twips, as the window was drawn, and turned
// into pixels at 15 twips a pixel (96 dots per inch); Qt scales those pixels
// up on high-density screens.
constexpr int px(int twips) { return twips / 15; }
QRect twips(int left, int top, int width, int height) { return {px(left), px(top), px(width), px(height)}; }

template <class Control, class... Args>
Control* place(QWidget* container, const char* name, const QRect& geometry, Args&&... args) {
    auto* control = new Control(std::forward<Args>(args)..., container);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    return control;
}

// Frames in the classic manner: a plain line around, and the caption, if
// any, set into the top line near its left end.
QGroupBox* placeFrame(QWidget* container, const char* name, const QRect& geometry, const QString& caption) {
    auto* frame = place<QGroupBox>(container, name, geometry, caption);
    const int captionMiddle = caption.isEmpty() ? 0 : frame->fontMetrics().height() / 2;
    frame->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: %1px; }"
                                        "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }")
                             .arg(captionMiddle));
    return frame;
}

QLabel* placeLabel(QWidget* container, const char* name, int left, int top, const QString& caption) {
    auto* label = place<QLabel>(container, name, twips(left, top, 900, 180), caption);
    label->setTextFormat(Qt::PlainText);
    label->adjustSize();  // the label takes the size of its text
    return label;
}

QToolButton* placePictureButton(QWidget* container, const char* name, const QRect& geometry, const QString& caption,
                                const QIcon& picture) {
    auto* button = place<QToolButton>(container, name, geometry);
    button->setText(caption);
    button->setIcon(picture);
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// Enter presses the focused button, as Space does: Qt's buttons take Enter
// only in a dialog.
class EnterPresses final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button == nullptr || !button->isEnabled()) return false;
        button->click();
        return true;
    }
};

QListWidgetItem* pathItem(const std::string& path) {
    auto* item = new QListWidgetItem(displayText(path));
    item->setData(kPathRole, QByteArray::fromStdString(path));
    return item;
}

std::string pathOf(const QListWidgetItem& item) { return item.data(kPathRole).toByteArray().toStdString(); }

// The selected entry's row, -1 when none is. Qt's current row is not enough:
// a list that takes the focus makes its first row current without selecting it.
int selectedRow(const QListWidget& list) {
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.front());
}

}  // namespace

FrmMain::FrmMain(const SearchRunnerFactory& makeRunner, MessageBoxes& boxes, Desktop& desktop)
    : WindowCore(static_cast<frontend::WindowView&>(*this), makeRunner), boxes_(boxes), desktop_(desktop) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromUtf8(frontend::kWindowCaption.data(), static_cast<qsizetype>(frontend::kWindowCaption.size())));
    setWindowIcon(windowPicture());
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    buildControls();
    buildMenus();
    chainTabOrder();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    keepOffTaskbar(*this);
    keepFrameFixed(*this);
    Dir1->setFocus();
    load();
}

FrmMain::~FrmMain() = default;

QString FrmMain::captionText() const {
    QString text = windowTitle();
    for (const QLabel* label : findChildren<QLabel*>()) text += label->text();
    for (const QAbstractButton* button : findChildren<QAbstractButton*>()) text += button->text();
    for (const QGroupBox* frame : findChildren<QGroupBox*>()) text += frame->title();
    for (const QMenu* menu : findChildren<QMenu*>()) {
        text += menu->title();
        for (const QAction* action : menu->actions()) text += action->text();
    }
    return text;
}

void FrmMain::buildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(px(7860), px(6150));
    setCentralWidget(client);

    Frame2 = placeFrame(client, "Frame2", twips(0, 0, 7815, 1335), QString());
    Label1 = placeLabel(Frame2, "Label1", 240, 360, QStringLiteral("包含文字："));
    txtKey = place<QLineEdit>(Frame2, "txtKey", twips(1200, 240, 3975, 390));
    Label2 = placeLabel(Frame2, "Label2", 240, 960, QStringLiteral("文档名称："));
    txtFileName = place<QLineEdit>(Frame2, "txtFileName", twips(1200, 840, 3975, 375));
    CmdFind = placePictureButton(Frame2, "CmdFind", twips(5400, 240, 855, 855), QStringLiteral("查找"), findPicture());
    CmdStop = placePictureButton(Frame2, "CmdStop", twips(6480, 240, 855, 855), QStringLiteral("停止"), stopPicture());

    Frame1 = placeFrame(client, "Frame1", twips(0, 1440, 7815, 2415), QStringLiteral("搜索范围"));
    Drive1 = place<DriveList>(Frame1, "Drive1", twips(120, 240, 2655, 300));
    Dir1 = place<DirectoryList>(Frame1, "Dir1", twips(120, 600, 2655, 1560));
    CmdAdd = place<QPushButton>(Frame1, "CmdAdd", twips(3120, 480, 855, 375), QStringLiteral("->"));
    CmdClear = place<QPushButton>(Frame1, "CmdClear", twips(3120, 1200, 855, 375), QStringLiteral("<-"));
    List2 = place<ListBox>(Frame1, "List2", twips(4200, 240, 3495, 1680));
    ChkSubDir = place<QCheckBox>(Frame1, "ChkSubDir", twips(4200, 2040, 3495, 255), QStringLiteral("包含子目录"));

    Frame3 = placeFrame(client, "Frame3", twips(0, 3960, 7815, 2175), QStringLiteral("查找结果"));
    List1 = place<ListBox>(Frame3, "List1", twips(120, 240, 7575, 1830));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(px(375));
    setStatusBar(StatusBar1);

    for (QListWidget* list : {List1, List2}) list->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* enterPresses = new EnterPresses(this);
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{CmdFind, CmdStop, CmdAdd, CmdClear}) {
        button->installEventFilter(enterPresses);
    }
    // Qt's line edit cuts what it is given at 32,767 characters.
    for (QLineEdit* box : {txtKey, txtFileName}) box->setMaxLength(std::numeric_limits<int>::max());

    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error || !Dir1->setPath(current)) Dir1->setPath(Drive1->drive());

    connect(txtKey, &QLineEdit::textChanged, this, [this](const QString& text) { keywordChanged(text.toStdString()); });
    connect(txtFileName, &QLineEdit::textChanged, this,
            [this](const QString& text) { nameFilterChanged(text.toStdString()); });
    connect(CmdFind, &QToolButton::clicked, this, [this] { findClick(); });
    connect(CmdStop, &QToolButton::clicked, this, [this] { stopClick(); });
    // A drive that cannot be read leaves the directory list as it was.
    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] { Dir1->setPath(Drive1->drive()); });
    connect(CmdAdd, &QPushButton::clicked, this, [this] { addClick(); });
    connect(CmdClear, &QPushButton::clicked, this, [this] { clearClick(); });
    connect(List1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { resultItemDoubleClicked(item); });
}

void FrmMain::buildMenus() {
    auto menu = [this](const char* name, const QString& caption) {
        QMenu* created = menuBar()->addMenu(caption);
        created->setObjectName(QString::fromLatin1(name));
        return created;
    };
    auto item = [](QMenu* container, const char* name, const QString& caption) {
        QAction* created = container->addAction(caption);
        created->setObjectName(QString::fromLatin1(name));
        return created;
    };
    mnuFile = menu("mnuFile", QStringLiteral("文件(&F)"));
    Exit = item(mnuFile, "Exit", QStringLiteral("退出(&X)"));
    mnuRes = menu("mnuRes", QStringLiteral("结果(&R)"));
    mnuClear = item(mnuRes, "mnuClear", QStringLiteral("清除查找结果(&C)"));
    mnuAbout = menu("mnuAbout", QStringLiteral("关于(&A)"));
    mnuAbout2 = item(mnuAbout, "mnuAbout2", QStringLiteral("关于..."));

    connect(Exit, &QAction::triggered, this, &QWidget::close);
    connect(mnuClear, &QAction::triggered, this, [this] { clearResultsClick(); });
    connect(mnuAbout2, &QAction::triggered, this, [this] { aboutClick(); });
}

void FrmMain::chainTabOrder() {
    const QList<QWidget*> order{Dir1, Drive1, CmdAdd, List2, txtFileName, CmdStop, CmdFind, txtKey, List1, ChkSubDir,
                                CmdClear};
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

bool FrmMain::event(QEvent* event) {
    // Menus send the status tip of each item they pass over, and Qt would
    // put it (empty here) on the status line in place of the workbook it
    // names: the status line is the engine's alone.
    if (event->type() == QEvent::StatusTip) return true;
    return QMainWindow::event(event);
}

void FrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Some window managers give a new window the keyboard only when asked.
    activateWindow();
}

void FrmMain::closeEvent(QCloseEvent* event) {
    // Closing hides the window and tells the event loop to end; the window
    // itself lives on until the loop has ended, after any run.
    if (queryUnload()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void FrmMain::resultItemDoubleClicked(QListWidgetItem* item) {
    WindowCore::resultDoubleClick(item != nullptr ? std::optional<std::string>(pathOf(*item)) : std::nullopt);
}

bool FrmMain::subdirectoryBoxTicked() const { return ChkSubDir->isChecked(); }

std::optional<std::string> FrmMain::directoryListHighlighted() const { return Dir1->entryPath(Dir1->listIndex()); }

std::size_t FrmMain::scopeListCount() const { return static_cast<std::size_t>(List2->count()); }

std::string FrmMain::scopeListEntry(std::size_t position) const {
    return pathOf(*List2->item(static_cast<int>(position)));
}

void FrmMain::scopeListAppend(const std::string& path) { List2->addItem(pathItem(path)); }

std::optional<std::size_t> FrmMain::scopeListSelected() const {
    const int row = selectedRow(*List2);
    if (row < 0) return std::nullopt;
    return static_cast<std::size_t>(row);
}

void FrmMain::scopeListRemove(std::size_t position) {
    delete List2->takeItem(static_cast<int>(position));
    List2->clearSelection();
    List2->setCurrentRow(-1);
}

void FrmMain::resultsListClear() { List1->clear(); }

// Pointing at a result tells where it matched. Shown as plain text even
// when the cell's text looks like markup, which a tooltip would render.
void FrmMain::resultsListAppend(const search::SearchResult& result) {
    QListWidgetItem* item = pathItem(result.path);
    if (!result.matches.empty()) {
        const QString summary = QString::fromStdString(search::matchSummary(result.matches.front()));
        item->setToolTip(Qt::mightBeRichText(summary)
                             ? QStringLiteral("<p style='white-space:pre'>%1</p>").arg(summary.toHtmlEscaped())
                             : summary);
    }
    List1->addItem(item);
}

void FrmMain::statusLineSet(const std::string& text) {
    StatusBar1->showMessage(displayText(text));
    StatusBar1->repaint();
}

void FrmMain::keywordBoxFocus() { txtKey->setFocus(); }

void FrmMain::findButtonEnable(bool enabled) {
    // Qt would pass the focus on along the tab chain, to the keyword box with
    // its text selected, where the next key would replace the keyword.
    if (!enabled && CmdFind->hasFocus()) CmdStop->setFocus();
    CmdFind->setEnabled(enabled);
}

frontend::MessageAnswer FrmMain::messageBoxShow(const frontend::Message& message) {
    const MessageRequest request = messageRequest(message);
    const QMessageBox::StandardButton answer = boxes_.show(*this, request);
    activateWindow();
    return messageAnswer(answer);
}

void FrmMain::documentOpen(const std::string& path) { desktop_.open(*this, path); }

void FrmMain::windowClose() { close(); }

void FrmMain::eventsHandle() { QCoreApplication::processEvents(); }

}  // namespace sorvanek::window
