#include "dialogs/export_file_dialog.h"

#include "dialogs/dialog_texts.h"
#include "dialogs/pattern_order.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace hushwrite {

using dialog_text::Tr;

ExportFileDialog::ExportFileDialog(QWidget* parent, const FileDialogRequest& request, const CryptPatternList& library,
                                   UiServices& ui)
    : FolderEnteringFileDialog(parent, request, QFileDialog::AcceptSave), m_pLibrary(library), m_ui(ui)
{
    setObjectName(QStringLiteral("exportFileDialog"));
    setOption(QFileDialog::DontConfirmOverwrite, false);

    auto* group = new QGroupBox(Tr(dialog_text::kExportGroup), this);
    m_list = new QListWidget(group);
    m_list->setObjectName(QStringLiteral("list1019"));
    // A click toggles one entry, so several can be chosen without a modifier key.
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const ListedPattern& listed : ListedPatterns(m_pLibrary)) {
        auto* item = new QListWidgetItem(listed.name, m_list);
        item->setData(kCoreNameRole, listed.coreName);
    }
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_list);
    // Room for names of sixteen bytes; the file view keeps the rest.
    group->setFixedWidth(m_list->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 16 + 40);

    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(group, 0, grid->columnCount(), grid->rowCount(), 1);
    else if (layout())
        layout()->addWidget(group);
    // The layout's hint already holds the list's column.
    resize(sizeHint());
}

QString ExportFileDialog::GetPathName() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.constFirst();
}

void ExportFileDialog::accept()
{
    // The choice of patterns matters only for a file, not for a folder to
    // move into.
    if (EnterChosenFolder())
        return;
    if (m_list->selectedItems().isEmpty()) {
        m_ui.ShowMessageText(Tr(dialog_text::kExportNothingSelected));
        return;
    }
    m_names.clear();
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->isSelected())
            m_names.push_back(m_list->item(row)->data(kCoreNameRole).toByteArray().toStdString());
    }
    QFileDialog::accept();
}

}  // namespace hushwrite
