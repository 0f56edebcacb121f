// The window's file dialog: Qt's own (the export dialog adds a list to it,
// which a desktop's dialog cannot take), set up from a request, and moving
// into a folder whose name was typed, as it does for a highlighted one, also
// when the name is relative and a default suffix is set.
#pragma once

#include "platform/qt/ui_services.h"

#include <QFileDialog>

namespace hushwrite {

class FolderEnteringFileDialog : public QFileDialog {
    Q_OBJECT
public:
    FolderEnteringFileDialog(QWidget* parent, const FileDialogRequest& request, AcceptMode mode);

    void accept() override;

protected:
    // Moves into the chosen folder and returns true when a folder was
    // chosen; returns false, doing nothing, for a file name.
    [[nodiscard]] bool EnterChosenFolder();
};

}  // namespace hushwrite
