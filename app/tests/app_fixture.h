// One application object on a settings file in a temporary folder. Tests
// reach the window's actions and panes by object name, not through the
// window's own command table, so that a wrong or repeated name shows.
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

#include <algorithm>
#include <memory>
#include <vector>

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

    // The window's one child of this type and object name. Missing or
    // ambiguous fails the test and gives a detached stand-in, so that the
    // test goes on to its end instead of crashing.
    template <typename T>
    T* Named(const char* name)
    {
        const QList<T*> found = frame->findChildren<T*>(QString::fromLatin1(name));
        if (found.size() == 1)
            return found.first();
        QTest::qFail(qPrintable(QStringLiteral("%1 %2 named \"%3\" in the window, not one")
                                    .arg(found.size())
                                    .arg(QString::fromLatin1(T::staticMetaObject.className()))
                                    .arg(QString::fromLatin1(name))),
                     __FILE__, __LINE__);
        standIns.push_back(std::make_unique<T>());
        return static_cast<T*>(standIns.back().get());
    }
    QAction* Action(const char* name) { return Named<QAction>(name); }
    void Trigger(const char* name) { Action(name)->trigger(); }
    QPlainTextEdit* Input() { return Named<QPlainTextEdit>("inputPane"); }
    QPlainTextEdit* Output() { return Named<QPlainTextEdit>("outputPane"); }

    // Printable ASCII and line ends: what QTest's keys can type.
    static bool Typeable(const QString& text)
    {
        return std::all_of(text.begin(), text.end(),
                           [](QChar c) { return c == u'\n' || (c >= u' ' && c <= u'~'); });
    }
    // Replaces the pane's text as the user would: select all, delete, type,
    // with Enter for each line end.
    static void Type(QPlainTextEdit* pane, const QString& text)
    {
        if (!Typeable(text))
            QTest::qFail("keys cannot type this text", __FILE__, __LINE__);
        QTest::keyClick(pane, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pane, Qt::Key_Delete);
        const QStringList lines = text.split(u'\n');
        for (qsizetype k = 0; k < lines.size(); ++k) {
            if (k > 0)
                QTest::keyClick(pane, Qt::Key_Return);
            QTest::keyClicks(pane, lines[k]);
        }
    }
    QString Clipboard() const { return QApplication::clipboard()->text(); }

    QTemporaryDir folder;
    FakeUiServices ui;
    std::unique_ptr<CHushwriteApp> app;
    CMainFrame* frame = nullptr;
    std::vector<std::unique_ptr<QObject>> standIns;
};

}  // namespace hushwrite::test
