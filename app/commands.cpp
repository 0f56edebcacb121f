/*
 * Holds the single command table and answers lookups into it. The table is built once, on the
 * first call, as a function-local static and returned by reference. CommandFor scans it for an id,
 * so every id ever asked for must have a row. Each row's prompt holds the status-bar text and the
 * tooltip, split at a newline that StatusPrompt and ToolTip cut on. The text after a tab in a menu
 * text is only shown; the keys themselves come from the shortcut list.
 */
#include "app/commands.h"

#include <cstdlib>

namespace hushwrite {

const QList<Command>& CommandTable()
{
    // The static is initialised once, in a thread-safe way, and every later call returns the same
    // list.
    static const QList<Command> table = {
        {ID_APP_EXIT, "actionAppExit", "終了(&X)", "アプリケーションを終了します\n終了", {}},
        {ID_EDIT_UNDO, "actionEditUndo", "元に戻す(&U)\tCtrl+Z", "直前に行った動作を元に戻す\n元に戻す",
         {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)}},
        {ID_EDIT_CUT, "actionEditCut", "切り取り(&T)\tCtrl+X", "選択範囲を切り取ってｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\n切り取り",
         {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}},
        {ID_EDIT_COPY, "actionEditCopy", "ｺﾋﾟｰ(&C)\tCtrl+C", "選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\nｺﾋﾟｰ",
         {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}},
        {ID_EDIT_PASTE, "actionEditPaste", "貼り付け(&P)\tCtrl+V", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容を貼り付け\n貼り付け",
         {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}},
        {ID_EDIT_SELECT_ALL, "actionEditSelectAll", "すべて選択(L)\tCtrl+A", "ﾌｧｲﾙ内のすべてを選択\nすべて選択", {}},
        {ID_CLIPBOARD_WATCH, "actionClipboardWatch", "",
         "クリップボードを監視して、自動的に変換します\nクリップボードを監視して、自動的に変換します", {}},
        {ID_CONVERT, "actionConvert", "暗号化・復号化(&E)",
         "上側のフィールドの文字列を変換します\n上側のフィールドの文字列を変換します", {}},
        {ID_OPTIONS, "actionOptions", "動作設定(&S)",
         "アプリケーションの動作を設定します\nアプリケーションの動作を設定します", {}},
        {ID_PASSWORD, "actionPassword", "パスワード設定(&P)", "パスワードの設定を行います\nパスワードの設定を行います",
         {}},
        {ID_PATTERN_SETTINGS, "actionPatternSettings", "暗号パターン設定(&C)",
         "暗号パターンの選択・作成・削除を行います。\n暗号パターンの選択・作成・削除を行います。", {}},
        {ID_IMPORT_PATTERNS, "actionImportPatterns", "暗号パターンファイルの入力(&I)",
         "暗号パターンファイルを入力します\n暗号パターンファイルを入力します", {}},
        {ID_EXPORT_PATTERNS, "actionExportPatterns", "暗号パターンファイルの出力(&E)",
         "暗号パターンファイルを出力します\n暗号パターンファイルを出力します", {}},
        {ID_MANUAL, "actionManual", "説明書(&S)", "説明書を表示します\n説明書を表示します", {}},
        {ID_APP_ABOUT, "actionAppAbout", "Version情報", "Version情報\nVersion情報", {}},
        {ID_FILE_NEW, "actionFileNew", "", "新規にﾌｧｲﾙを作成\n新規ﾌｧｲﾙ", {QKeySequence(Qt::CTRL | Qt::Key_N)}},
        {ID_FILE_OPEN, "actionFileOpen", "", "既存のﾌｧｲﾙを開く\n開く", {QKeySequence(Qt::CTRL | Qt::Key_O)}},
        {ID_FILE_SAVE, "actionFileSave", "", "作業中のﾌｧｲﾙを上書きして保存\n保存", {QKeySequence(Qt::CTRL | Qt::Key_S)}},
        {ID_NEXT_PANE, "actionNextPane", "", "次のｳｨﾝﾄﾞｳに切り替える\n次のﾍﾟｲﾝ", {QKeySequence(Qt::Key_F6)}},
        {ID_PREV_PANE, "actionPrevPane", "", "前のｳｨﾝﾄﾞｳに切り替える\n前のﾍﾟｲﾝ",
         {QKeySequence(Qt::SHIFT | Qt::Key_F6)}},
    };
    return table;
}

const Command& CommandFor(CommandId id)
{
    // This is a linear scan over about twenty rows. If an id appeared twice, the first row would
    // win.
    for (const Command& command : CommandTable()) {
        if (command.id == id)
            return command;
    }
    // Falling off the end of a function returning a reference would be undefined, so a missing id
    // ends the process instead.
    std::abort();  // every id has its entry
}

QString StatusPrompt(const Command& command)
{
    // This takes the text before the first newline. For "A\nB" it gives "A"; a prompt with no
    // newline comes back whole.
    return QString::fromUtf8(command.prompt).section(QLatin1Char('\n'), 0, 0);
}

QString ToolTip(const Command& command)
{
    // This takes the second newline-separated field. For "A\nB" it gives "B"; a prompt with no
    // newline gives an empty tooltip.
    return QString::fromUtf8(command.prompt).section(QLatin1Char('\n'), 1, 1);
}

QString IdleText()
{
    return QStringLiteral("ﾚﾃﾞｨ");
}

}  // namespace hushwrite
