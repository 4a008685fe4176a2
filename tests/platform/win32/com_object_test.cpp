#include "platform/win32/com_object.h"

#include <gtest/gtest.h>

namespace {

struct IThing : IUnknown {
    virtual int Value() = 0;
};

int g_deleted = 0;

class Thing : public ComObject<IThing> {
public:
    static Thing* Create() { return new Thing(); }
    int Value() override { return 7; }

private:
    ~Thing() override { ++g_deleted; }
};

TEST(ComObject, HolderKeepsTheCountAndTheLastReleaseDeletes)
{
    g_deleted = 0;
    Thing* raw = Thing::Create();  // count 1, as a Create call hands it out
    {
        ComPtr<IThing> owner = ComPtr<IThing>::Attach(raw);  // takes that reference
        EXPECT_EQ(raw->RefCount(), 1u);
        ComPtr<IThing> shared = ComPtr<IThing>::Share(raw);  // adds one
        ComPtr<IThing> copy = shared;
        EXPECT_EQ(raw->RefCount(), 3u);
        ComPtr<IThing> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(raw->RefCount(), 3u);
        shared.Reset();
        shared.Reset();  // a second reset releases nothing more
        EXPECT_EQ(raw->RefCount(), 2u);
        moved = owner;  // assigning releases what was held and adds to the new one
        EXPECT_EQ(raw->RefCount(), 2u);
        EXPECT_EQ(moved->Value(), 7);
        EXPECT_EQ(g_deleted, 0);
    }
    EXPECT_EQ(g_deleted, 1);

    // A Create call writing through ReleaseAndGetAddressOf lets go of the old object first.
    ComPtr<IThing> slot = ComPtr<IThing>::Attach(Thing::Create());
    *slot.ReleaseAndGetAddressOf() = Thing::Create();
    EXPECT_EQ(g_deleted, 2);
    IThing* detached = slot.Detach();
    EXPECT_FALSE(slot);
    EXPECT_EQ(detached->Release(), 0u);
    EXPECT_EQ(g_deleted, 3);

    void* object = &g_deleted;
    ComPtr<IThing> other = ComPtr<IThing>::Attach(Thing::Create());
    EXPECT_EQ(other->QueryInterface(GUID_NULL, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
}

}  // namespace
