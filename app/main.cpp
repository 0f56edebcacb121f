#include "app/display_platform.h"
#include "app/hushwrite_app.h"
#include "app/qt_ui_services.h"
#include "app/termination_signals.h"
#include "platform/executable_path.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

namespace {

// The application while its window runs. Qt ends the process with exit()
// when the display connection breaks (the X server went away with the
// session), and the exit step after the event loop would never run.
hushwrite::CHushwriteApp* g_running = nullptr;

void SaveOnLostDisplay()
{
    if (g_running)
        g_running->SaveWithoutDisplay();
}

// Whether Qt can hope to find a display; without one it aborts the process.
bool DisplayExpected()
{
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!DisplayExpected()) {
        std::fprintf(stderr, "hushwrite: no display to show the window on (DISPLAY is not set);\n"
                             "hushwrite-cli converts texts without one.\n");
        return 1;
    }
    // Qt reads the platform once, while the application object is built; the
    // choice is taken back at once so that programs started from here (the
    // manual's browser) make their own.
    const char* platform = hushwrite::PreferredDisplayPlatform(
        std::getenv("QT_QPA_PLATFORM"), std::getenv("XDG_SESSION_TYPE"), std::getenv("WAYLAND_DISPLAY"),
        std::getenv("DISPLAY"));
    if (platform)
        qputenv("QT_QPA_PLATFORM", platform);
    QApplication application(argc, argv);
    if (platform)
        qunsetenv("QT_QPA_PLATFORM");
    QApplication::setApplicationName(QStringLiteral("Hushwrite"));
    QApplication::setDesktopFileName(QStringLiteral("hushwrite"));
    // The window speaks Japanese; so do Qt's own dialogs (file dialogs, the
    // overwrite question) where the translation is installed.
    QTranslator qtTranslation;
    if (qtTranslation.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslation);
    hushwrite::TerminationSignals terminationSignals;
    hushwrite::QtUiServices ui;
    // The settings file and the manual lie beside the executable.
    hushwrite::CHushwriteApp app(hushwrite::ExecutablePath(argv[0]), ui);
    // After a termination signal nobody may be there to answer a box.
    const auto report = [&terminationSignals] {
        return terminationSignals.Received() ? hushwrite::CHushwriteApp::ExitReport::StandardError
                                             : hushwrite::CHushwriteApp::ExitReport::MessageBox;
    };
    // The arguments as bytes: a file's name need not be UTF-8. QApplication
    // has taken its own options out of argv.
    if (!app.InitInstance(std::vector<std::string>(argv + 1, argv + argc)))
        return app.ExitInstance(1, report());
    g_running = &app;
    std::atexit(SaveOnLostDisplay);
    // The exit step also runs when the session ends with the window open.
    const int result = QApplication::exec();
    g_running = nullptr;
    return app.ExitInstance(result, report());
}
