// The pattern manager: the sorted list with its mark on the current pattern,
// showing, using, deleting and adding patterns.
#include "dialog_test_support.h"

#include "dialogs/pattern_add_dlg.h"
#include "dialogs/pattern_list_dlg.h"

#include <QTimer>

using namespace hushwrite;
using namespace hushwrite::test;

namespace {

// The suffix appended to the list text of the current pattern's entry. Expected entries are
// written as name + kMark.
const QString kMark = QStringLiteral(" (暗号化に使用)");

struct ManagerFixture {
    // The patterns are added in the order given, and the tests expect the first one to be current,
    // which shows as the marked entry.
    explicit ManagerFixture(std::initializer_list<std::pair<const char*, const char*>> patterns)
    {
        FillLibrary(library, patterns);
        // The dialog has no parent and is destroyed before the library and services, since it is
        // the last member declared.
        dialog = std::make_unique<CPatternListDlg>(nullptr, library, ui);
        dialog->show();
    }
    QListWidget* List() { return Child<QListWidget>(*dialog, "list1001"); }
    QString Detail() { return Child<QPlainTextEdit>(*dialog, "edit1007")->toPlainText(); }

    FakeUiServices ui;
    CryptPatternList library;
    std::unique_ptr<CPatternListDlg> dialog;
};

}  // namespace

class PatternListDlgTest : public QObject {
    Q_OBJECT

private slots:
    void listsSortedWithTheMarkAndNothingSelected()
    {
        // The input order is shuffled so that the expected list shows the dialog's own sort.
        // "Alpha" comes before "alpha", "Gamma" follows "beta", and both Japanese names come after
        // the Latin ones.
        ManagerFixture f({{"beta", kHex}, {"Alpha", kHex}, {"あいう", kHex}, {"alpha", kHex}, {"ｶﾀｶﾅ", kHex},
                          {"Gamma", kHex}});
        QCOMPARE(f.dialog->windowTitle(), QStringLiteral("暗号パターン設定"));
        QCOMPARE(Texts(f.List()),
                 QStringList({"Alpha", "alpha", "beta" + kMark, "Gamma", "あいう", "ｶﾀｶﾅ"}));
        QVERIFY(f.List()->selectedItems().isEmpty());
        QVERIFY(f.Detail().isEmpty());
        // Focus starts on the close button. The tab order after it runs list, delete, add, the
        // symbol field and use.
        QCOMPARE(f.dialog->focusWidget(), Child<QWidget>(*f.dialog, "okButton"));
        QCOMPARE(TabStops(*f.dialog),
                 QStringList({"okButton", "list1001", "button1005", "button1008", "edit1007", "button1010"}));
        QCOMPARE(AccessibleName(f.List()), QStringLiteral("登録されている暗号パターン"));
        QCOMPARE(AccessibleName(Child<QWidget>(*f.dialog, "edit1007")), QStringLiteral("暗号パターンの内容"));
    }

    void selectingShowsTheSymbols()
    {
        ManagerFixture f({{"Normal", kHex}, {"letters", kLetters}});
        ClickEntry(f.List(), "letters");
        QCOMPARE(f.Detail(), QString::fromLatin1(kLetters));
        // The marked entry's text includes the mark, yet selecting it shows the symbols of the
        // plain name "Normal".
        ClickEntry(f.List(), "Normal" + kMark);
        QCOMPARE(f.Detail(), QString::fromLatin1(kHex));
    }

    void useMovesTheMark_data()
    {
        QTest::addColumn<bool>("byDoubleClick");
        QTest::newRow("button") << false;
        QTest::newRow("double click") << true;
    }
    void useMovesTheMark()
    {
        QFETCH(bool, byDoubleClick);
        ManagerFixture f({{"Normal", kHex}, {"letters", kLetters}});
        if (byDoubleClick) {
            // ClickEntry's third argument makes the click a double click, which uses the pattern
            // without pressing the use button.
            ClickEntry(f.List(), "letters", true);
        } else {
            ClickEntry(f.List(), "letters");
            Click(*f.dialog, "button1010");
        }
        QCOMPARE(NameOf(f.library.currentPattern), QStringLiteral("letters"));
        QCOMPARE(Texts(f.List()), QStringList({"letters" + kMark, "Normal"}));
        // Using a pattern refills the list, so the mark moves and the selection is lost. The
        // symbol field still shows the used pattern.
        QVERIFY(SelectedTexts(f.List()).isEmpty());  // the refilled list has no selection
        QCOMPARE(f.Detail(), QString::fromLatin1(kLetters));
        QVERIFY(f.ui.messages.isEmpty());
    }

    void useAndDeleteWithoutASelectionAsk()
    {
        ManagerFixture f({{"Normal", kHex}, {"letters", kLetters}});
        // With nothing selected, each button shows its own prompt, in click order, and changes
        // nothing.
        Click(*f.dialog, "button1010");
        Click(*f.dialog, "button1005");
        QCOMPARE(f.ui.messages, QStringList({"使用する暗号パターンを選択してください",
                                             "削除する暗号パターンを選択してください"}));
        QCOMPARE(Names(f.library), QStringList({"Normal", "letters"}));
        QCOMPARE(NameOf(f.library.currentPattern), QStringLiteral("Normal"));
    }

    // The oldest remaining pattern becomes current when the current one goes.
    void deletingTheCurrentPattern()
    {
        // zulu is added first and so is current, then mike, then alpha.
        ManagerFixture f({{"zulu", kHex}, {"mike", kLetters}, {"alpha", kHex}});
        ClickEntry(f.List(), "zulu" + kMark);
        Click(*f.dialog, "button1005");
        // No answer is queued, and the deletion goes ahead after its one confirmation.
        QCOMPARE(f.ui.messages, QStringList{"選択された暗号パターンを削除します。よろしいですか？"});
        QCOMPARE(Names(f.library), QStringList({"mike", "alpha"}));
        // The new current pattern is mike, the earliest added of those left, not alpha, which
        // sorts first.
        QCOMPARE(NameOf(f.library.currentPattern), QStringLiteral("mike"));
        QCOMPARE(Texts(f.List()), QStringList({"alpha", "mike" + kMark}));
        QVERIFY(f.List()->selectedItems().isEmpty());
        QCOMPARE(f.Detail(), QString::fromLatin1(kHex));  // still what was shown
        QVERIFY(f.dialog->isVisible());
    }

    // A name that looks like a marked entry is still its own pattern.
    void deletingANameThatCarriesTheMarkText()
    {
        // The second name equals "x" + kMark, so both entries show the same text.
        ManagerFixture f({{"x", kHex}, {"x (暗号化に使用)", kLetters}});
        QCOMPARE(Texts(f.List()), QStringList({"x" + kMark, "x (暗号化に使用)"}));
        // The entry is selected by row, since its text cannot tell it apart. The shown symbols
        // prove that row 1 belongs to the literally named pattern, not to the current "x".
        f.List()->item(1)->setSelected(true);
        QCOMPARE(f.Detail(), QString::fromLatin1(kLetters));
        Click(*f.dialog, "button1005");
        QCOMPARE(f.ui.messages, QStringList{"選択された暗号パターンを削除します。よろしいですか？"});
        QCOMPARE(Names(f.library), QStringList{"x"});
        QCOMPARE(NameOf(f.library.currentPattern), QStringLiteral("x"));
        QCOMPARE(Texts(f.List()), QStringList{"x" + kMark});
    }

    void cancellingTheConfirmationKeepsThePattern()
    {
        ManagerFixture f({{"Normal", kHex}, {"letters", kLetters}});
        // The queued Cancel answers the confirmation, so the pattern stays and the list keeps its
        // mark.
        f.ui.answers.push_back(MessageAnswer::Cancel);
        ClickEntry(f.List(), "Normal" + kMark);
        Click(*f.dialog, "button1005");
        QCOMPARE(f.ui.messages.size(), 1);
        QCOMPARE(Names(f.library), QStringList({"Normal", "letters"}));
        QCOMPARE(NameOf(f.library.currentPattern), QStringLiteral("Normal"));
        QCOMPARE(Texts(f.List()), QStringList({"letters", "Normal" + kMark}));
    }

    void theLastPatternCannotBeDeleted()
    {
        ManagerFixture f({{"Normal", kHex}});
        ClickEntry(f.List(), "Normal" + kMark);
        Click(*f.dialog, "button1005");
        // Deleting the only pattern is refused with a single message, so no confirmation is asked.
        QCOMPARE(f.ui.messages, QStringList{"暗号パターンをすべて削除することはできません。"});
        QCOMPARE(Names(f.library), QStringList{"Normal"});
        QCOMPARE(NameOf(f.library.currentPattern), QStringLiteral("Normal"));
    }

    // The add dialog runs modally; it is filled in once it shows.
    void addingRefillsTheListAndKeepsTheCurrentPattern_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("added") << true;
        QTest::newRow("cancelled") << false;
    }
    void addingRefillsTheListAndKeepsTheCurrentPattern()
    {
        QFETCH(bool, accepted);
        ManagerFixture f({{"Normal", kHex}});
        bool ran = false;
        // The add dialog runs modally inside the click on the add button, so a zero-delay timer is
        // the way to act on it. The timer fires in the add dialog's event loop, finds it as a
        // child of the manager, fills it in and presses OK or Cancel. It is tied to the manager,
        // so it is dropped if the manager is destroyed first.
        QTimer::singleShot(0, f.dialog.get(), [&] {
            auto* add = f.dialog->findChild<CPatternAddDlg*>();
            QVERIFY(add && add->isVisible());
            Retype(Child<QLineEdit>(*add, "edit1006"), QStringLiteral("abc"));
            Retype(Child<QPlainTextEdit>(*add, "edit1007"), QString::fromLatin1(kLetters));
            Click(*add, accepted ? "okButton" : "cancelButton");
            ran = true;
        });
        Click(*f.dialog, "button1008");
        // ran proves that the timer fired while the add dialog was up.
        QVERIFY(ran);
        QCOMPARE(Names(f.library), accepted ? QStringList({"Normal", "abc"}) : QStringList{"Normal"});
        QCOMPARE(Texts(f.List()), accepted ? QStringList({"abc", "Normal" + kMark}) : QStringList{"Normal" + kMark});
        // Adding a pattern never moves the mark, and the manager stays open in both cases.
        QCOMPARE(NameOf(f.library.currentPattern), QStringLiteral("Normal"));
        QVERIFY(f.dialog->isVisible());
    }

    // Return on a focused button presses that button, not "閉じる".
    void returnPressesTheFocusedButton_data()
    {
        // Tab presses are counted from the list in the tab order: one reaches delete, four reach
        // use, after add and the symbol field.
        QTest::addColumn<int>("tabs");  // from the list
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("current");
        QTest::newRow("delete, confirmation cancelled")
            << 1 << "button1005" << QStringList{"選択された暗号パターンを削除します。よろしいですか？"} << "Normal";
        QTest::newRow("use") << 4 << "button1010" << QStringList() << "letters";
    }
    void returnPressesTheFocusedButton()
    {
        QFETCH(int, tabs);
        QFETCH(QString, button);
        QFETCH(QStringList, messages);
        QFETCH(QString, current);
        ManagerFixture f({{"Normal", kHex}, {"letters", kLetters}});
        // The queued Cancel refuses the delete confirmation. In the use row no confirmation is
        // asked, so the answer is never taken.
        f.ui.answers.push_back(MessageAnswer::Cancel);
        ClickEntry(f.List(), "letters");
        for (int k = 0; k < tabs; ++k)
            PressKey(*f.dialog, Qt::Key_Tab);
        QCOMPARE(f.dialog->focusWidget()->objectName(), button);
        PressKey(*f.dialog, Qt::Key_Return);
        // The dialog stays open in both rows, so Return went to the focused button and not to
        // close.
        QVERIFY(f.dialog->isVisible());
        QCOMPARE(f.ui.messages, messages);
        QCOMPARE(Names(f.library), QStringList({"Normal", "letters"}));
        QCOMPARE(NameOf(f.library.currentPattern), current);
    }

    void returnOnTheAddButtonOpensTheAddDialog()
    {
        ManagerFixture f({{"Normal", kHex}});
        bool shown = false;
        // The timer fires inside the modal add dialog's loop, records whether it is shown, and
        // cancels it so that the key press returns.
        QTimer::singleShot(0, f.dialog.get(), [&] {
            auto* add = f.dialog->findChild<CPatternAddDlg*>();
            shown = add && add->isVisible();
            if (add)
                Click(*add, "cancelButton");
        });
        ClickEntry(f.List(), "Normal" + kMark);
        // Two Tab presses from the list land on the add button.
        PressKey(*f.dialog, Qt::Key_Tab);
        PressKey(*f.dialog, Qt::Key_Tab);
        QCOMPARE(f.dialog->focusWidget()->objectName(), QStringLiteral("button1008"));
        PressKey(*f.dialog, Qt::Key_Return);
        QVERIFY(shown);
        QVERIFY(f.dialog->isVisible());
    }

    void closeButtonCloses()
    {
        ManagerFixture f({{"Normal", kHex}});
        Click(*f.dialog, "okButton");
        QVERIFY(!f.dialog->isVisible());
        // The close button is the same okButton, and it only hides the dialog.
        QCOMPARE(Child<QAbstractButton>(*f.dialog, "okButton")->text(), QStringLiteral("閉じる"));
    }
};

QTEST_MAIN(PatternListDlgTest)
#include "pattern_list_dlg_test.moc"
