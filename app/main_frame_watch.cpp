// The clipboard watcher of the main window.
#include "app/hushwrite_app.h"
#include "app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTimer>

namespace hushwrite {

int CMainFrame::s_nAnimFrame = 0;

void CMainFrame::OnClipboardWatch()
{
    if (action(ID_CLIPBOARD_WATCH)->isChecked()) {
        m_watchTimer->start();
        m_bWatching = 1;
        m_bIgnoreDraw = 1;
        connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrame::OnDrawClipboard,
                Qt::UniqueConnection);
        // Joining brings one notification for what is on the clipboard now;
        // Qt sends none, so the watcher takes it here, and the next real
        // change is converted.
        OnDrawClipboard();
        OnTimer();
    } else {
        m_watchTimer->stop();
        SetWatchButtonImage(m_nWatchImage);
        LeaveWatch();
    }
}

void CMainFrame::LeaveWatch()
{
    if (!m_bWatching)
        return;
    m_bWatching = 0;
    m_watchTimer->stop();
    disconnect(QApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrame::OnDrawClipboard);
}

void CMainFrame::OnTimer()
{
    const int image = m_nFrameImages[s_nAnimFrame];
    ++s_nAnimFrame;
    SetWatchButtonImage(image);
    if (s_nAnimFrame >= 4)
        s_nAnimFrame = 0;
}

void CMainFrame::SetWatchButtonImage(int image)
{
    m_watchImageShown = image;
    action(ID_CLIPBOARD_WATCH)->setIcon(m_images.value(image));
}

void CMainFrame::OnDrawClipboard()
{
    if (m_bIgnoreDraw) {
        m_bIgnoreDraw = 0;
        return;
    }
    if (!m_bWatching || m_puttingClipboard)
        return;
    // What another window's watcher has made of a copy starts nothing (two
    // windows watching would otherwise turn each other's results back and
    // forth without end); it is known before its text is fetched.
    if (const QMimeData* data = QApplication::clipboard()->mimeData(); data && data->hasFormat(kWatchResultFormat))
        return;
    QString text;
    if (GetClipboardText(text) != 1)
        return;
    // The result just put there by the convert command starts nothing.
    if (IsLowerPaneCopy(text))
        return;
    m_input->setPlainText(text);
    const QScopedValueRollback<bool> converting(m_convertingCopy, true);
    m_app.OnConvert();
}

}  // namespace hushwrite
