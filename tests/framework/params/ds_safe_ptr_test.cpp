/*
 * Checks the reference counting of DS_SafePtr: copies share one control block, each holder adds
 * one to the count, and the object is deleted only when the last holder releases it. Tracked adds
 * one to a counter the test owns each time it is destroyed, so a test can see exactly when a
 * deletion happens. A default holder owns an empty block of its own, while a released holder owns
 * no block at all.
 */
#include "framework/params/ds_safe_ptr.h"

#include <gtest/gtest.h>

namespace {

struct Tracked {
    explicit Tracked(int* deaths) : deaths_(deaths) {}
    // Each destructor run adds one to the test's counter, which must outlive the object.
    virtual ~Tracked() { ++*deaths_; }
    int* deaths_;
};

}  // namespace

TEST(DS_SafePtr, CopiesShareOneBlockAndTheLastReleaseDeletes)
{
    int deaths = 0;
    DS_SafePtr<Tracked> a(new Tracked(&deaths));
    DS_SafePtr<Tracked> b(a);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(a.UseCount(), 2);
    // Reset detaches a from the block entirely; b still holds the object, so the count falls from
    // 2 to 1 and nothing is deleted.
    a.Reset();
    EXPECT_FALSE(a.HasBlock());
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(b.UseCount(), 1);
    b.Reset();
    EXPECT_EQ(deaths, 1);
    b.Reset();  // a second release of a released holder does nothing
    EXPECT_EQ(deaths, 1);
}

TEST(DS_SafePtr, DefaultHolderHasAnEmptyBlockOfItsOwn)
{
    DS_SafePtr<Tracked> a;
    EXPECT_TRUE(a.HasBlock());
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(a.UseCount(), 1);
    DS_SafePtr<Tracked> b;
    // Equality compares held objects, so two separate empty blocks compare equal.
    EXPECT_TRUE(a == b);  // both hold no object
    a.Reset();
}

TEST(DS_SafePtr, AssignmentReleasesTheOldObjectAndSelfAssignmentKeepsIt)
{
    int deaths = 0;
    DS_SafePtr<Tracked> a(new Tracked(&deaths));
    DS_SafePtr<Tracked> b(new Tracked(&deaths));
    DS_SafePtr<Tracked>& alias = a;
    a = alias;
    EXPECT_EQ(a.UseCount(), 1);
    EXPECT_EQ(deaths, 0);
    a = b;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(b.UseCount(), 2);
    DS_SafePtr<Tracked> c(a);  // another holder of the same block: assignment changes no count
    c = a;
    EXPECT_EQ(a.UseCount(), 3);
    DS_SafePtr<Tracked> released;
    released.Reset();
    released = a;  // a released holder takes a block again
    EXPECT_EQ(a.UseCount(), 4);
}

TEST(DS_SafePtr, SwapExchangesBlocksWithoutChangingCounts)
{
    int deaths = 0;
    DS_SafePtr<Tracked> a(new Tracked(&deaths));
    DS_SafePtr<Tracked> a2(a);
    DS_SafePtr<Tracked> b(new Tracked(&deaths));
    Tracked* pa = a.Get();
    Tracked* pb = b.Get();
    // Swap moves whole blocks: a's old block keeps its two holders (a2 and now b), and b's old
    // block keeps one.
    a.Swap(b);
    EXPECT_EQ(a.Get(), pb);
    EXPECT_EQ(b.Get(), pa);
    EXPECT_EQ(b.UseCount(), 2);
    EXPECT_EQ(a.UseCount(), 1);
    EXPECT_EQ(deaths, 0);
}
