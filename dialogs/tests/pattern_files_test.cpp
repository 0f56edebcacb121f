// Pattern definition files: the export dialog with its list of names, and
// the import and export commands.
#include "dialog_test_support.h"

#include "dialogs/export_file_dialog.h"
#include "dialogs/folder_entering_file_dialog.h"
#include "dialogs/pattern_file_commands.h"
#include "tests/temp_folder.h"

#include <QStyle>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QListView>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <vector>

using namespace hushwrite;
using namespace hushwrite::test;

namespace {

// The patterns are added in the order b, a, c, so tests can tell library order, where "b" is first
// and current, from the sorted order of the export list. The temporary folder gives each test its
// own files.
struct FilesFixture {
    FilesFixture() { FillLibrary(library, {{"b", kHex}, {"a", kLetters}, {"c", kHex}}); }

    FakeUiServices ui;
    CryptPatternList library;
    TempFolder folder;
};

QString Path(const std::string& path)
{
    return QString::fromStdString(path);
}

// A file name typed over what the name field holds.
QLineEdit* TypeName(QFileDialog& dialog, const QString& name)
{
    auto* field = Child<QLineEdit>(dialog, "fileNameEdit");
    // Clearing with a Delete key press, rather than replacing the text outright, reaches the field
    // as a user's keystroke would. The new name is then inserted at the empty cursor.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    field->insert(name);
    // The field is returned so that the caller can press Return in it.
    return field;
}

void ConfirmName(QFileDialog& dialog, const QString& name)
{
    // Return in the name field confirms the name just as Enter would in the dialog, which lets the
    // tests drive the dialog's own handling of typed folders and file names.
    QTest::keyClick(TypeName(dialog, name), Qt::Key_Return);
}

// The entry of the file view that shows `name`, once the folder has been read.
QModelIndex FileEntry(const QListView* view, const QString& name)
{
    const QAbstractItemModel* model = view->model();
    // Only the rows under the view's root are searched, that is, the folder on show. Because the
    // file model fills in asynchronously, callers poll this with QTRY_VERIFY until the entry turns
    // valid.
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex entry = model->index(row, 0, view->rootIndex());
        if (entry.data().toString() == name)
            return entry;
    }
    return QModelIndex();
}

// The names of a written pattern file, sorted.
QByteArrayList WrittenNames(const std::string& file)
{
    QByteArrayList names;
    // The content is split on '\n' only, so a trailing '\r' stays on each line, but it sits after
    // the comma and never reaches the name. "a,xyz\r" yields "a". On a line without a comma,
    // indexOf gives -1 and left(-1) keeps the whole line.
    for (const QByteArray& line : QByteArray::fromStdString(file).split('\n')) {
        if (!line.isEmpty())
            names << line.left(line.indexOf(','));
    }
    // Sorting makes the comparison independent of the order the names were written in.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

class PatternFilesTest : public QObject {
    Q_OBJECT

private slots:
    // Both commands ask the fake services for a file dialog. The requests differ only in caption
    // and share the filter, initial name and default suffix. With no answer queued, neither
    // command shows a message.
    void requestsOfTheFileDialogs()
    {
        FilesFixture f;
        ImportPatterns(nullptr, f.library, f.ui);
        ExportPatterns(nullptr, f.library, f.ui);
        QCOMPARE(f.ui.requests.size(), std::size_t(2));
        QCOMPARE(f.ui.requests[0].caption, QStringLiteral("暗号パターンファイルの入力"));
        QCOMPARE(f.ui.requests[1].caption, QStringLiteral("暗号パターンファイルの出力"));
        for (const FileDialogRequest& request : f.ui.requests) {
            QCOMPARE(request.filter, QStringLiteral("暗号パターン定義ファイル(*.ptf)"));
            QCOMPARE(request.initialName, QStringLiteral("Hushwrite.ptf"));
            QCOMPARE(request.defaultSuffix, QStringLiteral("ptf"));
        }
        QVERIFY(f.ui.messages.isEmpty());
    }

    // The export dialog must be Qt's own widget dialog in save mode, with overwrite confirmation
    // left on. Its name list is sorted (a, b, c) even though the library holds b, a, c, and it
    // starts with nothing selected.
    void exportDialogListsTheNamesAndRefusesNoChoice()
    {
        FilesFixture f;
        ExportFileDialog dialog(nullptr, PatternFileRequest(QStringLiteral("out")), f.library, f.ui);
        dialog.show();
        QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
        QVERIFY(!dialog.testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
        auto* list = Child<QListWidget>(dialog, "list1019");
        QVERIFY(list->isVisible());
        QCOMPARE(qobject_cast<QGroupBox*>(list->parentWidget())->title(), QStringLiteral("出力する暗号パターン"));
        QCOMPARE(Texts(list), QStringList({"a", "b", "c"}));
        QVERIFY(list->selectedItems().isEmpty());

        const QString path = Path(f.folder.File("out.ptf"));
        dialog.selectFile(path);
        // With nothing chosen, accepting shows one prompt, keeps the dialog open and leaves the
        // result Rejected.
        dialog.accept();
        QCOMPARE(f.ui.messages, QStringList{"出力する暗号パターンを選択してください"});
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        // Each click toggles one entry.
        for (const char* name : {"c", "a", "b", "b"})
            ClickEntry(list, QString::fromLatin1(name));
        // Clicking c, a, b, b selects c, selects a, selects b and deselects it again, leaving a
        // and c.
        QCOMPARE(SelectedTexts(list), QStringList({"a", "c"}));
        dialog.accept();
        // The second accept succeeds without a further message. m_names holds the choice in list
        // order, "a" before "c", although c was clicked first.
        QCOMPARE(f.ui.messages.size(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.m_names, (std::vector<std::string>{"a", "c"}));
        QCOMPARE(dialog.GetPathName(), path);
    }

    // The list of names takes its own room beside the file view, once: the
    // dialog is no wider than the open dialog plus that list.
    void exportDialogIsOnlyAsWideAsItsParts()
    {
        FilesFixture f;
        const FileDialogRequest request = PatternFileRequest(QStringLiteral("out"));
        FolderEnteringFileDialog plain(nullptr, request, QFileDialog::AcceptSave);
        plain.show();
        ExportFileDialog dialog(nullptr, request, f.library, f.ui);
        dialog.show();
        const QWidget* group = Child<QListWidget>(dialog, "list1019")->parentWidget();
        // The allowance is two horizontal layout spacings of the dialog's style plus 8 pixels.
        const int spacing = 2 * dialog.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing) + 8;
        // The dialog's width must not exceed the plain save dialog's width plus the group holding
        // the list and that allowance. The failure text shows the three widths.
        QVERIFY2(dialog.width() <= plain.width() + group->width() + spacing,
                 qPrintable(QStringLiteral("%1 > %2 + %3").arg(dialog.width()).arg(plain.width()).arg(group->width())));
    }

    // A folder typed by its path or name, "..", or a highlighted folder is
    // entered with nothing selected; only a file name needs a choice.
    void exportDialogEntersFoldersWithNothingSelected()
    {
        FilesFixture f;
        std::filesystem::create_directory(f.folder.File("sub"));
        const QString top = Path(f.folder.path());
        const QString sub = Path(f.folder.File("sub"));
        ExportFileDialog dialog(nullptr, PatternFileRequest(QStringLiteral("out")), f.library, f.ui);
        dialog.show();
        // Typing the absolute path of sub enters it, ".." goes back up to the top folder, and the
        // relative "sub" enters it again. After each step the name field is empty again and no
        // message appears.
        for (const QString& typed : {sub, QStringLiteral(".."), QStringLiteral("sub"), QStringLiteral("..")}) {
            ConfirmName(dialog, typed);
            QCOMPARE(dialog.directory().absolutePath(), typed == QStringLiteral("..") ? top : sub);
            QVERIFY(Child<QLineEdit>(dialog, "fileNameEdit")->text().isEmpty());
        }
        auto* files = Child<QListView>(dialog, "listView");
        // The folder view fills asynchronously, so the test waits until "sub" is listed before
        // reading its rectangle.
        QTRY_VERIFY(FileEntry(files, QStringLiteral("sub")).isValid());
        TypeName(dialog, QStringLiteral("out"));
        const QRect subEntry = files->visualRect(FileEntry(files, QStringLiteral("sub")));
        // With "out" typed but the sub folder highlighted, Save enters that folder instead of
        // saving, and it asks for no choice of patterns.
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, subEntry.center());
        QTest::mouseClick(Child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Save),
                          Qt::LeftButton);
        QCOMPARE(dialog.directory().absolutePath(), sub);
        QVERIFY(f.ui.messages.isEmpty());
        QVERIFY(dialog.isVisible());

        ConfirmName(dialog, QStringLiteral("out"));
        // Only now, with a file name and no pattern chosen, does the prompt appear. After choosing
        // "b", the same Return is accepted and the default suffix is put on inside sub. That first
        // prompt stays the only message.
        QCOMPARE(f.ui.messages, QStringList{"出力する暗号パターンを選択してください"});
        QVERIFY(dialog.isVisible());
        ClickEntry(Child<QListWidget>(dialog, "list1019"), QStringLiteral("b"));
        ConfirmName(dialog, QStringLiteral("out"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.GetPathName(), Path(f.folder.File("sub/out.ptf")));
        QCOMPARE(f.ui.messages.size(), 1);
    }

    // The import dialog: a typed folder name, relative too, is entered and
    // does not come back as a file of that name with the suffix put on.
    void importDialogEntersTypedFolders()
    {
        FilesFixture f;
        std::filesystem::create_directory(f.folder.File("sub"));
        const FileDialogRequest request = PatternFileRequest(QStringLiteral("in"));
        FolderEnteringFileDialog dialog(nullptr, request, QFileDialog::AcceptOpen);
        dialog.setDirectory(Path(f.folder.path()));
        dialog.show();
        // The typed relative folder name is entered with the field cleared, rather than accepted
        // as a file "sub.ptf".
        ConfirmName(dialog, QStringLiteral("sub"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.directory().absolutePath(), Path(f.folder.File("sub")));
        QVERIFY(Child<QLineEdit>(dialog, "fileNameEdit")->text().isEmpty());
        ConfirmName(dialog, QStringLiteral("patterns"));
        // A plain name is accepted and gets the request's suffix, inside the folder that was
        // entered.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedFiles(), QStringList{Path(f.folder.File("sub/patterns.ptf"))});
    }

    // The filter shows its label as given; "*.*" lists every file, names
    // without a dot too, and the pattern filter only pattern files.
    void filtersListWhatTheirLabelsSay()
    {
        TempFolder folder;
        // README has no dot, so it shows whether "*.*" really lists every file.
        for (const char* name : {"README", "notes.txt", "keys.ptf"})
            folder.Write(name, "x");
        const struct {
            QString filter;
            QStringList listed;
        } cases[] = {
            {QStringLiteral("すべてのﾌｧｲﾙ (*.*)"), {"README", "keys.ptf", "notes.txt"}},
            {QStringLiteral("暗号パターン定義ファイル(*.ptf)"), {"keys.ptf"}},
        };
        for (const auto& c : cases) {
            // The two empty fields of the request leave no initial name or default suffix, so only
            // the caption and filter matter.
            FolderEnteringFileDialog dialog(nullptr, FileDialogRequest{QStringLiteral("開く"), c.filter, {}, {}},
                                            QFileDialog::AcceptOpen);
            dialog.setDirectory(Path(folder.path()));
            dialog.show();
            // The filter combo must show the label exactly as it was given.
            QCOMPARE(Child<QComboBox>(dialog, "fileTypeCombo")->currentText(), c.filter);
            auto* files = Child<QListView>(dialog, "listView");
            // Once the first expected name is listed the folder has been read. All rows are then
            // collected and sorted, so that the view's own order does not matter.
            QTRY_VERIFY(FileEntry(files, c.listed.constFirst()).isValid());
            QStringList listed;
            for (int row = 0; row < files->model()->rowCount(files->rootIndex()); ++row)
                listed << files->model()->index(row, 0, files->rootIndex()).data().toString();
            listed.sort();
            QCOMPARE(listed, c.listed);
        }
    }

    // Names whose bytes do not survive the way to Unicode and back, or that
    // look alike on screen, still go out each once, byte for byte.
    void exportKeepsEveryNameByteForByte()
    {
        FakeUiServices ui;
        CryptPatternList library;
        TempFolder folder;
        // The names are raw bytes, not Unicode text. Some of them need not come back unchanged
        // through a conversion to QString and back, and some may look alike once shown.
        const QByteArrayList names = {"\xED\x40x", "\x87\x9A", "q\x80", "q\xFD", "plain"};
        for (const QByteArray& name : names) {
            auto pattern = std::make_unique<CryptPattern>();
            // Each pattern is built straight from bytes, and the test requires Build to return 1
            // for every name.
            QCOMPARE(pattern->Build(name.toStdString(), std::string(kHex)), 1);
            library.Add(std::move(pattern));
        }
        // These patterns are added with Add rather than FillLibrary, so the current pattern is set
        // by hand.
        library.currentPattern = library.GetAt(0);

        ExportFileDialog dialog(nullptr, PatternFileRequest(QStringLiteral("out")), library, ui);
        dialog.show();
        auto* list = Child<QListWidget>(dialog, "list1019");
        QCOMPARE(list->count(), names.size());
        for (int row = 0; row < list->count(); ++row)
            ClickRow(list, row);
        ConfirmName(dialog, Path(folder.File("out.ptf")));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        // The dialog's own path and names are handed to ExportPatterns through the fake, so the
        // bytes in m_names go to the file without passing through any other text.
        ui.exportAnswers.push_back(ExportChoice{dialog.GetPathName(), dialog.m_names});
        ExportPatterns(nullptr, library, ui);
        QVERIFY(ui.messages.isEmpty());
        QByteArrayList expected = names;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(WrittenNames(folder.Read("out.ptf")), expected);
    }

    void exportDialogAddsTheDefaultSuffix()
    {
        FilesFixture f;
        ExportFileDialog dialog(nullptr, PatternFileRequest(QStringLiteral("out")), f.library, f.ui);
        dialog.show();
        ClickEntry(Child<QListWidget>(dialog, "list1019"), QStringLiteral("b"));
        dialog.selectFile(Path(f.folder.File("mine")));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.GetPathName(), Path(f.folder.File("mine.ptf")));
    }

    // Names go out in the list's order, whatever order they were added in.
    void exportWritesTheChosenPatternsInListOrder()
    {
        FilesFixture f;
        const QString path = Path(f.folder.File("out.ptf"));
        f.ui.exportAnswers.push_back(ExportChoice{path, {"a", "b", "c"}});
        ExportPatterns(nullptr, f.library, f.ui);
        QVERIFY(f.ui.messages.isEmpty());
        // Each chosen pattern is written as name, comma, symbols and CRLF. The lines come in the
        // order a, b, c, although the library holds b first.
        QCOMPARE(f.folder.Read("out.ptf"), std::string("a,") + kLetters + "\r\nb," + kHex + "\r\nc," + kHex + "\r\n");
    }

    void exportIntoAMissingFolderIsReported()
    {
        FilesFixture f;
        f.ui.exportAnswers.push_back(ExportChoice{Path(f.folder.File("missing/out.ptf")), {"a"}});
        ExportPatterns(nullptr, f.library, f.ui);
        // A folder that does not exist yields the write-failure message, with its trailing
        // newline.
        QCOMPARE(f.ui.messages, QStringList{"ファイルの出力に失敗しました\n"});
    }

    void exportOfAJapaneseName()
    {
        FilesFixture f;
        // "かな" is appended to the fixture's three patterns.
        FillLibrary(f.library, {{"かな", kHex}});
        f.ui.exportAnswers.push_back(
            ExportChoice{Path(f.folder.File("kana.ptf")), {Sjis("かな")}});
        ExportPatterns(nullptr, f.library, f.ui);
        QCOMPARE(f.folder.Read("kana.ptf"), Sjis("かな,") + kHex + "\r\n");
    }

    void importAddsPatternsThatAreFoundAtOnce()
    {
        FilesFixture f;
        // The file adds one new CP932 name and repeats the held name "b" with other symbols.
        f.folder.Write("in.ptf", Sjis("かな,") + kLetters + "\r\nb," + kLetters + "\r\n");
        f.ui.openAnswers.push_back(Path(f.folder.File("in.ptf")));
        ImportPatterns(nullptr, f.library, f.ui);
        QVERIFY(f.ui.messages.isEmpty());
        // The new pattern is appended after the existing ones. No message is shown even though
        // something was added.
        QCOMPARE(Names(f.library), QStringList({"b", "a", "c", "かな"}));
        const CryptPattern* found = f.library.Find(Sjis("かな"));
        QVERIFY(found);
        QCOMPARE(found->GetPatternText(), std::string(kLetters));
        QCOMPARE(f.library.Find("b")->GetPatternText(), std::string(kHex));  // held names are skipped
    }

    void importChangingNothingShowsNothing_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("all held") << true;
        QTest::newRow("missing file") << false;
    }
    void importChangingNothingShowsNothing()
    {
        QFETCH(bool, fileExists);
        FilesFixture f;
        if (fileExists)
            f.folder.Write("in.ptf", std::string("a,") + kHex + "\r\nc," + kLetters + "\r\n");
        f.ui.openAnswers.push_back(Path(f.folder.File("in.ptf")));
        ImportPatterns(nullptr, f.library, f.ui);
        QVERIFY(f.ui.messages.isEmpty());
        QCOMPARE(Names(f.library), QStringList({"b", "a", "c"}));
        // With the file present, "a" keeps its own symbols rather than the file's, and whether or
        // not the file is there, the current pattern stays "b".
        QCOMPARE(f.library.Find("a")->GetPatternText(), std::string(kLetters));
        QCOMPARE(NameOf(f.library.currentPattern), QStringLiteral("b"));
    }

    void importOfAFaultyLineShowsItsMessage()
    {
        FilesFixture f;
        f.folder.Write("in.ptf", "no comma here\r\n");
        f.ui.openAnswers.push_back(Path(f.folder.File("in.ptf")));
        ImportPatterns(nullptr, f.library, f.ui);
        // A line without a comma is refused, and the message gives its line number, 1.
        QCOMPARE(f.ui.messages, QStringList{"パターンファイルの1行目にエラーがあります。"});
    }
};

QTEST_MAIN(PatternFilesTest)
#include "pattern_files_test.moc"
