#include "app/hushwrite_app.h"

#include "app/about_dlg.h"
#include "app/main_frame.h"
#include "dialogs/options_dlg.h"
#include "dialogs/password_dlg.h"
#include "dialogs/pattern_file_commands.h"
#include "dialogs/pattern_list_dlg.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/held_signals.h"
#include "platform/messages.h"
#include "platform/qt/pane_text.h"
#include "platform/qt/ui_services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>

#include <unistd.h>

namespace hushwrite {

namespace {

constexpr const char* kRecentSection = "Recent File List";

// The file named on the command line: the first argument that is not an
// option, or the first after "--".
std::optional<std::string> FileArgument(const std::vector<std::string>& arguments)
{
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        if (arguments[k] == "--")
            return k + 1 < arguments.size() ? std::make_optional(arguments[k + 1]) : std::nullopt;
        if (arguments[k].empty() || arguments[k][0] != '-')
            return arguments[k];
    }
    return std::nullopt;
}

// Recent-file entries are kept in the settings file's code page.
std::string PathToCore(const QString& path)
{
    std::string out;
    QString ignored;
    if (!PaneTextToCore(path, out, &ignored))
        return std::string();
    return out;
}

}  // namespace

CHushwriteApp::CHushwriteApp(const std::string& executablePath, UiServices& ui)
    : m_szManualPath(SettingsPathFor(executablePath, ".html")),
      m_ui(ui),
      m_profile(SettingsPathFor(executablePath, ".ini"))
{
}

CHushwriteApp::~CHushwriteApp() = default;

bool CHushwriteApp::InitInstance(const std::vector<std::string>& arguments)
{
    LoadStdProfileSettings();
    if (const std::optional<std::string> file = FileArgument(arguments); file && !OpenDocumentFile(*file))
        return false;
    m_pMainWnd = std::make_unique<CMainFrame>(*this);
    m_pMainWnd->show();
    LoadOptions(m_profile, m_options);
    m_patternList.LoadSettings(m_profile);
    m_libraryLoaded = true;
    return true;
}

int CHushwriteApp::ExitInstance(int loopResult, ExitReport report)
{
    // A window still open (the session is ending) writes its placement first.
    if (m_pMainWnd)
        m_pMainWnd->SaveWindowPlacement();
    SaveSettingsFile(report);
    m_pMainWnd.reset();
    return loopResult;
}

void CHushwriteApp::SaveWithoutDisplay()
{
    SaveSettingsFile(ExitReport::StandardError);
}

void CHushwriteApp::SaveSettingsFile(ExitReport report)
{
    std::string reason;
    bool saved = false;
    {
        // A signal waits for the save to be done, but not for the message
        // after a failed one: that message is closed by it as any dialog is.
        const HeldTerminationSignals held;
        if (m_libraryLoaded) {
            // Only a line break in a value is refused here, and neither the
            // options nor the patterns the library takes in can hold one;
            // what can fail is the file itself, which Flush reports below.
            (void)m_patternList.SaveSettings(m_profile);
            (void)SaveOptions(m_profile, m_options);
            SaveStdProfileSettings();
        }
        saved = m_profile.Flush(&reason);
    }
    if (saved)
        return;
    const QString error =
        QStringLiteral("設定ファイル \"%1\" に書き込めませんでした。\n今回の設定は保存されていません。\n(%2)")
            .arg(QString::fromLocal8Bit(m_profile.path().c_str()), QString::fromLocal8Bit(reason.c_str()));
    if (report == ExitReport::MessageBox)
        m_ui.ShowMessageText(error);
    else
        std::fprintf(stderr, "hushwrite: %s\n", error.toUtf8().constData());
}

void CHushwriteApp::LoadStdProfileSettings()
{
    for (std::size_t k = 0; k < m_recentFiles.size(); ++k)
        m_recentFiles[k] = m_profile.GetProfileString(kRecentSection, "File" + std::to_string(k + 1), "");
    m_previewPages = m_profile.GetProfileInt("Settings", "PreviewPages", 0);
}

void CHushwriteApp::SaveStdProfileSettings()
{
    (void)m_profile.WriteProfileString(kRecentSection, std::nullopt, "");  // removing never fails
    // Each entry keeps its number, and its bytes as they were read. A path
    // with a line break cannot be a value of the file: that entry is left out.
    for (std::size_t k = 0; k < m_recentFiles.size(); ++k) {
        if (!m_recentFiles[k].empty())
            (void)m_profile.WriteProfileString(kRecentSection, "File" + std::to_string(k + 1), m_recentFiles[k]);
    }
    if (m_previewPages != 0)
        (void)m_profile.WriteProfileInt("Settings", "PreviewPages", m_previewPages);
}

QStringList CHushwriteApp::recentFiles() const
{
    QStringList shown;
    for (const std::string& entry : m_recentFiles) {
        if (!entry.empty())
            shown << CoreTextToPane(entry);
    }
    return shown;
}

void CHushwriteApp::AddToRecentFileList(const QString& path)
{
    // A path the settings file's code page cannot carry is not kept.
    const std::string entry = PathToCore(path);
    if (entry.empty())
        return;
    // The entry moves to the top: the ones above its old place, or all but
    // the last when it is new, move down one, empty places included.
    const auto found = std::find(m_recentFiles.begin(), m_recentFiles.end(), entry);
    const auto last = found != m_recentFiles.end() ? found : m_recentFiles.end() - 1;
    std::move_backward(m_recentFiles.begin(), last, last + 1);
    m_recentFiles.front() = entry;
}

void CHushwriteApp::OnConvert()
{
    CMainFrame* frame = m_pMainWnd.get();
    const QString input = PaneText(*frame->GetInputPane()->document());
    if (input.isEmpty())
        return;
    if (m_patternList.password.empty()) {
        m_ui.ShowMessage(MessageText(Msg::NoPassword));
        return;
    }
    QString shown;
    // A wide pattern makes a text hundreds of times longer; when memory runs
    // out on the way, the conversion is refused rather than the program
    // ended with everything in it.
    try {
        std::string text;
        QString refusal;
        if (!PaneTextToCore(input, text, &refusal)) {
            m_ui.ShowMessageText(refusal);
            return;
        }
        std::string result;
        if (m_converter.IsArmoured(text) != 1) {
            result = m_converter.EncryptToArmour(m_patternList, text, m_options.m_nCrLen);
        } else {
            result = m_converter.DecryptArmour(m_patternList, text);
            if (result.empty()) {
                m_ui.ShowMessage(m_converter.errorText);
                return;
            }
        }
        std::string().swap(text);
        // Converted once for the pane and the clipboard: a long result takes a
        // while to convert.
        shown = CoreTextToPane(result);
    } catch (const std::bad_alloc&) {
        m_ui.ShowMessageText(QStringLiteral("メモリが足りないため、変換できませんでした。"));
        return;
    }
    frame->GetOutputPane()->setPlainText(shown);
    if (m_options.m_bAutoCopy)
        (void)frame->PutClipboardText(shown);
    if (m_options.m_bGoTop)
        frame->GoTop();
}

void CHushwriteApp::OnImportPatterns()
{
    ImportPatterns(m_pMainWnd.get(), m_patternList, m_ui);
}

void CHushwriteApp::OnExportPatterns()
{
    ExportPatterns(m_pMainWnd.get(), m_patternList, m_ui);
}

void CHushwriteApp::OnPassword()
{
    CPasswordDlg dialog(m_pMainWnd.get(), m_patternList, m_ui);
    dialog.exec();
}

void CHushwriteApp::OnPatternSettings()
{
    CPatternListDlg dialog(m_pMainWnd.get(), m_patternList, m_ui);
    dialog.exec();
}

void CHushwriteApp::OnOptions()
{
    COptionsDlg dialog(m_pMainWnd.get(), m_options, m_ui);
    dialog.exec();
}

void CHushwriteApp::OnManual()
{
    // A missing manual or no handler for it shows nothing.
    (void)m_ui.OpenDocument(m_szManualPath);
}

void CHushwriteApp::OnAppAbout()
{
    CAboutDlg dialog(m_pMainWnd.get(), m_ui);
    dialog.exec();
}

void CHushwriteApp::OnFileNew()
{
    // The document holds nothing: a new one only forgets its path.
    m_documentPath.clear();
}

void CHushwriteApp::OnFileOpen()
{
    FileDialogRequest request;
    request.caption = QStringLiteral("開く");
    request.filter = QStringLiteral("すべてのﾌｧｲﾙ (*.*)");
    const std::optional<QString> path = m_ui.GetOpenFileName(m_pMainWnd.get(), request);
    if (!path)
        return;
    (void)OpenDocumentFile(QFile::encodeName(*path).toStdString());
}

bool CHushwriteApp::OpenDocumentFile(const std::string& path)
{
    // A folder, a pipe or a device cannot be the document; a pipe would
    // otherwise hold the window until someone writes to it.
    int error = 0;
    const int fd = OpenRegularFile(path, error);
    const QString shown = QFile::decodeName(QByteArray::fromStdString(path));
    if (fd < 0) {
        m_ui.ShowMessageText(QStringLiteral("ファイル \"%1\" を開けません。").arg(shown));
        return false;
    }
    ::close(fd);
    // Nothing is read into the panes; the path becomes the document's. The
    // list keeps full paths, so that an entry names the same file wherever
    // the program starts next time.
    m_documentPath = QDir::cleanPath(QFileInfo(shown).absoluteFilePath());
    AddToRecentFileList(m_documentPath);
    return true;
}

void CHushwriteApp::OnFileSave()
{
    // The document has nothing to write: saving changes nothing anywhere.
}

}  // namespace hushwrite
