// Device-losable objects and the document's registry of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/render/losable_obj.h"
#include "player/resources/zqi_doc_res_manager.h"

namespace {

// Records each loss and reset with its tag, so tests can check which objects were called and in
// what order.
class CountingLosable : public ZQI_LosableObj {
public:
    explicit CountingLosable(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    void OnLostDevice() override { log_->push_back("lost " + tag_); }
    void OnResetDevice() override { log_->push_back("reset " + tag_); }

private:
    std::vector<std::string>* log_;
    std::string tag_;
};

// Installs a document for the test's duration.
class LosableObjTest : public ::testing::Test {
protected:
    // Objects built during a test register with this document; clearing it afterwards keeps later
    // tests from reaching it.
    void SetUp() override { SetThreadDocResManager(&document); }
    void TearDown() override { SetThreadDocResManager(nullptr); }

    ZQI_DocResManager document;
    std::vector<std::string> log;
};

TEST_F(LosableObjTest, EachObjectIsRegisteredUnderAFreshGuidName)
{
    auto first = std::make_unique<CountingLosable>(&log, "first");
    CountingLosable second(&log, "second");
    const FileLinkKey& name = first->Name();
    // 38 characters is the braced text form of a GUID: 32 hex digits, 4 hyphens and 2 braces.
    ASSERT_EQ(name.path.size(), 38u);
    EXPECT_EQ(name.path.front(), u'{');
    EXPECT_EQ(name.path.back(), u'}');
    EXPECT_EQ(name.id, 0);
    EXPECT_NE(first->Name(), second.Name());
    // Both objects registered at construction, the heap one and the stack one alike.
    ASSERT_EQ(document.Losables().size(), 2u);

    first.reset();
    ASSERT_EQ(document.Losables().size(), 1u);
    EXPECT_EQ(document.Losables().begin()->second, &second);
    EXPECT_EQ(document.Losables().begin()->first, second.Name());
}

TEST_F(LosableObjTest, TheRegistryLosesAndResetsEveryObjectInKeyOrder)
{
    CountingLosable a(&log, "a"), b(&log, "b");
    // The names are fresh GUIDs, so their order is only known at run time and picks the expected
    // sequence.
    const bool aFirst = a.Name() < b.Name();
    document.LoseLosables();
    document.ResetLosables();
    const std::vector<std::string> expected =
        aFirst ? std::vector<std::string>{"lost a", "lost b", "reset a", "reset b"}
               : std::vector<std::string>{"lost b", "lost a", "reset b", "reset a"};
    EXPECT_EQ(log, expected);
}

TEST_F(LosableObjTest, SetLosableWithNoObjectRemovesOnlyThatKey)
{
    CountingLosable a(&log, "a"), b(&log, "b");
    const FileLinkKey shared{u"{shared}", 0};
    document.SetLosable(shared, &a);
    document.SetLosable(shared, &b);
    // Entries under one key accumulate: two own names plus two under shared make 4. A null object
    // then removes every shared entry, leaving 2.
    ASSERT_EQ(document.Losables().size(), 4u);
    document.SetLosable(shared, nullptr);
    EXPECT_EQ(document.Losables().size(), 2u);
    EXPECT_EQ(document.Losables().count(a.Name()), 1u);
    EXPECT_EQ(document.Losables().count(b.Name()), 1u);
}

TEST(LosableObjWithoutDocumentTest, NothingIsRegisteredAndNoRegistryCallsIt)
{
    SetThreadDocResManager(nullptr);
    std::vector<std::string> log;
    auto early = std::make_unique<CountingLosable>(&log, "early");

    ZQI_DocResManager later;
    SetThreadDocResManager(&later);
    EXPECT_TRUE(later.Losables().empty());
    later.LoseLosables();
    later.ResetLosables();
    early.reset();  // its erase finds nothing in the document current now
    EXPECT_TRUE(log.empty());
    SetThreadDocResManager(nullptr);
}

// Paths compare first; the id only breaks ties, and it compares as signed, so -3 precedes 5.
TEST(FileLinkKeyTest, OrderedByPathThenSignedId)
{
    EXPECT_LT((FileLinkKey{u"a.png", 5}), (FileLinkKey{u"b.png", -7}));
    EXPECT_LT((FileLinkKey{u"a", 9}), (FileLinkKey{u"ab", 0}));  // a proper prefix first
    EXPECT_LT((FileLinkKey{u"x", -3}), (FileLinkKey{u"x", 5}));
    EXPECT_NE((FileLinkKey{u"x", 1}), (FileLinkKey{u"x", 2}));
}

} // namespace
