/*
 * Converts every UTF-8 message into CP932 once, on the first call of MessageText, and keeps the
 * results in an array indexed by Msg; FormatMessage copies that text byte by byte, putting the
 * next argument's text in place of each %d or %s.
 */
#include "messages.h"

#include "platform/codepage.h"

#include <array>
#include <cstdlib>

namespace hushwrite {

namespace {

// The source holds UTF-8; the core speaks CP932.
constexpr std::array<const char*, 15> kUtf8Texts = {
    "内部設定エラー",
    "暗号パターン名が長すぎます。暗号パターン名は最大%dバイトです。",
    "暗号パターン文字列が足りません。暗号パターン文字列は%d個必要です。",
    "それぞれの暗号パターン文字列は同じ長さである必要があります。",
    "入力された文字列は暗号化された文字列ではありません。\n暗号化文字列は\"%s\"で始まり、\"%s\"で終わります。",
    "選択範囲が変です。",
    "指定された暗号パターン\"%s\"は登録されていません。",
    "デコードに失敗しました。",
    "パターンファイルの%d行目にエラーがあります。",
    "パターンファイルの%d行目にエラーがあります。\n%s",
    "パスワードが設定されていません。\n「設定」メニューの「パスワード設定」からパスワードを設定してください",
    "ファイルの出力に失敗しました\n",
    "暗号パターン名がありません。暗号パターン名を入力してください。",
    "暗号パターン名と暗号パターン文字列には改行を使えません。",
    "暗号パターン名と暗号パターン文字列には、Shift-JIS (CP932) の文字として読めないバイトや、"
    "表示すると別のコードに変わる文字 (NEC選定IBM拡張文字など) は使えません。",
};

std::array<std::string, kUtf8Texts.size()> ConvertAll()
{
    std::array<std::string, kUtf8Texts.size()> texts;
    for (std::size_t k = 0; k < kUtf8Texts.size(); ++k) {
        if (!codepage::Utf8ToCp932(kUtf8Texts[k], texts[k]))
            std::abort();  // a message the code page cannot carry is a build fault
    }
    return texts;
}

}  // namespace

const std::string& MessageText(Msg id)
{
    // Built on the first call only; ConvertAll ends the process if any text cannot be converted.
    static const std::array<std::string, kUtf8Texts.size()> texts = ConvertAll();
    // The Msg value is the array index, so the enum must list its messages in the same order as
    // kUtf8Texts.
    return texts[static_cast<std::size_t>(id)];
}

std::string FormatMessage(Msg id, std::initializer_list<MessageArg> args)
{
    const std::string& format = MessageText(id);
    std::string out;
    out.reserve(format.size() + 32);
    auto next = args.begin();
    for (std::size_t k = 0; k < format.size(); ++k) {
        // '%' (0x25) is never the second byte of a CP932 character.
        if (format[k] == '%' && k + 1 < format.size() && (format[k + 1] == 'd' || format[k + 1] == 's')) {
            // A placeholder with no argument left is dropped, extra arguments are ignored, and any
            // other '%' is copied as it is; "%d行目" with 12 gives "12行目".
            if (next != args.end())
                out += (next++)->text();
            ++k;
            continue;
        }
        out += format[k];
    }
    return out;
}

}  // namespace hushwrite
