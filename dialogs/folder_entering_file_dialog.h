// A file dialog that moves into a folder whose name was typed, as it does
// for a highlighted one, also when the name is relative and a default
// suffix is set.
#pragma once

#include <QFileDialog>

namespace hushwrite {

class FolderEnteringFileDialog : public QFileDialog {
    Q_OBJECT
public:
    using QFileDialog::QFileDialog;

    void accept() override;

protected:
    // Moves into the chosen folder and returns true when a folder was
    // chosen; returns false, doing nothing, for a file name.
    bool EnterChosenFolder();
};

}  // namespace hushwrite
