/*
 * Adds one crypt pattern to the library from a name and a pattern text. accept() runs its checks
 * in a fixed order: name given, text given, name convertible to CP932 and not yet held, text
 * convertible once full-width commas become ASCII ones, then CryptPattern::Build and
 * CryptPatternList::IsStorable. At the first refusal it shows a message and keeps the dialog open.
 * Only when every check passes is the pattern handed to the library and the dialog closed. An
 * event filter makes Enter in the multi-line pattern field act as the Add button.
 */
#include "dialogs/pattern_add_dlg.h"

#include "dialogs/dialog_buttons.h"
#include "dialogs/dialog_texts.h"
#include "dialogs/single_line_field.h"
#include "engine/crypt_pattern.h"
#include "library/crypt_pattern_list.h"
#include "platform/qt/pane_text.h"
#include "platform/qt/ui_services.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace hushwrite {

using dialog_text::Tr;

namespace {

bool IsAsciiSpace(QChar c)
{
    // The same six characters the C locale's isspace accepts.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Only ASCII white space: a full-width space is part of a name.
QString TrimAsciiSpace(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsAsciiSpace(text[begin]))
        ++begin;
    while (end > begin && IsAsciiSpace(text[end - 1]))
        --end;
    // For example, " ab\t" gives "ab", while a name padded with U+3000 keeps that padding.
    return text.mid(begin, end - begin);
}

// Full-width commas are accepted as separators of the symbols.
QString WithAsciiSeparators(QString text)
{
    // U+3001 and U+FF0C both become ASCII ',', so "a、b，c" reaches the core as "a,b,c".
    text.replace(QChar(u'、'), QChar(u','));
    text.replace(QChar(u'，'), QChar(u','));
    return text;
}

}  // namespace

CPatternAddDlg::CPatternAddDlg(QWidget* parent, CryptPatternList& library, UiServices& ui)
    : QDialog(parent), m_pLibrary(library), m_ui(ui)
{
    setObjectName(QStringLiteral("patternAddDialog"));
    setWindowTitle(Tr(dialog_text::kPatternAddCaption));
    setModal(true);

    // Created in tab order.
    const auto [add, cancel] = MakeDialogButtons(this, Tr(dialog_text::kAdd), Tr(dialog_text::kCancel));
    auto* nameLabel = new QLabel(Tr(dialog_text::kPatternName), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edit1006"));
    MakeSingleLineField(m_name, QString());
    auto* patternLabel = new QLabel(Tr(dialog_text::kPatternText), this);
    m_pattern = new QPlainTextEdit(this);
    m_pattern->setObjectName(QStringLiteral("edit1007"));
    // The labels name the fields for a screen reader.
    nameLabel->setBuddy(m_name);
    patternLabel->setBuddy(m_pattern);
    // Tab moves to the next control instead of entering a tab into the pattern.
    m_pattern->setTabChangesFocus(true);
    m_pattern->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pattern->setMinimumWidth(m_pattern->fontMetrics().averageCharWidth() * 60);
    // Four lines tall with 16 pixels to spare; the width fits sixty average characters.
    m_pattern->setFixedHeight(m_pattern->fontMetrics().lineSpacing() * 4 + 16);
    // Enter presses the default button; a pasted line break stays in the text.
    m_pattern->installEventFilter(this);
    auto* howTo = new QLabel(Tr(dialog_text::kPatternHowTo), this);
    auto* group = new QGroupBox(Tr(dialog_text::kPatternDetailGroup), this);


    auto* fields = new QVBoxLayout(group);
    fields->addWidget(nameLabel);
    fields->addWidget(m_name);
    fields->addSpacing(6);
    fields->addWidget(patternLabel);
    fields->addWidget(m_pattern);
    fields->addWidget(howTo);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto* layout = new QGridLayout(this);
    layout->addWidget(group, 0, 0);
    layout->addLayout(buttons, 0, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    add->setFocus();
}

bool CPatternAddDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pattern && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and keypad Enter both add, and the key press is swallowed so no line break is
        // typed.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CPatternAddDlg::accept()
{
    const QString name = TrimAsciiSpace(m_name->text());
    if (name.isEmpty()) {
        m_ui.ShowMessageText(Tr(dialog_text::kPatternNameRequired));
        m_name->setFocus();
        return;
    }
    if (PaneText(*m_pattern->document()).isEmpty()) {
        m_ui.ShowMessageText(Tr(dialog_text::kPatternTextRequired));
        m_pattern->setFocus();
        return;
    }

    // A name CP932 cannot carry cannot be held either; that refusal follows.
    std::string coreName;
    QString nameError;
    const bool nameConverts = PaneTextToCore(name, coreName, &nameError);
    // Find takes the CP932 name, so the held check needs the conversion to have succeeded; a name
    // that fails skips it and gets the conversion error next.
    if (nameConverts && m_pLibrary.Find(coreName)) {
        m_ui.ShowMessageText(Tr(dialog_text::kPatternNameHeld));
        m_name->setFocus();
        return;
    }
    if (!nameConverts) {
        m_ui.ShowMessageText(nameError);
        m_name->setFocus();
        return;
    }

    std::string coreText;
    QString textError;
    if (!PaneTextToCore(WithAsciiSeparators(PaneText(*m_pattern->document())), coreText, &textError)) {
        m_ui.ShowMessageText(textError);
        m_pattern->setFocus();
        return;
    }

    auto pattern = std::make_unique<CryptPattern>();
    std::string message;
    // Build reports success with 1. The message from Build or IsStorable goes out as a
    // std::string, and focus is not moved.
    if (pattern->Build(coreName, coreText, &message) != 1 || !CryptPatternList::IsStorable(*pattern, &message)) {
        m_ui.ShowMessage(message);
        return;
    }
    // The library takes ownership of the pattern, and the dialog closes only after it is added.
    m_pLibrary.Add(std::move(pattern));
    QDialog::accept();
}

}  // namespace hushwrite
