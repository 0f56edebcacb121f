// Every command of the window: its number, the action's object name, its
// menu text, its status-bar prompt and tooltip, and its accelerators.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

namespace hushwrite {

enum CommandId : int {
    ID_APP_EXIT = 57665,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_CUT = 57635,
    ID_EDIT_COPY = 57634,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_SELECT_ALL = 57642,
    ID_CLIPBOARD_WATCH = 32782,
    ID_CONVERT = 32772,
    ID_OPTIONS = 32785,
    ID_PASSWORD = 32774,
    ID_PATTERN_SETTINGS = 32778,
    ID_IMPORT_PATTERNS = 32773,
    ID_EXPORT_PATTERNS = 32776,
    ID_MANUAL = 32787,
    ID_APP_ABOUT = 57664,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
};

struct Command {
    CommandId id;
    const char* objectName;
    const char* menuText;  // empty for commands without a menu item
    const char* prompt;    // status-bar prompt, "\n", tooltip
    QList<QKeySequence> shortcuts;
};

// The whole command table, in menu order where there is a menu item.
const QList<Command>& CommandTable();
const Command& CommandFor(CommandId id);

QString StatusPrompt(const Command& command);
QString ToolTip(const Command& command);

// The idle text of the status bar.
QString IdleText();

}  // namespace hushwrite
