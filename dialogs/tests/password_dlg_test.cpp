// The password dialog: the current password shown, and what OK takes.
#include "dialog_test_support.h"

#include "dialogs/password_dlg.h"

using namespace hushwrite;
using namespace hushwrite::test;

namespace {

struct PasswordFixture {
    explicit PasswordFixture(std::string password)
    {
        library.password = std::move(password);
        dialog = std::make_unique<CPasswordDlg>(nullptr, library, ui);
        dialog->show();
    }
    QLineEdit* Edit() { return Child<QLineEdit>(*dialog, "edit1003"); }

    FakeUiServices ui;
    CryptPatternList library;
    std::unique_ptr<CPasswordDlg> dialog;
};

}  // namespace

class PasswordDlgTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheCurrentPasswordHidden()
    {
        PasswordFixture f(Sjis("ひみつ pw"));
        QCOMPARE(f.dialog->windowTitle(), QStringLiteral("パスワード設定"));
        QCOMPARE(f.Edit()->text(), QStringLiteral("ひみつ pw"));
        QCOMPARE(f.Edit()->echoMode(), QLineEdit::Password);
        QCOMPARE(f.dialog->focusWidget(), Child<QWidget>(*f.dialog, "okButton"));
        QCOMPARE(TabStops(*f.dialog), QStringList({"okButton", "cancelButton", "edit1003"}));
        QCOMPARE(AccessibleName(f.Edit()), QStringLiteral("パスワード"));
    }

    void okTakesThePasswordAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");  // UTF-8 of the expected CP932 bytes
        QTest::newRow("blanks only") << "   " << "   ";
        QTest::newRow("blanks kept at both ends") << " a b " << " a b ";
        QTest::newRow("japanese") << "合言葉ｶﾅ" << "合言葉ｶﾅ";
    }
    void okTakesThePasswordAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        PasswordFixture f("old");
        Retype(f.Edit(), typed);
        Click(*f.dialog, "okButton");
        QVERIFY(f.ui.messages.isEmpty());
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(f.library.password, Sjis(stored.toStdString()));
    }

    // OK with the field as it was filled stores the password as it was, also
    // where Unicode shows the bytes otherwise or not at all, and beyond the
    // length a line edit takes by default.
    void okWithoutAnEditKeepsTheBytes_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("character with two codes") << QByteArray::fromHex("ed40");
        QTest::newRow("other code of a common character") << QByteArray::fromHex("879a");
        QTest::newRow("byte without a character") << QByteArray::fromHex("616280");
        QTest::newRow("CR LF inside") << QByteArray("a\r\nb");
        QTest::newRow("40000 bytes") << QByteArray(40000, 'p');
    }
    void okWithoutAnEditKeepsTheBytes()
    {
        QFETCH(QByteArray, stored);
        PasswordFixture f(stored.toStdString());
        Click(*f.dialog, "okButton");
        QVERIFY2(f.ui.messages.isEmpty(), qPrintable(f.ui.messages.join('|')));
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(QByteArray::fromStdString(f.library.password), stored);
    }

    // Typing on leaves the line breaks of a stored password as they are.
    void editingKeepsTheStoredLineBreaks()
    {
        PasswordFixture f("a\nb\rc");
        QTest::keyClick(f.Edit(), Qt::Key_End);
        QTest::keyClicks(f.Edit(), QStringLiteral("d"));
        Click(*f.dialog, "okButton");
        QVERIFY(f.ui.messages.isEmpty());
        QCOMPARE(f.library.password, std::string("a\nb\rcd"));
    }

    // A pasted text goes in up to its first line break, wherever the cursor
    // stands, and may be longer than a line edit takes by default.
    void pasteKeepsTheFirstLine_data()
    {
        QTest::addColumn<QString>("before");  // the field, with '|' for the cursor
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::newRow("CR LF, then LF") << "|" << "ab\r\ncd\nef" << "ab";
        QTest::newRow("lone CR") << "|" << "ab\rcd" << "ab";
        QTest::newRow("into the middle") << "X|Z" << "ab\ncd" << "XabZ";
        QTest::newRow("40000 characters") << "|" << QString(40000, u'p') << QString(40000, u'p');
    }
    void pasteKeepsTheFirstLine()
    {
        QFETCH(QString, before);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        PasswordFixture f("old");
        Retype(f.Edit(), QString(before).remove(u'|'));
        QTest::keyClick(f.Edit(), Qt::Key_Home);
        for (qsizetype k = before.indexOf(u'|'); k > 0; --k)
            QTest::keyClick(f.Edit(), Qt::Key_Right);
        Paste(f.Edit(), pasted);
        QCOMPARE(f.Edit()->text(), after);
        Click(*f.dialog, "okButton");
        QVERIFY(f.ui.messages.isEmpty());
        QCOMPARE(f.library.password, after.toStdString());
    }

    void okRefuses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");  // the message contains this
        QTest::addColumn<QString>("focus");    // the focus afterwards
        QTest::newRow("empty") << "" << "パスワードを入力してください" << "okButton";
        // The refused character is part of the secret: only its place is told.
        QTest::newRow("emoji") << "pw😀x"
                               << "パスワードの3文字目の文字はShift-JIS (CP932) で表せないため、パスワードに使えません。"
                               << "edit1003";
    }
    void okRefuses()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        PasswordFixture f("old");
        Retype(f.Edit(), typed);
        Click(*f.dialog, "okButton");
        QCOMPARE(f.ui.messages.size(), 1);
        QCOMPARE(f.ui.messages[0], message);
        QVERIFY(f.dialog->isVisible());
        QCOMPARE(f.dialog->focusWidget()->objectName(), focus);
        QCOMPARE(f.Edit()->text(), typed);
        QCOMPARE(f.library.password, std::string("old"));

        Click(*f.dialog, "cancelButton");
        QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
        QCOMPARE(f.library.password, std::string("old"));
    }

    void escapeKeepsThePassword()
    {
        PasswordFixture f("old");
        Retype(f.Edit(), QStringLiteral("new"));
        QTest::keyClick(f.dialog.get(), Qt::Key_Escape);
        QVERIFY(!f.dialog->isVisible());
        QCOMPARE(f.library.password, std::string("old"));
    }
};

QTEST_MAIN(PasswordDlgTest)
#include "password_dlg_test.moc"
