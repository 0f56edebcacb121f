#include "app/main_frame.h"

#include "app/hushwrite_app.h"
#include "app/lock_indicators.h"
#include "platform/qt/pane_text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <algorithm>

namespace hushwrite {

namespace {

// The toolbar strip in button order, then the three open eyes.
const char* const kImageFiles[] = {
    ":/icons/cut.svg",       ":/icons/copy.svg",     ":/icons/paste.svg",    ":/icons/watch.svg",
    ":/icons/convert.svg",   ":/icons/options.svg",  ":/icons/password.svg", ":/icons/patterns.svg",
    ":/icons/eye-left.svg",  ":/icons/eye-ahead.svg", ":/icons/eye-right.svg",
};

constexpr int kDefaultSplit = 150;
constexpr int kDefaultSize = 500;

}  // namespace

CMainFrame::CMainFrame(CHushwriteApp& app) : m_app(app)
{
    setObjectName(QStringLiteral("mainFrame"));
    // The caption never carries a document name.
    setWindowTitle(QStringLiteral("Hushwrite"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/hushwrite.svg")));
    for (const char* file : kImageFiles)
        m_images.push_back(QIcon(QString::fromLatin1(file)));

    m_placement = LoadWindowPlacement(m_app.profile());
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    CreateClient();
    ApplyPlacement();

    m_watchTimer = new QTimer(this);
    m_watchTimer->setObjectName(QStringLiteral("watchTimer"));
    m_watchTimer->setInterval(500);
    connect(m_watchTimer, &QTimer::timeout, this, &CMainFrame::OnTimer);
}

CMainFrame::~CMainFrame()
{
    // The children's destruction moves the focus; the window is no longer
    // there to follow it.
    disconnect(m_focusConnection);
    LeaveWatch();
}

QAction* CMainFrame::action(CommandId id) const
{
    return findChild<QAction*>(QString::fromLatin1(CommandFor(id).objectName));
}

void CMainFrame::CreateActions()
{
    for (const Command& command : CommandTable()) {
        auto* act = new QAction(this);
        act->setObjectName(QString::fromLatin1(command.objectName));
        act->setData(static_cast<int>(command.id));
        act->setText(QString::fromUtf8(command.menuText));
        act->setStatusTip(StatusPrompt(command));
        act->setToolTip(ToolTip(command));
        act->setShortcuts(command.shortcuts);
        act->setShortcutContext(Qt::WindowShortcut);
        // Keys of commands without a menu item still work through the window.
        addAction(act);
    }
    action(ID_CLIPBOARD_WATCH)->setCheckable(true);
    action(ID_CLIPBOARD_WATCH)->setIcon(m_images[kClosedEyeImage]);
    const struct {
        CommandId id;
        int image;
    } icons[] = {{ID_EDIT_CUT, 0}, {ID_EDIT_COPY, 1}, {ID_EDIT_PASTE, 2}, {ID_CONVERT, 4},
                 {ID_OPTIONS, 5},  {ID_PASSWORD, 6}, {ID_PATTERN_SETTINGS, 7}};
    for (const auto& icon : icons)
        action(icon.id)->setIcon(m_images[icon.image]);

    auto bind = [this](CommandId id, auto handler) { connect(action(id), &QAction::triggered, this, handler); };
    bind(ID_APP_EXIT, [this] { close(); });
    bind(ID_EDIT_UNDO, [this] { m_activePane->undo(); });
    bind(ID_EDIT_CUT, [this] { m_activePane->cut(); });
    bind(ID_EDIT_COPY, [this] { m_activePane->copy(); });
    bind(ID_EDIT_PASTE, [this] { m_activePane->paste(); });
    bind(ID_EDIT_SELECT_ALL, [this] { m_activePane->selectAll(); });
    bind(ID_CLIPBOARD_WATCH, [this] { OnClipboardWatch(); });
    bind(ID_CONVERT, [this] { m_app.OnConvert(); });
    bind(ID_OPTIONS, [this] { m_app.OnOptions(); });
    bind(ID_PASSWORD, [this] { m_app.OnPassword(); });
    bind(ID_PATTERN_SETTINGS, [this] { m_app.OnPatternSettings(); });
    bind(ID_IMPORT_PATTERNS, [this] { m_app.OnImportPatterns(); });
    bind(ID_EXPORT_PATTERNS, [this] { m_app.OnExportPatterns(); });
    bind(ID_MANUAL, [this] { m_app.OnManual(); });
    bind(ID_APP_ABOUT, [this] { m_app.OnAppAbout(); });
    bind(ID_FILE_NEW, [this] { m_app.OnFileNew(); });
    bind(ID_FILE_OPEN, [this] { m_app.OnFileOpen(); });
    bind(ID_FILE_SAVE, [this] { m_app.OnFileSave(); });
    // With two panes, the next and the previous pane are the same one.
    auto otherPane = [this] { SetActivePane(m_activePane == m_input ? m_output : m_input); };
    bind(ID_NEXT_PANE, otherPane);
    bind(ID_PREV_PANE, otherPane);
}

void CMainFrame::CreateMenus()
{
    auto addMenu = [this](const char* objectName, const char* title, std::initializer_list<int> items) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(title));
        menu->setObjectName(QString::fromLatin1(objectName));
        for (int item : items) {
            if (item == 0)
                menu->addSeparator();
            else
                menu->addAction(action(static_cast<CommandId>(item)));
        }
    };
    addMenu("menuFile", "ﾌｧｲﾙ(&F)", {ID_APP_EXIT});
    addMenu("menuEdit", "編集(&E)",
            {ID_EDIT_UNDO, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0, ID_EDIT_SELECT_ALL});
    addMenu("menuConvert", "変換(&T)", {ID_CONVERT});
    addMenu("menuSettings", "設定(&S)",
            {ID_OPTIONS, ID_PASSWORD, ID_PATTERN_SETTINGS, 0, ID_IMPORT_PATTERNS, ID_EXPORT_PATTERNS});
    addMenu("menuHelp", "ﾍﾙﾌﾟ(&H)", {ID_MANUAL, ID_APP_ABOUT});
}

void CMainFrame::CreateToolBar()
{
    m_wndToolBar = addToolBar(QStringLiteral("Hushwrite"));
    m_wndToolBar->setObjectName(QStringLiteral("toolBar"));
    m_wndToolBar->setIconSize(QSize(32, 32));
    m_wndToolBar->setMovable(false);
    m_wndToolBar->setFloatable(false);
    m_wndToolBar->toggleViewAction()->setVisible(false);
    for (int item : std::initializer_list<int>{ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0, ID_CLIPBOARD_WATCH, 0, ID_CONVERT, 0, ID_OPTIONS,
                     ID_PASSWORD, ID_PATTERN_SETTINGS}) {
        if (item == 0)
            m_wndToolBar->addSeparator();
        else
            m_wndToolBar->addAction(action(static_cast<CommandId>(item)));
    }
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    // A normal widget: command prompts cover it while they show.
    m_idleLabel = new QLabel(IdleText(), bar);
    m_idleLabel->setObjectName(QStringLiteral("idleText"));
    bar->addWidget(m_idleLabel, 1);
    m_indicators = new LockIndicators(bar);
}

void CMainFrame::CreateClient()
{
    m_wndSplitter = new QSplitter(Qt::Vertical, this);
    m_wndSplitter->setObjectName(QStringLiteral("splitter"));
    m_wndSplitter->setChildrenCollapsible(false);
    auto makePane = [this](const char* name) {
        auto* pane = new QPlainTextEdit(m_wndSplitter);
        pane->setObjectName(QString::fromLatin1(name));
        pane->setLineWrapMode(QPlainTextEdit::NoWrap);
        pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        connect(pane, &QPlainTextEdit::undoAvailable, this, [this] { UpdateEditActions(); });
        connect(pane, &QPlainTextEdit::copyAvailable, this, [this] { UpdateEditActions(); });
        connect(pane, &QPlainTextEdit::textChanged, this, [this] { UpdateEditActions(); });
        return pane;
    };
    m_input = makePane("inputPane");
    m_output = makePane("outputPane");
    // What a screen reader calls them; the window shows no labels.
    m_input->setAccessibleName(QStringLiteral("変換する文字列"));
    m_output->setAccessibleName(QStringLiteral("変換結果"));
    // Any change of the lower pane ends the claim of the last copy to be its text.
    connect(m_output, &QPlainTextEdit::textChanged, this, [this] { m_lowerPaneKept = false; });
    m_wndSplitter->setStretchFactor(0, 0);
    m_wndSplitter->setStretchFactor(1, 1);
    setCentralWidget(m_wndSplitter);
    m_activePane = m_input;

    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == menuBar())
            QTimer::singleShot(0, this, &CMainFrame::ReturnFocusToPane);
        if (now == m_input || now == m_output)
            SetActivePane(static_cast<QPlainTextEdit*>(now));
    });
    // Whether the clipboard holds text is asked once a change, not at every
    // key: under X11 each question waits for the program that holds the
    // clipboard, up to seconds when it does not answer.
    auto clipboardChanged = [this] {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        m_clipboardHasText = data && data->hasText();
        UpdateEditActions();
    };
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, clipboardChanged);
    clipboardChanged();
}

void CMainFrame::SetActivePane(QPlainTextEdit* pane)
{
    m_activePane = pane;
    if (!pane->hasFocus())
        pane->setFocus(Qt::OtherFocusReason);
    UpdateEditActions();
}

// After Escape has closed a menu, the menu bar keeps the focus; a command
// then chosen there with the keyboard opens its dialog from the menu bar,
// which gets the focus back when the dialog closes, no longer highlighting
// anything. What the user typed next was lost. Keys belong to the pane
// unless the menu bar is being used.
void CMainFrame::ReturnFocusToPane()
{
    if (QApplication::focusWidget() == menuBar() && !menuBar()->activeAction())
        SetActivePane(m_activePane);
}

void CMainFrame::UpdateEditActions()
{
    if (!m_activePane)
        return;
    QPlainTextEdit* pane = m_activePane;
    const bool selection = pane->textCursor().hasSelection();
    action(ID_EDIT_UNDO)->setEnabled(pane->document()->isUndoAvailable());
    action(ID_EDIT_CUT)->setEnabled(selection && !pane->isReadOnly());
    action(ID_EDIT_COPY)->setEnabled(selection);
    action(ID_EDIT_PASTE)->setEnabled(m_clipboardHasText && !pane->isReadOnly());
    action(ID_EDIT_SELECT_ALL)->setEnabled(!pane->document()->isEmpty());
}

void CMainFrame::ApplyPlacement()
{
    // A stored rectangle is used as it is, when both right and bottom are set,
    // except that it grows no larger than the desktop, as a window can be
    // dragged no larger: a window of 100000 x 100000 would take gigabytes
    // for its surface and hide its menu and toolbar. Otherwise 500 x 500 in
    // the middle of the primary screen, which need not start at (0, 0).
    const QScreen* primary = QGuiApplication::primaryScreen();
    QRect outer;
    if (m_placement.right != 0 && m_placement.bottom != 0) {
        const QSize desktop = primary ? primary->virtualGeometry().size() : QSize(1024, 768);
        // Any ints may stand in the file; their difference may not fit one.
        auto extent = [](int from, int to, int most) {
            return static_cast<int>(std::clamp<long long>(static_cast<long long>(to) - from, 0, most));
        };
        outer = QRect(m_placement.left, m_placement.top, extent(m_placement.left, m_placement.right, desktop.width()),
                      extent(m_placement.top, m_placement.bottom, desktop.height()));
    } else {
        const QRect screen = primary ? primary->geometry() : QRect(0, 0, 1024, 768);
        outer = QRect(screen.x() + screen.width() / 2 - kDefaultSize / 2,
                      screen.y() + screen.height() / 2 - kDefaultSize / 2, kDefaultSize, kDefaultSize);
    }
    move(outer.topLeft());
    resize(outer.size());
    m_outerFit.Request(outer);
}

void CMainFrame::ApplySplit()
{
    // A split beyond the height gives the upper pane all of it, one below 0
    // none; the sizes must stay small enough for Qt to add them up.
    const int split =
        std::clamp(m_placement.splitPos != 0 ? m_placement.splitPos : kDefaultSplit, 0, m_wndSplitter->height());
    m_wndSplitter->setSizes({split, qMax(1, m_wndSplitter->height() - split - m_wndSplitter->handleWidth())});
}

void CMainFrame::FitOuterRect()
{
    if (!m_placementApplied)
        return;
    const std::optional<QRect> inner = m_outerFit.Observe(frameGeometry(), geometry());
    if (!inner)
        return;
    // One request for place and size: the window manager places the frame
    // by the window's gravity, whatever Qt last heard of the window's place.
    setGeometry(*inner);
    ApplySplit();
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_placementApplied)
        return;
    m_placementApplied = true;
    ApplySplit();
    m_input->setFocus(Qt::OtherFocusReason);
    // Some window managers frame the window without moving or resizing it
    // as Qt sees it: the first exposure is then the first sign of the frame.
    windowHandle()->installEventFilter(this);
    FitOuterRect();
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    FitOuterRect();
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FitOuterRect();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose)
        FitOuterRect();
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::SaveWindowPlacement()
{
    if (m_placementSaved)
        return;
    m_placementSaved = true;
    const QRect outer = frameGeometry();
    WindowPlacement placement;
    placement.top = outer.top();
    placement.left = outer.left();
    placement.right = outer.left() + outer.width();
    placement.bottom = outer.top() + outer.height();
    placement.splitPos = m_wndSplitter->sizes().value(0);
    (void)hushwrite::SaveWindowPlacement(m_app.profile(), placement);  // numbers only: cannot be refused
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // No question is ever asked: whatever the panes hold, the window closes.
    SaveWindowPlacement();
    LeaveWatch();
    event->accept();
}

void CMainFrame::GoTop()
{
    // Only the minimised state goes: a window maximised before it was
    // minimised comes back maximised.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

namespace {

// The clipboard's text as the watcher reads it.
QString WithLfLineEnds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

}  // namespace

int CMainFrame::PutClipboardText(const QString& paneText)
{
    // Before the copy: the watcher hears of it at once. The lower pane holds
    // `paneText` now; reading it back would cost as much again for a long text.
    m_lastCopy = WithLfLineEnds(paneText);
    m_lowerPaneKept = true;
    // The notification this copy brings starts nothing, also when the copy
    // did not take the clipboard (under X11, when another program took it
    // after the last event this one has seen) and the clipboard still reads
    // that program's text: the watcher would convert that text from inside
    // this copy, copy again, hear of it again, without end. That program's
    // copy brings a notification of its own, heard back in the event loop.
    const QScopedValueRollback<bool> putting(m_puttingClipboard, true);
    auto* data = new QMimeData;
    data->setText(paneText);
    // Marked as a watcher's result, which no other window's watcher takes up.
    if (m_convertingCopy)
        data->setData(kWatchResultFormat, QByteArray());
    QApplication::clipboard()->setMimeData(data);
    return 1;
}

int CMainFrame::GetClipboardText(QString& text) const
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return -1;
    text = WithLfLineEnds(data->text());
    // The clipboard's text ends at its first NUL, as a text does in the core.
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0)
        text.truncate(nul);
    return 1;
}

bool CMainFrame::IsLowerPaneCopy(const QString& clipboardText) const
{
    return (m_lowerPaneKept && clipboardText == m_lastCopy) || clipboardText == PaneText(*m_output->document());
}

}  // namespace hushwrite
