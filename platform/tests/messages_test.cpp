/*
 * Checks that FormatMessage fills placeholders from its argument list in order, comparing against
 * CP932 bytes converted from the UTF-8 expectation.
 */
#include "platform/messages.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace hushwrite {
namespace {

TEST(Messages, FormatFillsPlaceholdersInOrderWithoutReadingArguments)
{
    std::string expected;
    ASSERT_TRUE(codepage::Utf8ToCp932("パターンファイルの12行目にエラーがあります。\n%s%d", expected));
    // The argument "%s%d" is expected verbatim, so substituted text must not be scanned again for
    // placeholders.
    EXPECT_EQ(FormatMessage(Msg::PatternFileLineErrorReason, {12, "%s%d"}), expected);
    ASSERT_TRUE(codepage::Utf8ToCp932("指定された暗号パターン\"\"は登録されていません。", expected));
    EXPECT_EQ(FormatMessage(Msg::PatternNotRegistered, {""}), expected);
}

}  // namespace
}  // namespace hushwrite
