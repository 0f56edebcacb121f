// The convert command and the clipboard watcher.
#include "app_fixture.h"

#include "platform/messages.h"
#include "platform/qt/pane_text.h"
#include "tests/memory_limit.h"

#include <QClipboard>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>

using namespace hushwrite;
using hushwrite::test::AppFixture;

namespace {
const QString kNoPassword =
    QStringLiteral("パスワードが設定されていません。\n「設定」メニューの「パスワード設定」からパスワードを設定してください");
}

class ConvertTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        f = std::make_unique<AppFixture>();
        f->Start();
    }
    void cleanup()
    {
        f->Stop();
        f.reset();
    }

    void emptyInputDoesNothingEvenWithoutPassword()
    {
        f->Trigger("actionConvert");
        QVERIFY(f->ui.messages.isEmpty());
        QVERIFY(f->Output()->toPlainText().isEmpty());
    }

    void noPasswordIsRefused()
    {
        QTest::keyClicks(f->Input(), QStringLiteral("text"));
        f->Trigger("actionConvert");
        QCOMPARE(f->ui.messages, QStringList{kNoPassword});
        QVERIFY(f->Output()->toPlainText().isEmpty());
    }

    void enciphersThenDeciphersThroughTheClipboard()
    {
        f->app->m_patternList.password = "pw";
        const QString text = QStringLiteral("こんにちは\nsecond line\n");
        f->Input()->setPlainText(text);  // QTest's keys type only ASCII
        f->Trigger("actionConvert");
        const QString armour = f->Output()->toPlainText();
        QVERIFY(armour.startsWith(QStringLiteral("<!-- Hushwrite PatternID:Normal\n")));
        QVERIFY(armour.endsWith(QStringLiteral("Hushwrite -->\n")));
        QVERIFY(!armour.contains(QLatin1Char('\r')));
        QCOMPARE(f->Clipboard(), armour);  // AutoCopy is on by default

        AppFixture::Type(f->Input(), QStringLiteral("> quoted mail\n") + armour);
        f->Trigger("actionConvert");
        QCOMPARE(f->Output()->toPlainText(), text);
        QVERIFY(f->ui.messages.isEmpty());
    }

    void autoCopyOffLeavesTheClipboard()
    {
        f->app->m_patternList.password = "pw";
        f->app->m_options.m_bAutoCopy = 0;
        QApplication::clipboard()->setText(QStringLiteral("untouched"));
        QTest::keyClicks(f->Input(), QStringLiteral("x"));
        f->Trigger("actionConvert");
        QVERIFY(!f->Output()->toPlainText().isEmpty());
        QCOMPARE(f->Clipboard(), QStringLiteral("untouched"));
    }

    void failuresShowTheMessageAndChangeNothing_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("message");
        // The pane's LF line ends reach the core as CR LF.
        QTest::newRow("unknown pattern")
            << QStringLiteral("<!-- Hushwrite PatternID:Other\nAB\nHushwrite -->\n")
            << QStringLiteral("指定された暗号パターン\"Other\"は登録されていません。");
        QTest::newRow("unknown pattern with CR LF")
            << QStringLiteral("<!-- Hushwrite PatternID:Other\r\nAB\r\nHushwrite -->\r\n")
            << QStringLiteral("指定された暗号パターン\"Other\"は登録されていません。");
        QTest::newRow("empty body") << QStringLiteral("<!-- Hushwrite PatternID:Normal\n\nHushwrite -->\n")
                                    << QStringLiteral("選択範囲が変です。");
        QTest::newRow("one symbol") << QStringLiteral("<!-- Hushwrite PatternID:Normal\nA\nHushwrite -->\n")
                                    << QStringLiteral("デコードに失敗しました。");
        QTest::newRow("character outside the code page") << QStringLiteral("smile \U0001F600")
                                                         << QStringLiteral("U+1F600");
        // Deciphering would give back only the text before the NUL.
        QTest::newRow("NUL") << QStringLiteral("line\nab") + QChar(u'\0') + QStringLiteral("cd")
                             << QStringLiteral("2行目3文字目にNUL文字 (U+0000) があります。");
        // Qt's own plain text would have made these a space and a line end.
        QTest::newRow("no-break space") << QStringLiteral("a\u00A0b") << QStringLiteral("(U+00A0)");
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QStringLiteral("(U+2028)");
    }
    void failuresShowTheMessageAndChangeNothing()
    {
        QFETCH(QString, input);
        QFETCH(QString, message);
        f->app->m_patternList.password = "pw";
        QTest::keyClicks(f->Output(), QStringLiteral("previous result"));
        QApplication::clipboard()->setText(QStringLiteral("clip"));
        if (AppFixture::Typeable(input))
            AppFixture::Type(f->Input(), input);
        else
            f->Input()->setPlainText(input);  // no key makes a CR, a NUL or these characters
        f->Trigger("actionConvert");
        QCOMPARE(f->ui.messages.size(), 1);
        QVERIFY2(f->ui.messages.first().contains(message), qPrintable(f->ui.messages.first()));
        QCOMPARE(f->Output()->toPlainText(), QStringLiteral("previous result"));
        QCOMPARE(f->Clipboard(), QStringLiteral("clip"));
    }

    // Sixteen symbols of 400 bytes make a text 800 times longer: without the
    // memory for that, the command says so and the window goes on.
    void runningOutOfMemoryIsReported()
    {
        if (!test::kAddressSpaceLimitable)
            QSKIP("the address space cannot be limited under AddressSanitizer");
        std::string wide;
        for (const char digit : std::string("0123456789ABCDEF"))
            wide += (wide.empty() ? "" : ",") + std::string(399, 'x') + digit;
        auto pattern = std::make_unique<CryptPattern>();
        QCOMPARE(pattern->Build("Wide", wide), 1);
        f->app->m_patternList.Add(std::move(pattern));
        f->app->m_patternList.currentPattern = f->app->m_patternList.Find("Wide");
        f->app->m_patternList.password = "pw";
        QTest::keyClicks(f->Output(), QStringLiteral("previous result"));
        // Set, not typed: 2 MB of keys would take minutes.
        f->Input()->setPlainText(QString(2 << 20, QLatin1Char('a')));  // enciphered: 1.6 GB
        QVERIFY(test::HoldsWithLittleMemory(256u << 20, [&] {
            f->Trigger("actionConvert");
            return f->ui.messages == QStringList{QStringLiteral("メモリが足りないため、変換できませんでした。")} &&
                   f->Output()->toPlainText() == QStringLiteral("previous result");
        }));
    }

    void oneMarkerIsPlainText()
    {
        f->app->m_patternList.password = "pw";
        QTest::keyClicks(f->Input(), QStringLiteral("<!-- Hushwrite PatternID:Normal only"));
        f->Trigger("actionConvert");
        QVERIFY(f->Output()->toPlainText().startsWith(QStringLiteral("<!-- Hushwrite PatternID:Normal\n")));
    }

    void watcherConvertsTheNextCopiedTextOnly()
    {
        f->app->m_patternList.password = "pw";
        QApplication::clipboard()->setText(QStringLiteral("already there"));
        f->Trigger("actionClipboardWatch");  // checks the button and switches on
        QVERIFY(f->frame->IsWatching());
        QCoreApplication::processEvents();
        QVERIFY(f->Input()->toPlainText().isEmpty());

        QApplication::clipboard()->setText(QStringLiteral("first"));
        QTRY_COMPARE(f->Input()->toPlainText(), QStringLiteral("first"));
        const QString armour = f->Output()->toPlainText();
        QVERIFY(armour.startsWith(QStringLiteral("<!-- Hushwrite")));
        QCOMPARE(f->Clipboard(), armour);  // AutoCopy put it there and started nothing
        QCoreApplication::processEvents();
        QCOMPARE(f->Input()->toPlainText(), QStringLiteral("first"));

        // The same text copied again is converted again; typing is replaced.
        AppFixture::Type(f->Input(), QStringLiteral("typed"));
        AppFixture::Type(f->Output(), QString());
        QApplication::clipboard()->setText(QStringLiteral("first"));
        QTRY_COMPARE(f->Output()->toPlainText(), armour);
        QCOMPARE(f->Input()->toPlainText(), QStringLiteral("first"));

        // A copied text ends at its first NUL.
        QApplication::clipboard()->setText(QStringLiteral("before") + QChar(u'\0') + QStringLiteral("after"));
        QTRY_COMPARE(f->Input()->toPlainText(), QStringLiteral("before"));

        // A message box does not stop the watcher.
        f->app->m_patternList.password.clear();
        QApplication::clipboard()->setText(QStringLiteral("second"));
        QTRY_COMPARE(f->ui.messages.size(), 1);
        QVERIFY(f->frame->IsWatching());

        f->Trigger("actionClipboardWatch");
        QVERIFY(!f->frame->IsWatching());
        QApplication::clipboard()->setText(QStringLiteral("third"));
        QCoreApplication::processEvents();
        QCOMPARE(f->Input()->toPlainText(), QStringLiteral("second"));
    }

    // Under X11 a copy can fail to take the clipboard when another program
    // has just taken it; the notification of the convert command's own copy
    // then reads that program's text. It must not start a conversion from
    // inside the copy (that one copies again, and so on without end); the
    // other program's own notification, heard later, converts its text once.
    void watcherStartsNothingFromItsOwnCopyThatDidNotStick()
    {
        f->app->m_patternList.password = "pw";
        QClipboard* clipboard = QApplication::clipboard();
        bool taken = false;
        QObject context;
        connect(clipboard, &QClipboard::dataChanged, &context, [&] {
            if (!taken && clipboard->text().startsWith(QStringLiteral("<!-- Hushwrite"))) {
                taken = true;
                clipboard->setText(QStringLiteral("other program's text"));
            }
        });
        f->Trigger("actionClipboardWatch");
        QCoreApplication::processEvents();

        clipboard->setText(QStringLiteral("first"));
        QTRY_VERIFY(taken);
        QCOMPARE(f->Input()->toPlainText(), QStringLiteral("first"));
        QVERIFY(f->Output()->toPlainText().startsWith(QStringLiteral("<!-- Hushwrite")));

        emit clipboard->dataChanged();  // the other program's own notification
        QTRY_COMPARE(f->Input()->toPlainText(), QStringLiteral("other program's text"));
        QCOMPARE(f->Clipboard(), f->Output()->toPlainText());
        QVERIFY(f->ui.messages.isEmpty());
    }

    // Two windows watching: each marks what its watcher has made of a copy,
    // and leaves what the other's has made alone, instead of turning it
    // back, and back again, without end. The convert command's result is
    // not marked: another window's watcher still converts it.
    void watcherLeavesAnotherWatchersResultAlone()
    {
        f->app->m_patternList.password = "pw";
        f->Trigger("actionClipboardWatch");
        QCoreApplication::processEvents();
        QClipboard* clipboard = QApplication::clipboard();
        const QString format = QString::fromLatin1(CMainFrame::kWatchResultFormat);

        clipboard->setText(QStringLiteral("copied"));
        QTRY_COMPARE(f->Input()->toPlainText(), QStringLiteral("copied"));
        QVERIFY(clipboard->mimeData()->hasFormat(format));
        QCOMPARE(f->Clipboard(), f->Output()->toPlainText());

        auto* fromOtherWatcher = new QMimeData;
        fromOtherWatcher->setText(QStringLiteral("the other window's result"));
        fromOtherWatcher->setData(format, QByteArray());
        clipboard->setMimeData(fromOtherWatcher);
        QCoreApplication::processEvents();
        QCOMPARE(f->Input()->toPlainText(), QStringLiteral("copied"));

        AppFixture::Type(f->Input(), QStringLiteral("typed"));
        f->Trigger("actionConvert");
        QVERIFY(!clipboard->mimeData()->hasFormat(format));
    }

    void watcherLeavesADecipheredResultAlone_data()
    {
        QTest::addColumn<QByteArray>("plain");  // the sender's text, as the core holds it
        QTest::addColumn<QString>("shown");     // as the lower pane shows it
        // The pane shows a lone CR as a line end; the clipboard gets it as it is.
        QTest::newRow("lone CR") << QByteArray("line1\rline2") << QStringLiteral("line1\nline2");
        QTest::newRow("CR LF") << QByteArray("line1\r\nline2") << QStringLiteral("line1\nline2");
        QTest::newRow("plain") << QByteArray("one line") << QStringLiteral("one line");
    }
    void watcherLeavesADecipheredResultAlone()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QString, shown);
        f->app->m_patternList.password = "pw";
        const QString armour =
            CoreTextToPane(f->app->m_converter.EncryptToArmour(f->app->m_patternList, plain.toStdString(), 70));
        const QString deciphered = CoreTextToPane(plain.toStdString());
        f->Trigger("actionClipboardWatch");

        QApplication::clipboard()->setText(armour);
        QTRY_VERIFY(!f->Output()->toPlainText().isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(f->Input()->toPlainText(), armour);
        QCOMPARE(f->Output()->toPlainText(), shown);
        QCOMPARE(f->Clipboard(), deciphered);  // AutoCopy's copy started nothing
        QVERIFY(f->ui.messages.isEmpty());

        // The user copying the lower pane's text starts nothing either.
        QTest::keyClick(f->frame, Qt::Key_F6);
        QCOMPARE(f->frame->ActivePane(), f->Output());
        f->Trigger("actionEditSelectAll");
        f->Trigger("actionEditCopy");
        QCOMPARE(f->Clipboard(), shown);
        QCoreApplication::processEvents();
        QCOMPARE(f->Input()->toPlainText(), armour);
        QCOMPARE(f->Output()->toPlainText(), shown);

        // Once the lower pane shows something else, the same text is converted.
        QTest::keyClick(f->Output(), Qt::Key_Delete);
        QVERIFY(f->Output()->toPlainText().isEmpty());
        QApplication::clipboard()->setText(deciphered);
        QTRY_VERIFY(f->Output()->toPlainText().startsWith(QStringLiteral("<!-- Hushwrite")));
        QCOMPARE(f->Input()->toPlainText(), shown);
    }

    void goTopClearsOnlyTheMinimisedState_data()
    {
        QTest::addColumn<int>("before");  // the state under the minimised one
        QTest::newRow("normal") << int(Qt::WindowNoState);
        QTest::newRow("maximised") << int(Qt::WindowMaximized);
        QTest::newRow("full screen") << int(Qt::WindowFullScreen);
    }
    void goTopClearsOnlyTheMinimisedState()
    {
        QFETCH(int, before);
        const Qt::WindowStates state(before);
        f->app->m_patternList.password = "pw";
        f->app->m_options.m_bGoTop = 1;
        QTest::keyClicks(f->Input(), QStringLiteral("text"));
        f->frame->setWindowState(state);
        f->frame->setWindowState(state | Qt::WindowMinimized);
        QVERIFY(f->frame->isMinimized());
        f->Trigger("actionConvert");
        QVERIFY(!f->Output()->toPlainText().isEmpty());
        QCOMPARE(f->frame->windowState(), state);
    }

    // Driven by the window's own timer, made quick. The sixth tick switches
    // the watch off, so that the count is exact however late ticks come.
    void watchButtonAnimatesAndKeepsItsFrameAcrossPeriods()
    {
        CMainFrame::s_nAnimFrame = 0;
        CMainFrame* frame = f->frame;
        auto* timer = f->Named<QTimer>("watchTimer");
        QCOMPARE(timer->interval(), 500);
        timer->setInterval(5);
        QCOMPARE(frame->WatchButtonImage(), CMainFrame::kClosedEyeImage);
        f->Trigger("actionClipboardWatch");
        QList<int> shown{frame->WatchButtonImage()};
        QObject context;
        connect(timer, &QTimer::timeout, &context, [&] {
            shown << frame->WatchButtonImage();
            if (shown.size() == 7)
                f->Trigger("actionClipboardWatch");
        });
        QTRY_VERIFY(!frame->IsWatching());
        QVERIFY(!timer->isActive());
        QCOMPARE(frame->WatchButtonImage(), CMainFrame::kClosedEyeImage);
        const int left = frame->m_nFrameImages[0], ahead = frame->m_nFrameImages[1], right = frame->m_nFrameImages[2];
        QCOMPARE(shown, QList<int>({left, ahead, right, ahead, left, ahead, right}));
        f->Trigger("actionClipboardWatch");
        QCOMPARE(frame->WatchButtonImage(), ahead);  // the frame after the last one shown
        f->Trigger("actionClipboardWatch");
    }

    void aboutIconClick()
    {
        QTimer::singleShot(0, f->frame, [this] {
            auto* box = QApplication::activeModalWidget();
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("バージョン情報"));
            auto* icon = box->findChild<QToolButton*>(QStringLiteral("icon1015"));
            QVERIFY(icon);
            QTest::mouseClick(icon, Qt::LeftButton);
            QCOMPARE(f->ui.messages, QStringList{QStringLiteral("ここを押しても何もいいことはないよ")});
            QVERIFY(box->isVisible());
            QTest::keyClick(box, Qt::Key_Escape);
        });
        f->Trigger("actionAppAbout");
        QCOMPARE(f->ui.messages.size(), 1);
    }

private:
    std::unique_ptr<AppFixture> f;
};

QTEST_MAIN(ConvertTest)
#include "convert_test.moc"
