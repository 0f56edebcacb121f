// The password dialog: the current password shown, and what OK takes.
#include "dialog_test_support.h"

#include "dialogs/password_dlg.h"

using namespace hushwrite;
using namespace hushwrite::test;

namespace {

struct PasswordFixture {
    explicit PasswordFixture(const char* password)
    {
        library.password = Sjis(password);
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
        PasswordFixture f("ひみつ pw");
        QCOMPARE(f.dialog->windowTitle(), QStringLiteral("パスワード設定"));
        QCOMPARE(f.Edit()->text(), QStringLiteral("ひみつ pw"));
        QCOMPARE(f.Edit()->echoMode(), QLineEdit::Password);
        QCOMPARE(f.dialog->focusWidget(), Child<QWidget>(*f.dialog, "okButton"));
        QCOMPARE(TabStops(*f.dialog), QStringList({"okButton", "cancelButton", "edit1003"}));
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

    void okRefuses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");  // the message contains this
        QTest::newRow("empty") << "" << "パスワードを入力してください";
        QTest::newRow("emoji") << "pw😀" << "😀";
    }
    void okRefuses()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        PasswordFixture f("old");
        Retype(f.Edit(), typed);
        Click(*f.dialog, "okButton");
        QCOMPARE(f.ui.messages.size(), 1);
        QVERIFY2(f.ui.messages[0].contains(message), qPrintable(f.ui.messages[0]));
        QVERIFY(f.dialog->isVisible());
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

HUSHWRITE_REGISTER_TEST(PasswordDlgTest);

#include "password_dlg_test.moc"
