// The options dialog: what it shows, what OK accepts and refuses, stepping
// the wrap width, and leaving without a change.
#include "dialog_test_support.h"

#include "dialogs/options_dlg.h"

#include <QCheckBox>

using namespace hushwrite;
using namespace hushwrite::test;

namespace {

// Tests COptionsDlg through FakeUiServices, whose messages list collects each message the dialog
// shows. Each test builds an OptionsFixture that shows a dialog over its own ConversionOptions. It
// then drives the dialog with clicks and keys and checks the widgets, the collected messages, and
// what was written back. The data-driven tests pair a _data function, which adds rows, with a test
// that reads each row through QFETCH.
const QString kIntegerRequired = QStringLiteral("整数を入力してください。");
// The comparisons are exact: this message has no final full stop, unlike the one above.
const QString kWrapWidthRange = QStringLiteral("折り返す文字数は、２０～２５６の範囲で入力してください");

struct OptionsFixture {
    // The members are declared ui, options, dialog, so ui and options already exist when dialog's
    // constructor is given references to them.
    explicit OptionsFixture(ConversionOptions initial = {}) : options(initial), dialog(nullptr, options, ui)
    {
        // The dialog is shown so that focus, geometry, visibility and accessibility checks see a
        // real window.
        dialog.show();
    }
    QCheckBox* AutoCopy() { return Child<QCheckBox>(dialog, "check1011"); }
    QLineEdit* CrLen() { return Child<QLineEdit>(dialog, "edit1012"); }
    QCheckBox* GoTop() { return Child<QCheckBox>(dialog, "check1014"); }

    FakeUiServices ui;
    ConversionOptions options;
    COptionsDlg dialog;
};

// Only the three fields the dialog edits are compared.
bool SameOptions(const ConversionOptions& a, const ConversionOptions& b)
{
    return a.m_bAutoCopy == b.m_bAutoCopy && a.m_bGoTop == b.m_bGoTop && a.m_nCrLen == b.m_nCrLen;
}

}  // namespace

class OptionsDlgTest : public QObject {
    Q_OBJECT

private slots:
    void opensOnOkWithTextsAndTabOrder()
    {
        OptionsFixture f;
        QCOMPARE(f.dialog.windowTitle(), QStringLiteral("動作設定"));
        QCOMPARE(f.dialog.focusWidget(), Child<QWidget>(f.dialog, "okButton"));
        QCOMPARE(TabStops(f.dialog),
                 QStringList({"okButton", "cancelButton", "check1011", "edit1012", "check1014"}));
        QCOMPARE(f.AutoCopy()->text(), QStringLiteral("変換後、自動的にクリップボードへコピーする"));
        QCOMPARE(f.GoTop()->text(), QStringLiteral("変換後、ウィンドウを最上位に表示する"));
        QCOMPARE(Child<QAbstractButton>(f.dialog, "cancelButton")->text(), QStringLiteral("ｷｬﾝｾﾙ"));
        QVERIFY(f.dialog.isModal());
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        QCOMPARE(f.dialog.minimumSize(), f.dialog.maximumSize());

        // Top to bottom: both boxes, then the wrap width under its label.
        const auto top = [&f](const char* name) { return Child<QWidget>(f.dialog, name)->geometry().top(); };
        QVERIFY(top("check1011") < top("check1014"));
        QVERIFY(top("check1014") < top("wrapWidthLabel"));
        QVERIFY(top("wrapWidthLabel") < top("edit1012"));
        // The spin buttons share the field's line.
        QCOMPARE(top("spin1013"), top("edit1012"));
        QCOMPARE(AccessibleName(Child<QWidget>(f.dialog, "edit1012")), QStringLiteral("変換後のテキストを折り返す文字数"));
    }

    void showsTheOptions_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("ticked");
        // Only 1 and 2 show the boxes ticked; 0, 3 and -1 show them unticked.
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("2") << 2 << true;
        QTest::newRow("3") << 3 << false;
        QTest::newRow("-1") << -1 << false;
    }
    void showsTheOptions()
    {
        QFETCH(int, value);
        QFETCH(bool, ticked);
        // The same value goes to both flags, and 123 is the wrap width.
        OptionsFixture f({value, value, 123});
        QCOMPARE(f.AutoCopy()->isChecked(), ticked);
        QCOMPARE(f.GoTop()->isChecked(), ticked);
        QCOMPARE(f.CrLen()->text(), QStringLiteral("123"));
    }

    void okWritesTheOptions_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("crLen");
        QTest::newRow("lowest") << "20" << 20;
        QTest::newRow("highest") << "256" << 256;
        QTest::newRow("blanks around") << " 70 " << 70;
        // Blanks or tabs around the number and a leading plus sign are accepted.
        QTest::newRow("tabs and sign") << "\t+100\t" << 100;
    }
    void okWritesTheOptions()
    {
        QFETCH(QString, typed);
        QFETCH(int, crLen);
        // The first flag starts at 2 and shows ticked, then the click ticks GoTop; both are
        // expected back as 1.
        OptionsFixture f({2, 0, 70});
        QTest::mouseClick(f.GoTop(), Qt::LeftButton);
        Retype(f.CrLen(), typed);
        Click(f.dialog, "okButton");
        QVERIFY(f.ui.messages.isEmpty());
        QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
        QVERIFY(!f.dialog.isVisible());
        QVERIFY(SameOptions(f.options, {1, 1, crLen}));  // a shown 2 is written back as 1
    }

    void okRefusesWithOneMessage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("selected");
        // A value that reads as an integer but lies outside 20 to 256 gives the range message and
        // leaves the text unselected.
        QTest::newRow("19") << "19" << kWrapWidthRange << false;
        QTest::newRow("257") << "257" << kWrapWidthRange << false;
        QTest::newRow("0") << "0" << kWrapWidthRange << false;
        QTest::newRow("-5") << "-5" << kWrapWidthRange << false;
        // Even a number too large for 32 bits counts as out of range, not as no integer.
        QTest::newRow("beyond 32 bits") << "99999999999" << kWrapWidthRange << false;
        // Text that is not an integer gives the integer message with the whole field selected.
        QTest::newRow("blank inside") << "7 0" << kIntegerRequired << true;
        QTest::newRow("letter after") << "70a" << kIntegerRequired << true;
        QTest::newRow("empty") << "" << kIntegerRequired << true;
        QTest::newRow("sign alone") << "-" << kIntegerRequired << true;
        QTest::newRow("full-width digits") << "７０" << kIntegerRequired << true;
    }
    void okRefusesWithOneMessage()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(bool, selected);
        OptionsFixture f;
        Retype(f.CrLen(), typed);
        QTest::keyClick(f.CrLen(), Qt::Key_Home);  // no selection left from typing
        Click(f.dialog, "okButton");
        QCOMPARE(f.ui.messages, QStringList{message});
        QVERIFY(f.dialog.isVisible());
        QCOMPARE(f.dialog.result(), int(QDialog::Rejected));
        QCOMPARE(f.CrLen()->text(), typed);
        QCOMPARE(f.dialog.focusWidget(), f.CrLen());
        // An empty field has nothing to select, so selected text is expected only when typed is
        // not empty.
        QCOMPARE(f.CrLen()->hasSelectedText(), selected && !typed.isEmpty());
        if (selected)
            QCOMPARE(f.CrLen()->selectedText(), typed);
        // Comparing against {} shows that a refused OK wrote nothing.
        QVERIFY(SameOptions(f.options, {}));
    }

    // A number copied with its line end goes in without it.
    void pastedNumberLeavesItsLineEnd()
    {
        OptionsFixture f;
        Retype(f.CrLen(), QString());
        // Only 90 remains, the text before the CR.
        Paste(f.CrLen(), QStringLiteral("90\r\n100"));
        QCOMPARE(f.CrLen()->text(), QStringLiteral("90"));
        Click(f.dialog, "okButton");
        QVERIFY(f.ui.messages.isEmpty());
        QCOMPARE(f.options.m_nCrLen, 90);
    }

    void returnInTheFieldIsOk()
    {
        OptionsFixture f;
        Retype(f.CrLen(), QStringLiteral("90"));
        // Return pressed in the field acts as OK and accepts the dialog.
        QTest::keyClick(f.CrLen(), Qt::Key_Return);
        QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(f.options.m_nCrLen, 90);
    }

    // Every way out after a refused OK leaves the options as they were.
    void leavingChangesNothing_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("cancel button") << 0;
        QTest::newRow("escape") << 1;
        QTest::newRow("close box") << 2;
    }
    void leavingChangesNothing()
    {
        QFETCH(int, way);
        // A first OK with 300 is refused with one message. The ticked box and the valid 100 typed
        // afterwards must still not reach the options.
        OptionsFixture f({0, 0, 70});
        QTest::mouseClick(f.AutoCopy(), Qt::LeftButton);
        QVERIFY(f.AutoCopy()->isChecked());
        Retype(f.CrLen(), QStringLiteral("300"));
        Click(f.dialog, "okButton");
        QCOMPARE(f.ui.messages.size(), 1);
        Retype(f.CrLen(), QStringLiteral("100"));
        // Way 0 is the Cancel button, way 1 the Escape key, and way 2 the window's close.
        if (way == 0)
            Click(f.dialog, "cancelButton");
        else if (way == 1)
            QTest::keyClick(&f.dialog, Qt::Key_Escape);
        else
            f.dialog.close();
        QVERIFY(!f.dialog.isVisible());
        QCOMPARE(f.dialog.result(), int(QDialog::Rejected));
        QVERIFY(SameOptions(f.options, {0, 0, 70}));
        // No second message appears, so leaving never checks the field.
        QCOMPARE(f.ui.messages.size(), 1);
    }

    // Up/Down keys and the arrow buttons; a number out of range goes to the
    // nearer bound, a text that is no number to the lower bound.
    void stepsWithinTheRange_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QString>("stepped");
        QTest::newRow("up") << "70" << 1 << "71";
        QTest::newRow("down") << " 70 " << -1 << "69";
        QTest::newRow("up at the top") << "256" << 1 << "256";
        QTest::newRow("down at the bottom") << "20" << -1 << "20";
        // A start of 5 goes to the lower bound 20 even when stepping up.
        QTest::newRow("up below the range") << "5" << 1 << "20";
        QTest::newRow("down below the range") << "-5" << -1 << "20";
        // A start above the range goes to 256 even when stepping down.
        QTest::newRow("down above the range") << "99999999999" << -1 << "256";
        QTest::newRow("no number") << "abc" << 1 << "20";
        QTest::newRow("empty") << "" << -1 << "20";
    }
    void stepsWithinTheRange()
    {
        QFETCH(QString, start);
        QFETCH(int, delta);
        QFETCH(QString, stepped);
        // Each row runs twice on a fresh fixture: once by the Up or Down key, once by the spin
        // buttons.
        for (const bool byKey : {true, false}) {
            OptionsFixture f;
            Retype(f.CrLen(), start);
            if (byKey)
                QTest::keyClick(f.CrLen(), delta > 0 ? Qt::Key_Up : Qt::Key_Down);
            else
                Click(f.dialog, delta > 0 ? "spin1013Up" : "spin1013Down");
            QCOMPARE(f.CrLen()->text(), stepped);
            QVERIFY(f.dialog.isVisible());
            // Stepping changes only the field; the options are written only on OK.
            QVERIFY(SameOptions(f.options, {}));
        }
    }
};

// QTEST_MAIN defines a main that creates the application object the widgets need and runs
// OptionsDlgTest.
QTEST_MAIN(OptionsDlgTest)
#include "options_dlg_test.moc"
