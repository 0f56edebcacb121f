/*
 * Shows every pattern of the library in a sorted list, with the selected pattern's text in a
 * read-only pane, and lets the user make a pattern current, delete one, or add one through
 * CPatternAddDlg. Each list item keeps the pattern's exact core name under kCoreNameRole, and
 * SelectedPattern finds the pattern again by that name, so items hold no pointers. After each
 * change to the library or to the current pattern, FillList rebuilds the list; this drops the
 * selection but leaves the pane's text. Changes go straight into the library, with no cancel.
 */
#include "dialogs/pattern_list_dlg.h"

#include "dialogs/dialog_texts.h"
#include "dialogs/pattern_add_dlg.h"
#include "dialogs/pattern_order.h"
#include "library/crypt_pattern_list.h"
#include "platform/qt/pane_text.h"
#include "platform/qt/ui_services.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace hushwrite {

using dialog_text::Tr;

CPatternListDlg::CPatternListDlg(QWidget* parent, CryptPatternList& library, UiServices& ui)
    : QDialog(parent), m_pLibrary(library), m_ui(ui)
{
    setObjectName(QStringLiteral("patternListDialog"));
    setWindowTitle(Tr(dialog_text::kPatternListCaption));
    setModal(true);

    // Created in tab order.
    auto* close = new QPushButton(Tr(dialog_text::kClose), this);
    close->setObjectName(QStringLiteral("okButton"));
    close->setDefault(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("list1001"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The minimum width is 36 average characters of the list's font, whatever names are shown.
    m_list->setMinimumWidth(m_list->fontMetrics().averageCharWidth() * 36);
    auto* remove = new QPushButton(Tr(dialog_text::kDelete), this);
    remove->setObjectName(QStringLiteral("button1005"));
    auto* add = new QPushButton(Tr(dialog_text::kAdd), this);
    add->setObjectName(QStringLiteral("button1008"));
    auto* listLabel = new QLabel(Tr(dialog_text::kRegisteredPatterns), this);
    auto* detailLabel = new QLabel(Tr(dialog_text::kPatternContents), this);
    m_detail = new QPlainTextEdit(this);
    m_detail->setObjectName(QStringLiteral("edit1007"));
    m_detail->setReadOnly(true);
    m_detail->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_detail->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The height is fixed at three text lines plus 24 pixels, and with SetFixedSize below the pane
    // never grows.
    m_detail->setFixedHeight(m_detail->fontMetrics().lineSpacing() * 3 + 24);
    // The labels name the list and the contents for a screen reader (a list
    // does not take its name from a label).
    listLabel->setBuddy(m_list);
    // The text is copied once, so a later change to the label's text would not reach the
    // accessible name.
    m_list->setAccessibleName(listLabel->text());
    detailLabel->setBuddy(m_detail);
    auto* use = new QPushButton(Tr(dialog_text::kUse), this);
    use->setObjectName(QStringLiteral("button1010"));

    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CPatternListDlg::OnSelchangeList);
    // A double click first selects the entry through its first click, so OnUse finds a selection.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CPatternListDlg::OnUse);
    connect(remove, &QPushButton::clicked, this, &CPatternListDlg::OnDelete);
    connect(add, &QPushButton::clicked, this, &CPatternListDlg::OnAdd);
    connect(use, &QPushButton::clicked, this, &CPatternListDlg::OnUse);

    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(remove);
    listButtons->addWidget(add);
    listButtons->addStretch();

    auto* layout = new QGridLayout(this);
    layout->addWidget(listLabel, 0, 0);
    layout->addWidget(close, 0, 1);
    layout->addWidget(m_list, 1, 0);
    layout->addLayout(listButtons, 1, 1);
    layout->addWidget(detailLabel, 2, 0);
    layout->addWidget(m_detail, 3, 0);
    layout->addWidget(use, 3, 1, Qt::AlignTop);
    // SetFixedSize holds the dialog at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    FillList();
    // Focus starts on Close, the default button, rather than on the list.
    close->setFocus();
}

void CPatternListDlg::FillList()
{
    // Filling is no choice of the user's: the symbols shown stay.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    // Entries follow the ListedPatterns order; the current pattern is recognised by pointer and
    // gets a suffix.
    for (const ListedPattern& listed : ListedPatterns(m_pLibrary)) {
        // If Find returns null, the entry is still listed but never gets the current suffix.
        const CryptPattern* pattern = m_pLibrary.Find(listed.coreName.toStdString());
        QString text = listed.name;
        if (pattern && pattern == m_pLibrary.currentPattern)
            text += Tr(dialog_text::kCurrentSuffix);
        auto* item = new QListWidgetItem(text, m_list);
        // The core name identifies the entry, because the shown text may carry the suffix and need
        // not map back to the exact name bytes.
        item->setData(kCoreNameRole, listed.coreName);
    }
}

CryptPattern* CPatternListDlg::SelectedPattern() const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    // With single selection at most one item is selected; its stored bytes become the std::string
    // that Find looks up.
    return m_pLibrary.Find(selected.constFirst()->data(kCoreNameRole).toByteArray().toStdString());
}

void CPatternListDlg::OnSelchangeList()
{
    // With no selection, as right after FillList, the pane keeps its last text.
    if (const CryptPattern* pattern = SelectedPattern())
        m_detail->setPlainText(CoreTextToPane(pattern->GetPatternText()));
}

void CPatternListDlg::OnUse()
{
    CryptPattern* pattern = SelectedPattern();
    if (!pattern) {
        m_ui.ShowMessageText(Tr(dialog_text::kUseNoSelection));
        return;
    }
    m_pLibrary.currentPattern = pattern;
    // The refilled list has no selection; the symbols shown stay.
    FillList();
}

void CPatternListDlg::OnDelete()
{
    if (m_list->selectedItems().isEmpty()) {
        m_ui.ShowMessageText(Tr(dialog_text::kDeleteNoSelection));
        return;
    }
    // The last entry cannot be deleted, so the library keeps at least one pattern and GetAt(0)
    // below has one to return.
    if (m_list->count() == 1) {
        m_ui.ShowMessageText(Tr(dialog_text::kLastPatternKept));
        return;
    }
    CryptPattern* pattern = SelectedPattern();
    // A selected entry whose name Find no longer matches is dropped without a message.
    if (!pattern)
        return;
    if (m_ui.ShowMessageText(Tr(dialog_text::kConfirmDelete), MessageButtons::OkCancel) != MessageAnswer::Ok)
        return;
    // This is decided before Remove, so pattern is not used once it has left the library.
    const bool wasCurrent = pattern == m_pLibrary.currentPattern;
    m_pLibrary.Remove(pattern);
    if (wasCurrent)
        m_pLibrary.currentPattern = m_pLibrary.GetAt(0);
    FillList();
}

void CPatternListDlg::OnAdd()
{
    CPatternAddDlg dialog(this, m_pLibrary, m_ui);
    // Only an accepted add refills the list.
    if (dialog.exec() == QDialog::Accepted)
        FillList();
}

}  // namespace hushwrite
