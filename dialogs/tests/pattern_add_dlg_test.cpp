// The add-pattern dialog: the checks of OK in their order, and what is added.
#include "dialog_test_support.h"

#include "dialogs/pattern_add_dlg.h"
#include "platform/messages.h"

using namespace hushwrite;
using namespace hushwrite::test;

namespace {

// Each test gets a fresh library holding "Normal" and then "held", and an add dialog opened on it.
// The fake UI services record messages instead of showing them. So "held" is always a taken name,
// a new pattern lands at index 2, and "Normal" is the current pattern the tests expect to stay
// current.
struct AddFixture {
    AddFixture()
    {
        FillLibrary(library, {{"Normal", kHex}, {"held", kLetters}});
        // The dialog has no parent, so the unique_ptr owns it. Members are destroyed in reverse
        // order, so the dialog goes before the library and services it was given.
        dialog = std::make_unique<CPatternAddDlg>(nullptr, library, ui);
        dialog->show();
    }
    // Both fields are retyped before the single OK click, so every check of OK runs against the
    // full input in one press.
    void Submit(const QString& name, const QString& text)
    {
        Retype(Child<QLineEdit>(*dialog, "edit1006"), name);
        Retype(Child<QPlainTextEdit>(*dialog, "edit1007"), text);
        Click(*dialog, "okButton");
    }

    FakeUiServices ui;
    CryptPatternList library;
    std::unique_ptr<CPatternAddDlg> dialog;
};

// Builds the expected text of a core message from its id and arguments, as the dialog does, so the
// rows below name a message instead of spelling out its wording.
QString Core(Msg id, std::initializer_list<MessageArg> args = {})
{
    return CoreMessage(FormatMessage(id, args));
}

}  // namespace

class PatternAddDlgTest : public QObject {
    Q_OBJECT

private slots:
    // Focus starts on OK rather than on the name field. The tab order puts both buttons before the
    // two fields.
    void opensOnTheAddButton()
    {
        AddFixture f;
        QCOMPARE(f.dialog->windowTitle(), QStringLiteral("暗号パターン追加"));
        QCOMPARE(Child<QAbstractButton>(*f.dialog, "okButton")->text(), QStringLiteral("追加"));
        QCOMPARE(f.dialog->focusWidget(), Child<QWidget>(*f.dialog, "okButton"));
        QCOMPARE(TabStops(*f.dialog), QStringList({"okButton", "cancelButton", "edit1006", "edit1007"}));
        QCOMPARE(AccessibleName(Child<QWidget>(*f.dialog, "edit1006")), QStringLiteral("パターン名（１６バイトまで）"));
        QCOMPARE(AccessibleName(Child<QWidget>(*f.dialog, "edit1007")), QStringLiteral("暗号パターンの内容"));
    }

    // Each row pairs what is typed with what must be stored. ASCII blanks around the name are
    // trimmed (" \tnew  " becomes "new"), but a leading full-width space survives. In the symbols,
    // the ideographic and full-width commas become ASCII commas ("あ、い、う，え" becomes "あ,い,う,え"),
    // while the same characters in a name are kept. A name with a line break is stored as "two",
    // and blanks inside the symbol text are left as typed.
    void addsThePattern_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("storedText");
        const QString hex = QString::fromLatin1(kHex);
        QTest::newRow("ascii blanks trimmed from the name")
            << " \tnew  " << hex << "new" << hex;
        QTest::newRow("full-width space kept") << "　new" << hex << "　new" << hex;
        QTest::newRow("full-width separators")
            << "kana" << "あ、い、う，え,お,か,き,く,け,こ,さ,し,す,せ,そ,た"
            << "kana" << "あ,い,う,え,お,か,き,く,け,こ,さ,し,す,せ,そ,た";
        QTest::newRow("name up to its line break") << "two\r\nlines" << hex << "two" << hex;
        QTest::newRow("separators kept in the name")
            << "a,b、c，d" << hex << "a,b、c，d" << hex;
        QTest::newRow("blank symbols not trimmed")
            << "spaced" << " 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, A, B, C, D, E, F"
            << "spaced" << " 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, A, B, C, D, E, F";
    }
    // A success shows no message, appends after the existing names, and leaves the current pattern
    // alone. The stored text is read back through CoreTextToPane, so it is compared in the form
    // the pane shows.
    void addsThePattern()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, storedName);
        QFETCH(QString, storedText);
        AddFixture f;
        f.Submit(name, text);
        QVERIFY2(f.ui.messages.isEmpty(), qPrintable(f.ui.messages.join('|')));
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(Names(f.library), QStringList({"Normal", "held", storedName}));
        const CryptPattern* added = f.library.GetAt(2);
        QCOMPARE(CoreTextToPane(added->GetPatternText()), storedText);
        QCOMPARE(NameOf(f.library.currentPattern), QStringLiteral("Normal"));
    }

    // The rows fix the order of the checks. Two empty fields give only the name message, so the
    // name is checked first. Empty text beats a held name, and " held " (matched after trimming)
    // beats both too few symbols and the length check. "seventeen-bytes-x" is 17 ASCII bytes.
    // "0,1,2" has three symbols against the 16 required, the last symbol "FF" is wider than the
    // single-character ones, and the last symbol "\n" is a line break.
    void refusesWithOneMessage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString hex = QString::fromLatin1(kHex);
        QTest::newRow("both empty") << "" << "" << "暗号パターン名を入力してください";
        QTest::newRow("blank name") << " \t " << hex << "暗号パターン名を入力してください";
        QTest::newRow("empty pattern text before a held name") << "held" << "" << "暗号パターンを入力してください。";
        QTest::newRow("held name") << " held " << hex << "指定の暗号パターン名はすでに登録されています。";
        QTest::newRow("held name before the name's length")
            << "held" << "0,1" << "指定の暗号パターン名はすでに登録されています。";
        QTest::newRow("name too long")
            << "seventeen-bytes-x" << hex << Core(Msg::PatternNameTooLong, {CryptPattern::kMaxNameBytes});
        QTest::newRow("too few symbols") << "new" << "0,1,2" << Core(Msg::PatternTooFewSymbols, {16});
        QTest::newRow("widths differ") << "new" << "0,1,2,3,4,5,6,7,8,9,A,B,C,D,E,FF" << Core(Msg::PatternWidthsDiffer);
        QTest::newRow("line break in a symbol")
            << "new" << "00,01,02,03,04,05,06,07,08,09,0A,0B,0C,0D,0E,\n" << Core(Msg::PatternLineBreak);
    }
    // A refusal shows exactly one message and keeps the dialog open. Both fields still hold
    // exactly what was typed, untrimmed, and the library and its current pattern are unchanged.
    void refusesWithOneMessage()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, message);
        AddFixture f;
        f.Submit(name, text);
        QCOMPARE(f.ui.messages, QStringList{message});
        QVERIFY(f.dialog->isVisible());
        QCOMPARE(Child<QLineEdit>(*f.dialog, "edit1006")->text(), name);
        QCOMPARE(Child<QPlainTextEdit>(*f.dialog, "edit1007")->toPlainText(), text);
        QCOMPARE(Names(f.library), QStringList({"Normal", "held"}));
        QCOMPARE(NameOf(f.library.currentPattern), QStringLiteral("Normal"));
    }

    // A character CP932 cannot carry is named, in the name or in the symbols.
    void refusesCharactersTheCodePageCannotCarry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("in the name") << "new😀" << QString::fromLatin1(kHex);
        QTest::newRow("in the symbols") << "new" << "😀,1,2,3,4,5,6,7,8,9,A,B,C,D,E,F";
    }
    // The single message must quote the offending character itself. Nothing is added, so the
    // library still has its two patterns.
    void refusesCharactersTheCodePageCannotCarry()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        AddFixture f;
        f.Submit(name, text);
        QCOMPARE(f.ui.messages.size(), 1);
        QVERIFY2(f.ui.messages[0].contains(QStringLiteral("😀")), qPrintable(f.ui.messages[0]));
        QVERIFY(f.dialog->isVisible());
        QCOMPARE(f.library.size(), std::size_t(2));
    }

    // Even after a refused OK (only two symbols), Cancel rejects the dialog and the library still
    // has just its two patterns, so the refusal added nothing part way.
    void cancelAfterARefusalAddsNothing()
    {
        AddFixture f;
        f.Submit(QStringLiteral("new"), QStringLiteral("0,1"));
        QCOMPARE(f.ui.messages.size(), 1);
        Click(*f.dialog, "cancelButton");
        QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
        QCOMPARE(Names(f.library), QStringList({"Normal", "held"}));
    }
};

// QTEST_MAIN supplies main and runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(PatternAddDlgTest)
#include "pattern_add_dlg_test.moc"
