// One application object on a settings file in a temporary folder.
#pragma once

#include "app/hushwrite_app.h"
#include "app/main_frame.h"
#include "tests/qt/fake_ui_services.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace hushwrite::test {

class AppFixture {
public:
    AppFixture() { Reset(); }

    std::string ExecutablePath() const { return (folder.path() + QStringLiteral("/hushwrite")).toStdString(); }
    QString SettingsPath() const { return folder.path() + QStringLiteral("/hushwrite.ini"); }
    QByteArray SettingsBytes() const
    {
        QFile file(SettingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void WriteSettings(const QByteArray& bytes) const
    {
        QFile file(SettingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A new application object on the same folder, started.
    void Start()
    {
        app = std::make_unique<CHushwriteApp>(ExecutablePath(), ui);
        QVERIFY(app->InitInstance());
        frame = app->mainFrame();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        QTest::qWait(20);  // the window system's events after the first show
    }
    // Closes the window and runs the exit step.
    void Stop()
    {
        if (!app)
            return;
        if (frame)
            frame->close();
        app->ExitInstance(0);
        frame = nullptr;
        app.reset();
    }
    void Reset()
    {
        ui = FakeUiServices();
        QApplication::clipboard()->clear();
    }

    QAction* Action(CommandId id) const { return frame->action(id); }
    QPlainTextEdit* Input() const { return frame->GetInputPane(); }
    QPlainTextEdit* Output() const { return frame->GetOutputPane(); }
    QString Clipboard() const { return QApplication::clipboard()->text(); }

    QTemporaryDir folder;
    FakeUiServices ui;
    std::unique_ptr<CHushwriteApp> app;
    CMainFrame* frame = nullptr;
};

}  // namespace hushwrite::test
