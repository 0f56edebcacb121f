// The fixed Japanese texts of the dialogs, kept together so that wording can
// be adjusted in one place. UTF-8; turn them into QString with Tr().
#pragma once

#include <QString>

namespace hushwrite::dialog_text {

// Converts on each call, so every use gives a fresh QString made from one of the UTF-8 constants
// below.
inline QString Tr(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Buttons shared by several dialogs.
inline constexpr const char* kOk = "OK";
// Shared by each dialog here that builds its buttons with MakeDialogButtons, beside kOk or kAdd.
inline constexpr const char* kCancel = "ｷｬﾝｾﾙ";

// Options.
inline constexpr const char* kOptionsCaption = "動作設定";
inline constexpr const char* kAutoCopy = "変換後、自動的にクリップボードへコピーする";
inline constexpr const char* kWrapWidth = "変換後のテキストを折り返す文字数";
inline constexpr const char* kWrapUnit = "文字（バイト）";
inline constexpr const char* kGoTop = "変換後、ウィンドウを最上位に表示する";
inline constexpr const char* kIntegerRequired = "整数を入力してください。";
// The range named here in full-width digits is COptionsDlg::kMinCrLen to kMaxCrLen, so both must
// change together.
inline constexpr const char* kWrapWidthRange = "折り返す文字数は、２０～２５６の範囲で入力してください";

// Password.
inline constexpr const char* kPasswordCaption = "パスワード設定";
inline constexpr const char* kPasswordGroup = "パスワード";
inline constexpr const char* kPasswordRequired = "パスワードを入力してください";

// Pattern manager.
inline constexpr const char* kPatternListCaption = "暗号パターン設定";
inline constexpr const char* kClose = "閉じる";
inline constexpr const char* kDelete = "削除";
inline constexpr const char* kAdd = "追加";
inline constexpr const char* kRegisteredPatterns = "登録されている暗号パターン";
inline constexpr const char* kPatternContents = "暗号パターンの内容";
inline constexpr const char* kUse = "暗号化に使用";
inline constexpr const char* kCurrentSuffix = " (暗号化に使用)";
inline constexpr const char* kLastPatternKept = "暗号パターンをすべて削除することはできません。";
inline constexpr const char* kUseNoSelection = "使用する暗号パターンを選択してください";
inline constexpr const char* kDeleteNoSelection = "削除する暗号パターンを選択してください";
inline constexpr const char* kConfirmDelete = "選択された暗号パターンを削除します。よろしいですか？";

// Adding a pattern.
inline constexpr const char* kPatternAddCaption = "暗号パターン追加";
// The sixteen bytes named here match the width the export dialog gives its list of names.
inline constexpr const char* kPatternName = "パターン名（１６バイトまで）";
inline constexpr const char* kPatternText = "暗号パターンの内容";
inline constexpr const char* kPatternDetailGroup = "暗号パターン詳細";
// The three separators listed are the ones the add dialog accepts; it turns the two full-width
// commas into ASCII ones before the pattern is built.
inline constexpr const char* kPatternHowTo =
    "<暗号パターン入力方法>\n・半角「,」・全角「、」・全角「，」のいずれかで区切ってください。\n"
    "・パターンは１６個記述してください\n・それぞれのパターンは同じ長さにしてください";
inline constexpr const char* kPatternNameRequired = "暗号パターン名を入力してください";
inline constexpr const char* kPatternTextRequired = "暗号パターンを入力してください。";
// Shown only when the name converts to CP932 and the library already holds it; a name that fails
// to convert gets the conversion error instead.
inline constexpr const char* kPatternNameHeld = "指定の暗号パターン名はすでに登録されています。";

// Pattern files.
inline constexpr const char* kImportCaption = "暗号パターンファイルの入力";
inline constexpr const char* kExportCaption = "暗号パターンファイルの出力";
// Does not end in "(*.*)", so the file dialog's filter setup passes it on unchanged.
inline constexpr const char* kPatternFileFilter = "暗号パターン定義ファイル(*.ptf)";
inline constexpr const char* kPatternFileName = "Hushwrite.ptf";
// Has no leading dot, which is the form QFileDialog::setDefaultSuffix expects.
inline constexpr const char* kPatternFileSuffix = "ptf";
inline constexpr const char* kExportGroup = "出力する暗号パターン";
inline constexpr const char* kExportNothingSelected = "出力する暗号パターンを選択してください";

}  // namespace hushwrite::dialog_text
