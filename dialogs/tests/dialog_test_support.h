// Shared by the dialog tests: pattern libraries built from UTF-8 texts, and
// widget look-ups.
#pragma once

#include "library/crypt_pattern_list.h"
#include "platform/qt/pane_text.h"
#include "tests/qt/fake_ui_services.h"
#include "tests/test_support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <utility>

namespace hushwrite::test {

// A library holding the given (name, pattern text) pairs in that order; the
// first is current, as after loading a settings file.
inline void FillLibrary(CryptPatternList& library,
                        std::initializer_list<std::pair<const char*, const char*>> patterns)
{
    for (const auto& [name, text] : patterns) {
        auto pattern = std::make_unique<CryptPattern>();
        if (pattern->Build(Sjis(name), Sjis(text)) != 1)
            std::abort();
        library.Add(std::move(pattern));
    }
    library.currentPattern = library.GetAt(0);
}

inline constexpr const char* kHex = "0,1,2,3,4,5,6,7,8,9,A,B,C,D,E,F";
inline constexpr const char* kLetters = "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p";

inline QString NameOf(const CryptPattern* pattern)
{
    return pattern ? CoreTextToPane(pattern->patternName()) : QStringLiteral("(none)");
}

// The library's names in insertion order.
inline QStringList Names(const CryptPatternList& library)
{
    QStringList names;
    for (long long k = 0; const CryptPattern* p = library.GetAt(k); ++k)
        names << NameOf(p);
    return names;
}

// What a screen reader calls the widget.
inline QString AccessibleName(QWidget* widget)
{
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(widget);
    return shown ? shown->text(QAccessible::Name) : QString();
}

// A named child that must exist.
template <class T>
T* Child(const QWidget& parent, const char* name)
{
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("no child %s", name);
    return child;
}

inline void Click(const QWidget& parent, const char* name)
{
    QTest::mouseClick(Child<QAbstractButton>(parent, name), Qt::LeftButton);
}

// Typing replaces what the field holds. Text beyond Latin-1 arrives the way
// an input method commits it.
inline void Retype(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    bool latin1 = true;
    for (QChar c : text)
        latin1 = latin1 && c.unicode() >= 0x20 && c.unicode() < 0x100;
    if (latin1)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

// Ctrl+V with `text` on the clipboard, where the field's cursor is.
inline void Paste(QWidget* field, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

inline void Retype(QPlainTextEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    edit->insertPlainText(text);
}

// The object names of the tab stops, from the focus widget round the chain.
inline QStringList TabStops(QWidget& dialog)
{
    QStringList names;
    QWidget* start = dialog.focusWidget();
    QWidget* w = start;
    do {
        if (w->isVisibleTo(&dialog) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && w != &dialog)
            names << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != start);
    return names;
}

inline QStringList Texts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

inline QStringList SelectedTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->isSelected())
            texts << list->item(row)->text();
    }
    return texts;
}

// A click on one entry, as the user makes it.
inline void ClickRow(QListWidget* list, int row, bool twice = false)
{
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice) {
        // A double click is a click, then the double-click event and its release.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    }
}

inline void ClickEntry(QListWidget* list, const QString& text, bool twice = false)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    if (found.size() != 1)
        qFatal("entry %s not found once", qPrintable(text));
    ClickRow(list, list->row(found.constFirst()), twice);
}

// A key pressed where the dialog's focus is.
inline void PressKey(QWidget& dialog, Qt::Key key)
{
    QTest::keyClick(dialog.focusWidget(), key);
}

}  // namespace hushwrite::test
