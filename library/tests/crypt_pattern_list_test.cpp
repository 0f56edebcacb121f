/*
 * Tests the library held in memory: adding with replacement by name, how the current pattern
 * follows replacements and removals, exact lookup, position bounds and the default pattern. Each
 * test builds its own library from patterns that Make builds.
 */
#include "library/crypt_pattern_list.h"
#include "library/tests/library_test_support.h"

#include <gtest/gtest.h>

namespace hushwrite {
namespace {

using test::Names;

// A failing build is reported in the calling test, yet the pattern is still returned so that the
// test runs on.
std::unique_ptr<CryptPattern> Make(const std::string& name, const std::string& text = test::kLetters)
{
    auto pattern = std::make_unique<CryptPattern>();
    EXPECT_EQ(pattern->Build(name, text), 1);
    return pattern;
}

TEST(CryptPatternList, StartsEmptyWithoutCurrentPattern)
{
    CryptPatternList list;
    EXPECT_TRUE(list.password.empty());
    EXPECT_EQ(list.currentPattern, nullptr);
    EXPECT_EQ(list.GetAt(0), nullptr);
}

TEST(CryptPatternList, AddReplacesByNameAndAppends)
{
    CryptPatternList list;
    for (const char* name : {"A", "B", "C"})
        list.Add(Make(name));
    list.currentPattern = list.Find("B");
    // Replacing A destroys the first A and appends the new one, so the order becomes B, C, A; B,
    // the current pattern, keeps its object.
    list.Add(Make("A", "0,1,2,3,4,5,6,7,8,9,q,r,s,t,u,v"));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(list.Find("A")->symbols()[10], "q");
    EXPECT_EQ(list.currentPattern, list.Find("B"));
    list.Add(Make("D"));
    EXPECT_EQ(list.currentPattern, list.Find("B"));
    EXPECT_EQ(list.GetAt(3)->patternName(), "D");
}

TEST(CryptPatternList, ReplacingTheCurrentPatternFollowsTheNewOne)
{
    CryptPatternList list;
    list.Add(Make("A"));
    list.Add(Make("B"));
    list.currentPattern = list.Find("A");
    // The new A is a different object, so symbol 10 being "q" shows that the current pointer moved
    // to it.
    list.Add(Make("A", "0,1,2,3,4,5,6,7,8,9,q,r,s,t,u,v"));
    ASSERT_NE(list.currentPattern, nullptr);
    EXPECT_EQ(list.currentPattern, list.Find("A"));
    EXPECT_EQ(list.currentPattern->symbols()[10], "q");
}

TEST(CryptPatternList, FindIsCaseSensitiveAndExact)
{
    CryptPatternList list;
    list.Add(Make("Normal"));
    list.Add(Make("normal"));
    EXPECT_EQ(list.Find("normal")->patternName(), "normal");
    EXPECT_EQ(list.Find("Normal")->patternName(), "Normal");
    EXPECT_EQ(list.Find("Normal "), nullptr);
    EXPECT_EQ(list.Find(""), nullptr);
    // Add does not test names, so even an empty one is held and found.
    list.Add(Make(""));
    EXPECT_NE(list.Find(""), nullptr);
}

TEST(CryptPatternList, GetAtBounds)
{
    CryptPatternList list;
    list.Add(Make("A"));
    list.Add(Make("B"));
    EXPECT_EQ(list.GetAt(0)->patternName(), "A");
    EXPECT_EQ(list.GetAt(2), nullptr);
    // One past the end and a negative index both give null.
    EXPECT_EQ(list.GetAt(-1), nullptr);
}

TEST(CryptPatternList, RemoveOnlyWhatItHolds)
{
    CryptPatternList list;
    list.Add(Make("A"));
    list.Add(Make("B"));
    auto stranger = Make("C");
    list.Remove(stranger.get());
    EXPECT_EQ(list.size(), 2u);
    auto sameName = Make("A");  // same name, not the held object
    // Removal goes by object identity, so both patterns stay.
    list.Remove(sameName.get());
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B"}));
    list.currentPattern = list.Find("B");
    list.Remove(list.Find("A"));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"B"}));
    EXPECT_EQ(list.currentPattern, list.Find("B"));
}

TEST(CryptPatternList, DefaultPattern)
{
    CryptPatternList list;
    list.AddDefaultPattern();
    const CryptPattern* normal = list.Find("Normal");
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->symbolWidth(), 1);
    EXPECT_EQ(normal->GetPatternText(), "0,1,2,3,4,5,6,7,8,9,A,B,C,D,E,F");
}

}  // namespace
}  // namespace hushwrite
