// The application object: the pattern library, the converter, the options
// and the settings file, start-up, the commands and the exit step.
#pragma once

#include "engine/crypt_converter.h"
#include "library/crypt_pattern_list.h"
#include "library/settings_file.h"
#include "platform/profile.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace hushwrite {

class CMainFrame;
class UiServices;

class CHushwriteApp {
public:
    // `executablePath` names the files beside it: the settings file and the manual.
    CHushwriteApp(const std::string& executablePath, UiServices& ui);
    ~CHushwriteApp();
    CHushwriteApp(const CHushwriteApp&) = delete;
    CHushwriteApp& operator=(const CHushwriteApp&) = delete;

    // Start-up: the standard settings, the main window, then the options and
    // the library. False when the window could not be created.
    // `arguments` are the command line's bytes, the program's name left out:
    // the first that is not an option names a file that becomes the
    // document's path. When it cannot be opened, start-up fails before the
    // window is made and before the options and the library are loaded.
    [[nodiscard]] bool InitInstance(const std::vector<std::string>& arguments = {});
    // How the exit step reports a settings file it cannot write.
    enum class ExitReport {
        MessageBox,      // the user closed the window
        StandardError,   // the process was asked to stop: nobody may be there to answer a box
    };
    // The exit step; returns the process's exit code. Writes nothing of a
    // library that was never loaded; a settings file that cannot be written
    // is reported.
    int ExitInstance(int loopResult = 0, ExitReport report = ExitReport::MessageBox);
    // The exit step without the window, for an end that leaves no display to
    // ask for the window's place (Qt ends the process when the display
    // connection breaks): saves the library, the options and the standard
    // settings, and reports a failure on standard error.
    void SaveWithoutDisplay();

    // Commands.
    void OnConvert();
    void OnImportPatterns();
    void OnPassword();
    void OnPatternSettings();
    void OnExportPatterns();
    void OnOptions();
    void OnManual();
    void OnAppAbout();
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();

    CMainFrame* mainFrame() const { return m_pMainWnd.get(); }
    Profile& profile() { return m_profile; }
    // The recent-file entries that are set, most recent first.
    QStringList recentFiles() const;
    const QString& documentPath() const { return m_documentPath; }

    CryptPatternList m_patternList;
    CryptConverter m_converter;
    ConversionOptions m_options;  // m_bAutoCopy, m_bGoTop, m_nCrLen
    std::string m_szManualPath;

private:
    // Saves the library, the options and the standard settings to the
    // settings file; a file that cannot be written is reported as `report` says.
    void SaveSettingsFile(ExitReport report);
    void LoadStdProfileSettings();
    void SaveStdProfileSettings();
    void AddToRecentFileList(const QString& path);
    // Makes `path` (the file system's bytes, which need not be UTF-8) the
    // document's path, or says it cannot be opened.
    [[nodiscard]] bool OpenDocumentFile(const std::string& path);

    UiServices& m_ui;
    Profile m_profile;
    std::unique_ptr<CMainFrame> m_pMainWnd;
    // File1 to File4 of the settings file, in the file's code page, each at
    // its own place; an empty one is unset.
    std::array<std::string, 4> m_recentFiles;
    int m_previewPages = 0;
    QString m_documentPath;
    bool m_libraryLoaded = false;
};

}  // namespace hushwrite
