// The import and export commands of the pattern definition files.
#pragma once

#include "platform/qt/ui_services.h"

class QWidget;

namespace hushwrite {

class CryptPatternList;

// OnImportPatterns: the open dialog, then the import; its result is not looked at.
void ImportPatterns(QWidget* parent, CryptPatternList& library, UiServices& ui);
// OnExportPatterns: the export dialog, then the export; a failed write is reported.
void ExportPatterns(QWidget* parent, CryptPatternList& library, UiServices& ui);

// The arguments both file dialogs share, under the given caption.
FileDialogRequest PatternFileRequest(const QString& caption);

}  // namespace hushwrite
