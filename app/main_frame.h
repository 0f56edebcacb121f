// The main window: menu, toolbar, status bar and the two stacked panes, with
// the clipboard watcher.
#pragma once

#include "app/commands.h"
#include "app/outer_rect_fit.h"
#include "library/settings_file.h"

#include <QIcon>
#include <QMainWindow>
#include <QVector>

#include <string>

class QAction;
class QLabel;
class QPlainTextEdit;
class QSplitter;
class QTimer;
class QToolBar;

namespace hushwrite {

class CHushwriteApp;
class LockIndicators;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CHushwriteApp& app);
    ~CMainFrame() override;

    QPlainTextEdit* GetInputPane() const { return m_input; }
    QPlainTextEdit* GetOutputPane() const { return m_output; }
    // The pane the edit commands act on: the one that last had the focus.
    QPlainTextEdit* ActivePane() const { return m_activePane; }

    QAction* action(CommandId id) const;

    // Replaces the clipboard's text with the text the lower pane has just
    // been given, in the panes' form (LF); returns 1.
    int PutClipboardText(const QString& paneText);
    // The clipboard's text with LF line ends; -1 when it holds none.
    [[nodiscard]] int GetClipboardText(QString& text) const;

    // Brings the window to the front and activates it without keeping it on top.
    void GoTop();

    // Writes the placement now; done once, when the window closes.
    void SaveWindowPlacement();

    // The watcher.
    void OnClipboardWatch();
    void OnTimer();
    void OnDrawClipboard();
    bool IsWatching() const { return m_bWatching != 0; }
    // The image index the watch button shows (see m_nFrameImages).
    int WatchButtonImage() const { return m_watchImageShown; }
    void SetWatchButtonImage(int image);

    // Where the next animation frame starts; kept across watch periods.
    static int s_nAnimFrame;

    // Image indices of the toolbar's strip and the animation.
    static constexpr int kClosedEyeImage = 3;
    int m_nFrameImages[4] = {8, 9, 10, 9};  // left, ahead, right, ahead
    int m_nWatchImage = kClosedEyeImage;

    // The clipboard format that marks a text a watcher has converted.
    static constexpr const char* kWatchResultFormat = "application/x-hushwrite-watch-result";

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void CreateClient();
    void ApplyPlacement();
    void ApplySplit();
    // Once the window manager's frame is known, takes its share off the
    // inner size, so that the outer rectangle is the one asked for.
    void FitOuterRect();
    void SetActivePane(QPlainTextEdit* pane);
    void ReturnFocusToPane();
    void UpdateEditActions();
    void LeaveWatch();
    // Whether a clipboard text is the lower pane's: its text as the pane
    // shows it, or the copy last put on the clipboard while the pane still
    // shows what it showed then. The pane shows a lone CR as a line end, so
    // that copy may differ from what it shows.
    bool IsLowerPaneCopy(const QString& clipboardText) const;

    CHushwriteApp& m_app;
    QToolBar* m_wndToolBar = nullptr;
    QSplitter* m_wndSplitter = nullptr;
    QPlainTextEdit* m_input = nullptr;
    QPlainTextEdit* m_output = nullptr;
    QPlainTextEdit* m_activePane = nullptr;
    QMetaObject::Connection m_focusConnection;
    bool m_clipboardHasText = false;
    QLabel* m_idleLabel = nullptr;
    LockIndicators* m_indicators = nullptr;
    QVector<QIcon> m_images;  // the toolbar strip, then the three eyes
    QTimer* m_watchTimer = nullptr;
    int m_watchImageShown = kClosedEyeImage;
    int m_bWatching = 0;
    int m_bIgnoreDraw = 1;
    QString m_lastCopy;          // the last text put on the clipboard, as read back
    bool m_lowerPaneKept = false;  // the lower pane is unchanged since that copy
    bool m_puttingClipboard = false;  // the convert command's copy is being made
    bool m_convertingCopy = false;    // the watcher is converting a copied text
    WindowPlacement m_placement;
    OuterRectFit m_outerFit;
    bool m_placementApplied = false;
    bool m_placementSaved = false;
};

}  // namespace hushwrite
