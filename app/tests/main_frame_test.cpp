// The main window: commands, menu, toolbar, placement, panes and the exit order.
#include "app_fixture.h"

#include "app/qt_ui_services.h"

#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hushwrite;
using hushwrite::test::AppFixture;

class MainFrameTest : public QObject {
    Q_OBJECT

private slots:
    void init() { f = std::make_unique<AppFixture>(); }
    void cleanup()
    {
        f->Stop();
        f.reset();
    }

    void menuTextsOrderAndCommandNumbers()
    {
        f->Start();
        QCOMPARE(f->frame->windowTitle(), QStringLiteral("Hushwrite"));
        QStringList seen;
        for (QAction* top : f->frame->menuBar()->actions()) {
            seen << top->text();
            for (QAction* item : top->menu()->actions())
                seen << (item->isSeparator() ? QStringLiteral("-") : QStringLiteral("  ") + item->text() + " #" +
                                                                          QString::number(item->data().toInt()));
        }
        const QStringList expected = {
            "ﾌｧｲﾙ(&F)",         "  終了(&X) #57665",
            "編集(&E)",         "  元に戻す(&U)\tCtrl+Z #57643", "-", "  切り取り(&T)\tCtrl+X #57635",
            "  ｺﾋﾟｰ(&C)\tCtrl+C #57634", "  貼り付け(&P)\tCtrl+V #57637", "-", "  すべて選択(L)\tCtrl+A #57642",
            "変換(&T)",         "  暗号化・復号化(&E) #32772",
            "設定(&S)",         "  動作設定(&S) #32785", "  パスワード設定(&P) #32774", "  暗号パターン設定(&C) #32778", "-",
            "  暗号パターンファイルの入力(&I) #32773", "  暗号パターンファイルの出力(&E) #32776",
            "ﾍﾙﾌﾟ(&H)",         "  説明書(&S) #32787", "  Version情報 #57664",
        };
        QCOMPARE(seen, expected);
    }

    void exactlyThirteenAccelerators()
    {
        f->Start();
        QStringList keys;
        for (QAction* act : f->frame->findChildren<QAction*>()) {
            for (const QKeySequence& key : act->shortcuts())
                keys << key.toString(QKeySequence::PortableText);
        }
        keys.sort();
        QStringList expected = {"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+Z", "Alt+Backspace", "Ctrl+X", "Shift+Del",
                                "Ctrl+C", "Ctrl+Ins", "Ctrl+V", "Shift+Ins", "F6", "Shift+F6"};
        expected.sort();
        QCOMPARE(keys, expected);
    }

    void toolbarButtonsAndPrompts()
    {
        f->Start();
        auto* bar = f->frame->findChild<QToolBar*>(QStringLiteral("toolBar"));
        QVERIFY(bar);
        QCOMPARE(bar->iconSize(), QSize(32, 32));
        QStringList order;
        for (QAction* act : bar->actions())
            order << (act->isSeparator() ? QStringLiteral("-") : QString::number(act->data().toInt()));
        QCOMPARE(order, QStringList({"57635", "57634", "57637", "-", "32782", "-", "32772", "-", "32785", "32774",
                                     "32778"}));
        QVERIFY(f->Action("actionClipboardWatch")->isCheckable());
        QCOMPARE(f->Action("actionConvert")->statusTip(), QStringLiteral("上側のフィールドの文字列を変換します"));
        QCOMPARE(f->Action("actionEditCopy")->toolTip(), QStringLiteral("ｺﾋﾟｰ"));
        auto* idle = f->frame->statusBar()->findChild<QLabel*>(QStringLiteral("idleText"));
        QVERIFY(idle);
        QCOMPARE(idle->text(), QStringLiteral("ﾚﾃﾞｨ"));
        // Without key state (the offscreen platform) the indicators are blank.
        QVERIFY(f->frame->statusBar()->findChild<QLabel*>(QStringLiteral("indicatorCaps"))->text().isEmpty());
        // The panes have no labels on screen; a screen reader still tells them apart.
        QCOMPARE(QAccessible::queryAccessibleInterface(f->Input())->text(QAccessible::Name), QStringLiteral("変換する文字列"));
        QCOMPARE(QAccessible::queryAccessibleInterface(f->Output())->text(QAccessible::Name), QStringLiteral("変換結果"));
    }

    // Run once more on a primary screen away from the origin (see CMakeLists.txt).
    void defaultPlacementIsCentred500()
    {
        f->Start();
        QCOMPARE(f->frame->frameGeometry(), Centred500());
        QCOMPARE(f->frame->findChild<QSplitter*>()->sizes().value(0), 150);
        QVERIFY(f->Input()->hasFocus());
    }

    void storedPlacementIsUsedAndSavedBack_data()
    {
        QTest::addColumn<QByteArray>("window");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<int>("split");
        QTest::newRow("stored") << QByteArray("Top=50\r\nLeft=100\r\nRight=700\r\nBottom=450\r\nSplitPos=200\r\n")
                                << QRect(100, 50, 600, 400) << 200;
        QTest::newRow("right 0") << QByteArray("Top=50\r\nLeft=100\r\nRight=0\r\nBottom=450\r\n")
                                 << QRect(150, 50, 500, 500) << 150;
        QTest::newRow("bottom 0") << QByteArray("Top=50\r\nLeft=100\r\nRight=700\r\nBottom=0\r\n")
                                  << QRect(150, 50, 500, 500) << 150;
        // 100000 wide and high: only as large as the desktop.
        QTest::newRow("larger than the desktop") << QByteArray("Top=20\r\nLeft=10\r\nRight=100010\r\nBottom=100020\r\n")
                                                 << QRect(10, 20, 100000, 100000) << 150;
    }
    void storedPlacementIsUsedAndSavedBack()
    {
        QFETCH(QByteArray, window);
        QFETCH(QRect, expected);
        QFETCH(int, split);
        f->WriteSettings("[Window Inf]\r\n" + window);
        f->Start();
        if (expected.width() == 500)
            expected = Centred500();
        if (expected.width() == 100000)
            expected.setSize(QGuiApplication::primaryScreen()->virtualGeometry().size());
        QCOMPARE(f->frame->frameGeometry(), expected);
        QCOMPARE(f->frame->findChild<QSplitter*>()->sizes().value(0), split);

        f->frame->findChild<QSplitter*>()->setSizes({120, 200});
        f->Stop();
        const QByteArray saved = f->SettingsBytes();
        QVERIFY2(saved.contains(QStringLiteral("[Window Inf]\r\nTop=%1\r\nLeft=%2\r\nRight=%3\r\nBottom=%4\r\n")
                                    .arg(expected.top())
                                    .arg(expected.left())
                                    .arg(expected.left() + expected.width())
                                    .arg(expected.top() + expected.height())
                                    .toLatin1()),
                 saved.constData());
        QVERIFY(saved.contains("SplitPos=120\r\n"));
    }

    // A stored split beyond the window's height gives the upper pane all of
    // it; the largest numbers made Qt's sum of the sizes overflow, which showed
    // neither pane and was saved again. What is saved is a real height.
    void splitBeyondTheWindowGivesTheUpperPaneAll_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("5000") << QByteArray("5000");
        QTest::newRow("int limit") << QByteArray("2147483647");
    }
    void splitBeyondTheWindowGivesTheUpperPaneAll()
    {
        QFETCH(QByteArray, stored);
        f->WriteSettings("[Window Inf]\r\nTop=50\r\nLeft=100\r\nRight=700\r\nBottom=450\r\nSplitPos=" + stored + "\r\n");
        f->Start();
        const auto* splitter = f->frame->findChild<QSplitter*>();
        const int upper = splitter->sizes().value(0);
        QVERIFY2(upper > splitter->height() / 2 && upper <= splitter->height(), qPrintable(QString::number(upper)));
        QVERIFY(f->Input()->isVisible());
        QCOMPARE(f->Input()->height(), upper);
        f->Stop();
        const QByteArray saved = f->SettingsBytes();
        const int at = saved.indexOf("SplitPos=");
        QVERIFY(at >= 0);
        const int savedSplit = saved.mid(at + 9, saved.indexOf('\r', at) - at - 9).toInt();
        QVERIFY2(savedSplit > 0 && savedSplit <= 400, saved.constData());
    }

    // The frame as the window reports it, one observation after another: the
    // stored outer rectangle is fitted once, when a frame is first seen.
    void outerRectangleIsFittedOnceTheFrameIsKnown_data()
    {
        QTest::addColumn<QList<QRect>>("frames");
        QTest::addColumn<QList<QRect>>("inners");
        QTest::addColumn<QList<QRect>>("fitted");  // an empty rectangle: nothing to do
        const QRect asked(100, 50, 600, 400);
        const QRect inside(104, 70, 592, 376);  // 4 px borders, a 20 px title bar
        QTest::newRow("frame known at once") << QList<QRect>{{98, 48, 604, 404}} << QList<QRect>{asked}
                                             << QList<QRect>{{102, 52, 596, 396}};
        // Framed some while after the window is shown; Qt may still report the
        // place from before the window was put into its frame.
        QTest::newRow("framed later")
            << QList<QRect>{asked, asked, {96, 30, 608, 424}, {100, 50, 600, 400}}
            << QList<QRect>{asked, asked, asked, inside} << QList<QRect>{{}, {}, inside, {}};
        QTest::newRow("framed later, place already known")
            << QList<QRect>{asked, {100, 50, 608, 424}} << QList<QRect>{asked, {104, 70, 600, 400}}
            << QList<QRect>{{}, inside};
        QTest::newRow("resized before the frame was seen")
            << QList<QRect>{asked, {100, 50, 700, 500}, {96, 30, 708, 524}, {96, 30, 608, 424}}
            << QList<QRect>{asked, {100, 50, 700, 500}, {100, 50, 700, 500}, asked} << QList<QRect>{{}, {}, {}, {}};
        QTest::newRow("moved before the frame was seen")
            << QList<QRect>{asked, {300, 50, 600, 400}, {296, 30, 608, 424}}
            << QList<QRect>{asked, {300, 50, 600, 400}, {300, 50, 600, 400}} << QList<QRect>{{}, {}, {}};
    }
    void outerRectangleIsFittedOnceTheFrameIsKnown()
    {
        QFETCH(QList<QRect>, frames);
        QFETCH(QList<QRect>, inners);
        QFETCH(QList<QRect>, fitted);
        OuterRectFit fit;
        fit.Request(QRect(100, 50, 600, 400));
        for (int k = 0; k < frames.size(); ++k)
            QCOMPARE(fit.Observe(frames[k], inners[k]).value_or(QRect()), fitted[k]);
    }

    void exitWritesWindowLibraryOptionsInOrder()
    {
        f->Start();
        f->app->m_patternList.password = "pw";
        f->Stop();
        const QByteArray saved = f->SettingsBytes();
        const int window = saved.indexOf("[Window Inf]");
        const int crypt = saved.indexOf("[CryptInf]\r\nCryptNum=1\r\nCryptId0=Normal\r\n");
        const int options = saved.indexOf("[Application Inf]\r\nAutoCopy=1\r\nGoTop=0\r\nCR Len=70\r\n");
        QVERIFY2(window == 0 && crypt > window && options > crypt, saved.constData());
        QVERIFY(saved.contains("Password="));
        QVERIFY(!saved.contains("Recent File List"));
        QVERIFY(f->ui.messages.isEmpty());
    }

    void exitWithoutStartWritesNothing()
    {
        f->app = std::make_unique<CHushwriteApp>(f->ExecutablePath(), f->ui);
        f->app->ExitInstance(0);
        f->app.reset();
        QVERIFY(!QFile::exists(f->SettingsPath()));
    }

    // In a box when the user closed the window; when the process was asked
    // to stop, nobody may be there to answer one.
    void unwritableSettingsFileIsReported()
    {
        f->Start();
        QDir(f->folder.path()).mkdir(QStringLiteral("hushwrite.ini"));  // a folder where the file should go
        // The termination signals are no longer held while the message is
        // up: one such signal must be able to close it.
        struct sigaction before {};
        ::sigaction(SIGTERM, nullptr, &before);
        bool heldWhileShown = true;
        f->ui.whileShown = [&] {
            struct sigaction now {};
            ::sigaction(SIGTERM, nullptr, &now);
            heldWhileShown = now.sa_handler != before.sa_handler;
        };
        f->Stop();
        QVERIFY(!heldWhileShown);
        f->ui.whileShown = nullptr;
        QCOMPARE(f->ui.messages.size(), 1);
        QVERIFY(f->ui.messages.first().contains(f->SettingsPath()));

        f->ui.messages.clear();
        f->Start();
        f->frame->close();
        QCOMPARE(f->app->ExitInstance(0, CHushwriteApp::ExitReport::StandardError), 0);
        f->frame = nullptr;
        f->app.reset();
        QVERIFY(f->ui.messages.isEmpty());
    }

    void editCommandsFollowTheActivePane()
    {
        f->Start();
        QVERIFY(!f->Action("actionEditUndo")->isEnabled());
        QVERIFY(!f->Action("actionEditCopy")->isEnabled());
        QVERIFY(!f->Action("actionEditSelectAll")->isEnabled());
        QTest::keyClicks(f->Input(), QStringLiteral("abc"));
        QVERIFY(f->Action("actionEditUndo")->isEnabled());
        QVERIFY(f->Action("actionEditSelectAll")->isEnabled());
        QVERIFY(!f->Action("actionEditCut")->isEnabled());
        f->Trigger("actionEditSelectAll");
        QVERIFY(f->Action("actionEditCut")->isEnabled());
        f->Trigger("actionEditCopy");
        QCOMPARE(f->Clipboard(), QStringLiteral("abc"));
        QVERIFY(f->Action("actionEditPaste")->isEnabled());

        // F6 moves to the lower pane, which is empty: the commands follow it.
        QTest::keyClick(f->frame, Qt::Key_F6);
        QCOMPARE(f->frame->ActivePane(), f->Output());
        QVERIFY(!f->Action("actionEditUndo")->isEnabled());
        QVERIFY(!f->Action("actionEditSelectAll")->isEnabled());
        f->Trigger("actionEditPaste");
        QCOMPARE(f->Output()->toPlainText(), QStringLiteral("abc"));
        QTest::keyClick(f->frame, Qt::Key_F6, Qt::ShiftModifier);
        QCOMPARE(f->frame->ActivePane(), f->Input());
        f->Trigger("actionEditUndo");
        QCOMPARE(f->Input()->toPlainText(), QString());
    }

    // The menu bar gets the focus back when a dialog opened from it closes,
    // with nothing highlighted: keys typed then belong to the pane. While
    // the menu bar is used from the keyboard it keeps the focus.
    void focusReturnsToThePaneFromAnIdleMenuBar()
    {
        f->Start();
        QApplication::setActiveWindow(f->frame);
        f->Output()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f->Output());
        f->frame->menuBar()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f->Output());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
        QCOMPARE(f->Output()->toPlainText(), QStringLiteral("typed"));

        QMenuBar* bar = f->frame->menuBar();
        bar->setFocus();
        bar->setActiveAction(bar->actions().constFirst());
        QTest::qWait(50);
        QCOMPARE(QApplication::focusWidget(), bar);
    }

    // A message holding outside text (here a pattern name taken from a
    // received armour) shows that text as it is: markup in it is neither
    // drawn nor made into links.
    void messageBoxesShowPlainText()
    {
        QtUiServices ui;
        const QString text = QStringLiteral("指定された暗号パターン\"<a href=\"https://example.invalid/\">N</a><br>\"は登録されていません。");
        Qt::TextFormat format = Qt::RichText;
        QTimer::singleShot(0, this, [&format] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            format = box->textFormat();
            box->accept();
        });
        (void)ui.ShowMessageText(text, MessageButtons::Ok);
        QCOMPARE(format, Qt::PlainText);
    }

    void aboutIconAndManual()
    {
        f->Start();
        f->Trigger("actionManual");
        QCOMPARE(f->ui.opened, QStringList{f->folder.path() + QStringLiteral("/hushwrite.html")});
        QVERIFY(f->ui.messages.isEmpty());
        f->ui.openDocumentResult = false;  // no handler: still nothing shown
        f->Trigger("actionManual");
        QVERIFY(f->ui.messages.isEmpty());
        // The address handed to the desktop keeps every byte of the path.
        QCOMPARE(LocalFileUrl("/opt/a b/\xff\x83\x65/hushwrite.html").toEncoded(),
                 QByteArray("file:///opt/a%20b/%FF%83e/hushwrite.html"));
    }

    void openEntersTheRecentListAndSaveWritesNothing()
    {
        f->Start();
        QStringList files;
        for (int k = 0; k < 5; ++k) {
            files << f->folder.path() + QStringLiteral("/doc%1.txt").arg(k);
            QFile file(files.last());
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        for (const QString& file : files) {
            f->ui.openAnswers.push_back(file);
            f->Trigger("actionFileOpen");
        }
        QCOMPARE(f->ui.requests.back().filter, QStringLiteral("すべてのﾌｧｲﾙ (*.*)"));
        QCOMPARE(f->app->recentFiles(), QStringList({files[4], files[3], files[2], files[1]}));
        QTest::keyClicks(f->Input(), QStringLiteral("kept"));
        f->Trigger("actionFileSave");
        f->Trigger("actionFileNew");
        QCOMPARE(f->Input()->toPlainText(), QStringLiteral("kept"));
        QCOMPARE(QFileInfo(files[4]).size(), 0);
        f->Stop();
        const QByteArray saved = f->SettingsBytes();
        QVERIFY(saved.contains("[Recent File List]\r\nFile1=" + files[4].toLocal8Bit() + "\r\nFile2="));
        QVERIFY(!saved.contains("File5"));

        f->Start();
        QCOMPARE(f->app->recentFiles().size(), 4);
    }

    // Entries keep their numbers and their bytes; a file opened goes to the
    // top and pushes the others down one place, empty places included.
    void recentEntriesKeepTheirPlaces()
    {
        {
            QFile settings(f->SettingsPath());
            QVERIFY(settings.open(QIODevice::WriteOnly));
            settings.write("[Recent File List]\r\nFile2=/old/\xED\x40.txt\r\nFile4=/old/last.txt\r\n");
        }
        f->Start();
        f->Stop();
        QVERIFY2(f->SettingsBytes().contains("[Recent File List]\r\nFile2=/old/\xED\x40.txt\r\nFile4=/old/last.txt\r\n"),
                 f->SettingsBytes().constData());

        f->Start();
        const QString opened = f->folder.path() + QStringLiteral("/new.txt");
        QFile file(opened);
        QVERIFY(file.open(QIODevice::WriteOnly));
        f->ui.openAnswers.push_back(opened);
        f->Trigger("actionFileOpen");
        f->Stop();
        QVERIFY2(f->SettingsBytes().contains("[Recent File List]\r\nFile1=" + opened.toLocal8Bit() +
                                             "\r\nFile3=/old/\xED\x40.txt\r\n"),
                 f->SettingsBytes().constData());
        QVERIFY(!f->SettingsBytes().contains("last.txt"));
    }

    // A file named on the command line is opened as Ctrl+O opens one; one
    // that cannot be opened ends start-up before the window, and the exit
    // step then writes nothing.
    void commandLineFile()
    {
        const auto bytes = [](const QString& path) { return QFile::encodeName(path).toStdString(); };
        const QString existing = f->folder.path() + QStringLiteral("/named.txt");
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A pipe without a writer must not hold start-up; nor is a folder a file.
        const QString missing = f->folder.path() + QStringLiteral("/missing.txt");
        const QString pipe = f->folder.path() + QStringLiteral("/pipe.txt");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        for (const QString& unopenable : {missing, pipe, f->folder.path()}) {
            f->ui.messages.clear();
            f->app = std::make_unique<CHushwriteApp>(f->ExecutablePath(), f->ui);
            QVERIFY(!f->app->InitInstance({"--some-option", bytes(unopenable), bytes(existing)}));
            QVERIFY(!f->app->mainFrame());
            QCOMPARE(f->ui.messages, QStringList{QStringLiteral("ファイル \"%1\" を開けません。").arg(unopenable)});
            f->app->ExitInstance(1);
            f->app.reset();
            QVERIFY(!QFile::exists(f->SettingsPath()));
        }
        f->ui.messages.clear();

        f->app = std::make_unique<CHushwriteApp>(f->ExecutablePath(), f->ui);
        QVERIFY(f->app->InitInstance({"--", bytes(existing)}));
        f->frame = f->app->mainFrame();
        QCOMPARE(f->app->documentPath(), existing);
        QCOMPARE(f->app->recentFiles(), QStringList{existing});
        QVERIFY(f->Input()->toPlainText().isEmpty());
        QVERIFY(f->ui.messages.isEmpty());
    }

    // The name is the file system's bytes: a name that is not UTF-8 (as
    // unpacked from an archive made on Windows) still opens. The recent
    // list keeps full paths, in the settings file's code page, or nothing.
    void commandLineFileNames()
    {
        const std::string folder = QFile::encodeName(f->folder.path()).toStdString();
        const std::string shiftJisName = "\x83\x65\x83\x58\x83\x67.txt";
        // The temporary folder is removed by Unicode names, which this one has
        // none of: it goes by its bytes, also when a check fails.
        const struct RemovedAtTheEnd {
            std::string path;
            ~RemovedAtTheEnd() { ::unlink(path.c_str()); }
        } removed{folder + "/" + shiftJisName};
        for (const std::string& name : {std::string("named.txt"), shiftJisName}) {
            const int fd = ::open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT, 0600);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        const QString startFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(f->folder.path()));
        struct Case {
            std::string argument;
            QStringList recent;
        } cases[] = {
            {"named.txt", {f->folder.path() + QStringLiteral("/named.txt")}},
            {"./sub/../named.txt", {f->folder.path() + QStringLiteral("/named.txt")}},
            {shiftJisName, {}},
            {folder + "/" + shiftJisName, {}},
        };
        QVERIFY(QDir().mkdir(QStringLiteral("sub")));
        for (const Case& c : cases) {
            f->ui.messages.clear();
            f->app = std::make_unique<CHushwriteApp>(f->ExecutablePath(), f->ui);
            const bool opened = f->app->InitInstance({c.argument});
            f->frame = f->app->mainFrame();
            QVERIFY2(opened, c.argument.c_str());
            QCOMPARE(f->ui.messages, QStringList());
            QCOMPARE(f->app->recentFiles(), c.recent);
        }
        QVERIFY(QDir::setCurrent(startFolder));
    }

private:
    static QRect Centred500()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        return QRect(screen.x() + screen.width() / 2 - 250, screen.y() + screen.height() / 2 - 250, 500, 500);
    }

    std::unique_ptr<AppFixture> f;
};

QTEST_MAIN(MainFrameTest)
#include "main_frame_test.moc"
