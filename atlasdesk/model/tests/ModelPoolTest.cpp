// The slabs of model objects: objects of one size follow each other in creation order,
// freed slots are used again, and a slab goes back to the system with its last object.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "atlasdesk/model/ModelPool.h"
#include "atlasdesk/model/Nets.h"

using namespace atlasdesk;

namespace {

// An object of a size no other test makes, so that it has its slabs to itself.
struct TOddSizedObject : TConnective {
    TOddSizedObject()
        : TConnective(nullptr) {}
    char Payload[1872 - sizeof(TConnective)];
};

// Sizes of their own too: one that is a multiple of 8 but not of 16, and one aligned to 16.
struct TEightByteSizedObject : TConnective {
    TEightByteSizedObject()
        : TConnective(nullptr) {}
    char Payload[1864 - sizeof(TConnective)];
};
struct alignas(16) TSixteenByteAlignedObject : TConnective {
    TSixteenByteAlignedObject()
        : TConnective(nullptr) {}
    char Payload[1856 - sizeof(TConnective)];
};

} // namespace

TEST(ModelPool, SlotsFitTheirObjectsToEightBytesAndKeepSixteenByteAlignment) {
    static_assert(sizeof(TEightByteSizedObject) % 16 == 8 && sizeof(TSixteenByteAlignedObject) % 16 == 0);
    const TModelPoolStatistics before = ModelPoolStatistics();
    std::vector<std::unique_ptr<TEightByteSizedObject>> plain;
    std::vector<std::unique_ptr<TSixteenByteAlignedObject>> aligned;
    for (int i = 0; i < 200; ++i) {
        plain.push_back(std::make_unique<TEightByteSizedObject>());
        aligned.push_back(std::make_unique<TSixteenByteAlignedObject>());
    }
    if (ModelPoolStatistics().Slabs == before.Slabs) GTEST_SKIP() << "objects come from the checked heap";
    int32_t adjacent = 0;
    for (size_t i = 1; i < plain.size(); ++i)
        if (reinterpret_cast<char*>(plain[i].get()) - reinterpret_cast<char*>(plain[i - 1].get()) ==
            std::ptrdiff_t(sizeof(TEightByteSizedObject)))
            ++adjacent;
    // No slot is rounded up past its object, and the slabs are not shared between the sizes.
    EXPECT_GE(adjacent, 199 - 1);
    for (const auto& object : aligned)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(object.get()) % 16, 0u);
}

TEST(ModelPool, ObjectsFollowInCreationOrderAndSlabsGoWithTheirLastObject) {
    const TModelPoolStatistics before = ModelPoolStatistics();
    std::vector<std::unique_ptr<TOddSizedObject>> objects;
    // Over two slabs' worth.
    for (int i = 0; i < 2500; ++i)
        objects.push_back(std::make_unique<TOddSizedObject>());
    if (ModelPoolStatistics().Slabs == before.Slabs) GTEST_SKIP() << "objects come from the checked heap";
    EXPECT_GE(ModelPoolStatistics().Slabs, before.Slabs + 2);
    EXPECT_GE(ModelPoolStatistics().BytesInUse, before.BytesInUse + 2500 * sizeof(TOddSizedObject));
    int32_t adjacent = 0;
    for (size_t i = 1; i < objects.size(); ++i)
        if (reinterpret_cast<char*>(objects[i].get()) - reinterpret_cast<char*>(objects[i - 1].get()) ==
            std::ptrdiff_t(sizeof(TOddSizedObject)))
            ++adjacent;
    // All but the first of each slab.
    EXPECT_GE(adjacent, 2500 - 4);

    // A freed slot of the slab being carved is taken again by the next object of its size.
    TOddSizedObject* freed = objects.back().get();
    objects.back().reset();
    objects.back() = std::make_unique<TOddSizedObject>();
    EXPECT_EQ(objects.back().get(), freed);
    // Objects that outlive the others keep their slab; the rest go back.
    std::unique_ptr<TOddSizedObject> survivor = std::move(objects[5]);
    objects.clear();
    EXPECT_LE(ModelPoolStatistics().Slabs, before.Slabs + 2);
    survivor.reset();
    EXPECT_LE(ModelPoolStatistics().Slabs, before.Slabs + 1);
    EXPECT_EQ(ModelPoolStatistics().BytesInUse, before.BytesInUse);
}

TEST(ModelPool, ObjectsOfEverySizeLiveTheirWholeLife) {
    // Net items of every kind and nets, made and freed in mixed order, keep their fields.
    std::vector<std::unique_ptr<TConnective>> objects;
    for (int i = 0; i < 3000; ++i) {
        if (i % 3 == 0)
            objects.push_back(std::make_unique<TNet>(nullptr, QString::number(i)));
        else
            objects.push_back(std::make_unique<TNetItem>(nullptr, eIdPin, QString::number(i)));
        if (i % 7 == 0) objects[size_t(i / 2)].reset();
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i]) continue;
        EXPECT_EQ(TAbstractObject::FindLiveObject(objects[i]->SerialId()), objects[i].get());
        if (auto* item = dynamic_cast<TNetItem*>(objects[i].get()))
            EXPECT_EQ(item->Id, QString::number(i));
        else
            EXPECT_EQ(static_cast<TNet*>(objects[i].get())->CalculatedName, QString::number(i));
    }
}

TEST(ModelPool, ThreadsTakeAndFreeSlotsSideBySideAndTheSlabsGoBack) {
    const TModelPoolStatistics before = ModelPoolStatistics();
    // Slots of two sizes no other test uses, each filled with its thread's and its own
    // number; some freed by the thread that took them, the rest by another thread after
    // the takers have ended.
    constexpr int cThreads = 4;
    constexpr int cSlots = 20000;
    constexpr std::size_t cSizes[2] = {1000, 1016};
    struct TSlot {
        void* Memory;
        std::size_t Size;
    };
    std::vector<std::vector<TSlot>> taken(cThreads);
    const auto fill = [](void* Memory, std::size_t Size, int Value) {
        int* words = static_cast<int*>(Memory);
        for (std::size_t w = 0; w < Size / sizeof(int); ++w)
            words[w] = Value;
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < cThreads; ++t)
        threads.emplace_back([&, t] {
            std::vector<TSlot>& own = taken[size_t(t)];
            for (int i = 0; i < cSlots; ++i) {
                const std::size_t size = cSizes[i % 2];
                own.push_back({AllocateModelObject(size), size});
                fill(own.back().Memory, size, t * cSlots + i);
                if (i % 5 == 4) {
                    TSlot& early = own[size_t(i / 2)];
                    FreeModelObject(early.Memory, early.Size);
                    early.Memory = nullptr;
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<const void*> addresses;
    int32_t intact = 0, live = 0;
    for (int t = 0; t < cThreads; ++t)
        for (size_t i = 0; i < taken[size_t(t)].size(); ++i) {
            const TSlot& slot = taken[size_t(t)][i];
            if (!slot.Memory) continue;
            ++live;
            EXPECT_TRUE(addresses.insert(slot.Memory).second);
            const int* words = static_cast<const int*>(slot.Memory);
            bool same = true;
            for (std::size_t w = 0; w < slot.Size / sizeof(int); ++w)
                same = same && words[w] == t * cSlots + int(i);
            intact += same;
        }
    EXPECT_EQ(intact, live);
    std::thread([&taken] {
        for (auto& list : taken)
            for (TSlot& slot : list)
                if (slot.Memory) FreeModelObject(slot.Memory, slot.Size);
    }).join();
    if (ModelPoolStatistics().Slabs == before.Slabs && ModelPoolStatistics().BytesInUse == 0)
        GTEST_SKIP() << "objects come from the checked heap";
    // Of each size at most the slab being carved is left.
    EXPECT_LE(ModelPoolStatistics().Slabs, before.Slabs + 2);
}
