#include "window/frm_main.h"

#include <filesystem>
#include <limits>
#include <string_view>
#include <vector>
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
#include "frontend/window_layout.h"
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

// Places and sizes come from the window's layout in twips, and are turned
// into pixels at 15 twips a pixel (96 dots per inch); Qt scales those pixels
// up on high-density screens.
constexpr int px(int twips) { return frontend::pixels(twips); }

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString captionOf(const char* name) { return qText(frontend::controlLayout(name).caption); }

QRect placeOf(const char* name) {
    const frontend::Twips place = frontend::controlLayout(name).place;
    return {px(place.left), px(place.top), px(place.width), px(place.height)};
}

template <class Control, class... Args>
Control* place(QWidget* container, const char* name, Args&&... args) {
    auto* control = new Control(std::forward<Args>(args)..., container);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(placeOf(name));
    return control;
}

// Frames in the classic manner: a plain line around, and the caption, if
// any, set into the top line near its left end.
QGroupBox* placeFrame(QWidget* container, const char* name) {
    const QString caption = captionOf(name);
    auto* frame = place<QGroupBox>(container, name, caption);
    const int captionMiddle = caption.isEmpty() ? 0 : frame->fontMetrics().height() / 2;
    frame->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: %1px; }"
                                        "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }")
                             .arg(captionMiddle));
    return frame;
}

QLabel* placeLabel(QWidget* container, const char* name) {
    auto* label = place<QLabel>(container, name, captionOf(name));
    label->setTextFormat(Qt::PlainText);
    label->adjustSize();  // the label takes the size of its text
    return label;
}

QToolButton* placePictureButton(QWidget* container, const char* name, const QIcon& picture) {
    auto* button = place<QToolButton>(container, name);
    button->setText(captionOf(name));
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

FrmMain::FrmMain(const frontend::SearchRunnerFactory& makeRunner, MessageBoxes& boxes, Desktop& desktop)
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
    keepOffTaskbar(*this);
    keepFrameFixed(*this);
    // Centred with its frame, which the window manager adds around it.
    if (const QScreen* screen = this->screen()) {
        const QMargins frame = frameExtents(*this);
        const QSize framed = size().grownBy(frame);
        move(screen->availableGeometry().center() - QPoint(framed.width() / 2, framed.height() / 2) +
             QPoint(frame.left(), frame.top()));
    }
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
    const frontend::Twips bar = frontend::controlLayout("StatusBar1").place;
    client->setFixedSize(px(frontend::kClientArea.width), px(bar.top));
    setCentralWidget(client);
    const auto in = [this, client](const char* name) -> QWidget* {
        const std::string_view container = frontend::controlLayout(name).container;
        if (container.empty()) return client;
        return findChild<QWidget*>(QString::fromLatin1(container.data(), static_cast<qsizetype>(container.size())));
    };

    Frame2 = placeFrame(client, "Frame2");
    Label1 = placeLabel(in("Label1"), "Label1");
    txtKey = place<QLineEdit>(in("txtKey"), "txtKey");
    Label2 = placeLabel(in("Label2"), "Label2");
    txtFileName = place<QLineEdit>(in("txtFileName"), "txtFileName");
    CmdFind = placePictureButton(in("CmdFind"), "CmdFind", findPicture());
    CmdStop = placePictureButton(in("CmdStop"), "CmdStop", stopPicture());

    Frame1 = placeFrame(client, "Frame1");
    Drive1 = place<DriveList>(in("Drive1"), "Drive1");
    Dir1 = place<DirectoryList>(in("Dir1"), "Dir1");
    CmdAdd = place<QPushButton>(in("CmdAdd"), "CmdAdd", captionOf("CmdAdd"));
    CmdClear = place<QPushButton>(in("CmdClear"), "CmdClear", captionOf("CmdClear"));
    List2 = place<ListBox>(in("List2"), "List2");
    ChkSubDir = place<QCheckBox>(in("ChkSubDir"), "ChkSubDir", captionOf("ChkSubDir"));

    Frame3 = placeFrame(client, "Frame3");
    List1 = place<ListBox>(in("List1"), "List1");

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(px(bar.height));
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
    List1->installEventFilter(this);
}

void FrmMain::buildMenus() {
    std::vector<QAction*> items;
    for (const frontend::MenuLayout& layout : frontend::kWindowMenus) {
        QMenu* menu = menuBar()->addMenu(qText(layout.caption));
        menu->setObjectName(qText(layout.name));
        QAction* item = menu->addAction(qText(layout.itemCaption));
        item->setObjectName(qText(layout.item));
        items.push_back(item);
    }
    mnuFile = findChild<QMenu*>(QStringLiteral("mnuFile"));
    mnuRes = findChild<QMenu*>(QStringLiteral("mnuRes"));
    mnuAbout = findChild<QMenu*>(QStringLiteral("mnuAbout"));
    Exit = items.at(0);
    mnuClear = items.at(1);
    mnuAbout2 = items.at(2);

    connect(Exit, &QAction::triggered, this, &QWidget::close);
    connect(mnuClear, &QAction::triggered, this, [this] { clearResultsClick(); });
    connect(mnuAbout2, &QAction::triggered, this, [this] { aboutClick(); });
}

void FrmMain::chainTabOrder() {
    QWidget* previous = nullptr;
    for (const std::string_view name : frontend::tabOrder()) {
        QWidget* control = findChild<QWidget*>(qText(name));
        if (previous != nullptr) setTabOrder(previous, control);
        previous = control;
    }
}

bool FrmMain::event(QEvent* event) {
    // Menus send the status tip of each item they pass over, and Qt would
    // put it (empty here) on the status line in place of the workbook it
    // names: the status line is the engine's alone.
    if (event->type() == QEvent::StatusTip) return true;
    return QMainWindow::event(event);
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event) {
    // Enter on the selected result asks to open it, as a double click does,
    // so that a result can be opened without a mouse.
    if (watched == List1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            const int row = selectedRow(*List1);
            resultItemDoubleClicked(row >= 0 ? List1->item(row) : nullptr);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void FrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Some window managers give a new window the keyboard only when asked.
    activateWindow();
}

void FrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) showOnTaskbarWhileMinimized(*this, isMinimized());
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
