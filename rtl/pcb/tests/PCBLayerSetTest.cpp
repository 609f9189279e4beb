// Layer sets checked against a plain model: a set of layers over a bounded universe that
// holds, for each partition, a "witness" layer no operation names, so that a co-finite
// partition shows as its witness being held.
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "rtl/pcb/RT_PCBLayerSet.h"
#include "rtl/pcb/RT_PCBLayerUtils.h"

namespace {

using TModel = std::set<uint32_t>;

// The last entry of each of these four lists is its witness, picked up by Witnesses through
// back(). A new layer must go before it, and the last one must not be named by an operation.
const std::vector<uint32_t>& Signals() {
    static const std::vector<uint32_t> v = {
        1, 32, 2, 3, 31, TV7_Layer::SignalLayer(40).ID, TV7_Layer::SignalLayer(1000).ID};
    return v;
}
const std::vector<uint32_t>& Planes() {
    static const std::vector<uint32_t> v = {39, 40, TV7_Layer::InternalPlaneLayer(20).ID,
                                            TV7_Layer::InternalPlaneLayer(1000).ID};
    return v;
}
const std::vector<uint32_t>& Mechanicals() {
    static const std::vector<uint32_t> v = {57, 58, TV7_Layer::MechanicalLayer(40).ID,
                                            TV7_Layer::MechanicalLayer(1000).ID};
    return v;
}
// Layers that are neither signal, plane nor mechanical. 0 belongs here as well, so the no-layer
// value is treated as an ordinary member of the model.
const std::vector<uint32_t>& Standards() {
    static const std::vector<uint32_t> v = {0, 33, 56, 74, 0x00010018u, 0x00010019u};
    return v;
}
// Never named by an operation: the last of each kind.
const std::vector<uint32_t>& Witnesses() {
    static const std::vector<uint32_t> v = {Signals().back(), Planes().back(), Mechanicals().back(),
                                            Standards().back()};
    return v;
}

// The 21 layers over which sets are compared. A difference on a layer outside these lists stays
// unseen, so a layer that needs checking has to be added to its list.
TModel Universe() {
    TModel all;
    for (const auto* kind : {&Signals(), &Planes(), &Mechanicals(), &Standards()})
        all.insert(kind->begin(), kind->end());
    return all;
}

bool IsWitness(uint32_t L) {
    return std::find(Witnesses().begin(), Witnesses().end(), L) != Witnesses().end();
}

// Applies one random operation to both the set and the model.
void ApplyRandomOperation(std::mt19937& Random, IPCB_LayerSet& Set, TModel& Model) {
    const TModel universe = Universe();
    // Single-layer operations draw from the 17 layers that are not witnesses. If a witness could
    // be included alone, a finite set would look co-finite to the model.
    std::vector<uint32_t> pool;
    for (uint32_t l : universe)
        if (!IsWitness(l)) pool.push_back(l);
    const auto kindOf = [](TV7_Layer L) {
        if (L.IsSignalLayer()) return &Signals();
        if (L.IsInternalPlaneLayer()) return &Planes();
        if (L.IsMechanicalLayer()) return &Mechanicals();
        return &Standards();
    };
    // Changes a whole kind in the model, its witness included. This is what makes the model's
    // witness stand for the unlisted rest of the partition.
    const auto all = [&](const std::vector<uint32_t>& kind, bool In) {
        for (uint32_t l : kind)
            In ? (void)Model.insert(l) : (void)Model.erase(l);
    };
    // Mid layers are the signal layers without top (1) and bottom (32). The signal witness is
    // among them, so including the mid layers makes the set co-finite.
    const auto mid = [&](bool In) {
        for (uint32_t l : Signals())
            if (l != 1 && l != 32) In ? (void)Model.insert(l) : (void)Model.erase(l);
    };
    // Ten equally likely draws: three include a single layer, two exclude one, and the rest work
    // on classes or whole partitions. Each branch has to change the set and the model alike, or
    // the comparison fails for a reason that lies in the test.
    switch (std::uniform_int_distribution<int>(0, 9)(Random)) {
    case 0:
    case 1:
    case 2: {
        const uint32_t l = pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(Random)];
        Set.Include(l);
        Model.insert(l);
        break;
    }
    case 3:
    case 4: {
        const uint32_t l = pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(Random)];
        Set.Exclude(l);
        Model.erase(l);
        break;
    }
    case 5: {
        const std::pair<TV7_Layer, const std::vector<uint32_t>*> classes[] = {
            {LayerClass_Signal, &Signals()},
            {LayerClass_InternalPlane, &Planes()},
            {LayerClass_Mechanical, &Mechanicals()}};
        const auto& [c, kind] = classes[std::uniform_int_distribution<int>(0, 2)(Random)];
        const bool in = std::uniform_int_distribution<int>(0, 1)(Random) == 1;
        in ? Set.Include(c.ID) : Set.Exclude(c.ID);
        all(*kind, in);
        break;
    }
    case 6: {
        const bool in = std::uniform_int_distribution<int>(0, 1)(Random) == 1;
        in ? Set.Include(LayerClass_Mid.ID) : Set.Exclude(LayerClass_Mid.ID);
        mid(in);
        break;
    }
    case 7:
        Set.IncludeStandardLayers();
        all(Standards(), true);
        break;
    case 8: {
        // Including happens in one draw out of four, so the electrical layers are removed more
        // often than they are added.
        const bool in = std::uniform_int_distribution<int>(0, 3)(Random) == 0;
        in ? Set.Include(LayerClass_Electrical.ID) : Set.Exclude(LayerClass_Electrical.ID);
        all(Signals(), in);
        all(Planes(), in);
        break;
    }
    default:
        // Emptying the set happens in one of four of these draws, about one operation in forty, so
        // that the other operations can build up a mixed state.
        if (std::uniform_int_distribution<int>(0, 3)(Random) == 0) {
            Set.Exclude(LayerClass_All.ID);
            Model.clear();
        } else {
            (void)kindOf;
        }
        break;
    }
}

struct TRandomSet {
    InterfacePtr<IPCB_LayerSet> Set;
    TModel Model;
};

// Starts from an empty set and applies 0 to 12 operations. Zero is a wanted case, since it puts
// the empty set into the comparisons.
TRandomSet MakeRandomSet(std::mt19937& Random) {
    TRandomSet r{PCBFactory()->CreateLayerSet(), {}};
    const int operations = std::uniform_int_distribution<int>(0, 12)(Random);
    for (int i = 0; i < operations; ++i)
        ApplyRandomOperation(Random, *r.Set, r.Model);
    return r;
}

// Turns a set into model form by asking for each layer of the universe in turn. It needs no
// iterator, so it also works for co-finite sets, which cannot be iterated.
TModel HeldOf(IPCB_LayerSet& Set) {
    TModel held;
    for (uint32_t l : Universe())
        if (Set.Contains(l)) held.insert(l);
    return held;
}

// The complement is taken within the universe. Witnesses change sides too, so the complement of a
// finite set shows as co-finite.
TModel Complemented(const TModel& M) {
    TModel r;
    for (uint32_t l : Universe())
        if (!M.count(l)) r.insert(l);
    return r;
}

TModel Joined(const TModel& A, const TModel& B, bool Union) {
    TModel r;
    for (uint32_t l : Universe())
        if (Union ? (A.count(l) || B.count(l)) : (A.count(l) && B.count(l))) r.insert(l);
    return r;
}

// Returns the message of a thrown Exception, or an empty text when the call returned normally.
// Other exception types pass through to GoogleTest.
QString ErrorOf(const std::function<void()>& Call) {
    try {
        Call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

} // namespace

TEST(PCBLayerSet, AlgebraAgreesWithThePlainModel) {
    // The seed is fixed so that a failing round can be run again with the same library;
    // SCOPED_TRACE adds the round's number to the failure text.
    std::mt19937 random(20261218);
    const InterfacePtr<IPCB_LayerSetUtils> utils = LayerSetUtils();
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        TRandomSet a = MakeRandomSet(random);
        TRandomSet b = MakeRandomSet(random);
        // An assertion rather than an expectation: the checks that follow use the model as the
        // truth for this set, so they mean nothing once the two disagree.
        ASSERT_EQ(HeldOf(*a.Set), a.Model) << a.Set->ToString().toStdString();

        // A set is finite when its model holds no witness. Including the signal class, for
        // example, brings in signal layer 1000 and makes the set co-finite.
        const bool finite = std::none_of(Witnesses().begin(), Witnesses().end(),
                                         [&](uint32_t w) { return a.Model.count(w); });
        EXPECT_EQ(a.Set->IsFinite(), finite);
        EXPECT_EQ(a.Set->IsEmpty(), a.Model.empty());
        EXPECT_EQ(a.Set->IsAllLayers(), a.Model == Universe());
        EXPECT_EQ(a.Set->Contains(LayerClass_All.ID), a.Model == Universe());

        EXPECT_EQ(HeldOf(*a.Set->Complement()), Complemented(a.Model));
        EXPECT_TRUE(a.Set->Complement()->Complement()->EqualTo(a.Set));
        EXPECT_EQ(HeldOf(*a.Set->Union(b.Set)), Joined(a.Model, b.Model, true));
        EXPECT_EQ(HeldOf(*a.Set->Intersection(b.Set)), Joined(a.Model, b.Model, false));
        // De Morgan's laws, here and in the next check, compare two sets built by different
        // routes. This tests EqualTo on differently built sets along with the algebra itself.
        EXPECT_TRUE(a.Set->Union(b.Set)->Complement()->EqualTo(
            a.Set->Complement()->Intersection(b.Set->Complement())));
        EXPECT_TRUE(a.Set->Intersection(b.Set)->Complement()->EqualTo(
            a.Set->Complement()->Union(b.Set->Complement())));
        EXPECT_EQ(a.Set->EqualTo(b.Set), a.Model == b.Model);
        EXPECT_EQ(utils->Equal(a.Set, b.Set), a.Model == b.Model);

        // IncludeSet changes the set it is called on, so it works on a replica. The check on the
        // original shows that the two share no state.
        const InterfacePtr<IPCB_LayerSet> copy = a.Set->Replicate();
        copy->IncludeSet(b.Set);
        EXPECT_EQ(HeldOf(*copy), Joined(a.Model, b.Model, true));
        EXPECT_EQ(HeldOf(*a.Set), a.Model) << "IncludeSet changed only its own set";

        const InterfacePtr<IPCB_LayerSet> read = utils->SerializeFromString(a.Set->SerializeToString());
        EXPECT_TRUE(read->EqualTo(a.Set)) << a.Set->SerializeToString().toStdString();

        if (finite) {
            TModel iterated;
            // insert reports false in its second field for a layer already present, so a layer
            // delivered twice fails here, though the final comparison of sets would hide it.
            for (const InterfacePtr<IPCB_LayerIterator> it = a.Set->LayerIterator(); it->Next();)
                EXPECT_TRUE(iterated.insert(it->Layer()).second) << "a layer came twice";
            EXPECT_EQ(iterated, a.Model);
        } else {
            EXPECT_EQ(ErrorOf([&] { a.Set->LayerIterator(); }),
                      QStringLiteral("Iterating an infinite layer set"));
        }
    }
}

TEST(PCBLayerSet, ClassesAndPartitionsAsSets) {
    const InterfacePtr<IPCB_Factory> factory = PCBFactory();
    const InterfacePtr<IPCB_LayerSet> fresh = factory->CreateLayerSet();
    EXPECT_TRUE(fresh->IsEmpty());
    EXPECT_TRUE(fresh->IsFinite());
    EXPECT_EQ(fresh->GetFirstLayer(), 0u);

    const InterfacePtr<IPCB_LayerSet> allButMech3 = factory->CreateLayerSet()->IncludeAllLayers();
    allButMech3->Exclude(TV7_Layer::MechanicalLayer(3).ID);
    EXPECT_FALSE(allButMech3->Contains(TV7_Layer::MechanicalLayer(3).ID));
    EXPECT_TRUE(allButMech3->Contains(TV7_Layer::MechanicalLayer(40).ID));
    EXPECT_FALSE(allButMech3->IsFinite());
    EXPECT_FALSE(allButMech3->IsAllLayers());
    // A co-finite set still answers a first layer: 39, the first internal plane, although the set
    // holds layer 1 too. An empty set answers 0.
    EXPECT_EQ(allButMech3->GetFirstLayer(), 39u);

    const InterfacePtr<IPCB_LayerSet> mid = factory->LayerSetOf(LayerClass_Mid.ID);
    EXPECT_TRUE(mid->Contains(LayerClass_Mid.ID));
    EXPECT_FALSE(mid->Contains(1));
    // A class counts as contained only when the whole of it is held. The mid layers lack top and
    // bottom, so the signal class is not contained.
    EXPECT_FALSE(mid->Contains(LayerClass_Signal.ID));
    EXPECT_TRUE(mid->Contains(TV7_Layer::MidLayer(500).ID));

    const InterfacePtr<IPCB_LayerSet> electrical =
        factory->LayerSetOfPartitions({eV7_TopLayer, eMidLayers, eV7_BottomLayer, eInternalPlaneLayers});
    EXPECT_TRUE(
        electrical->EqualTo(factory->CreateLayerSet()->IncludeSignalLayers()->IncludeInternalPlaneLayers()));
    EXPECT_TRUE(electrical->Contains(LayerClass_Electrical.ID));

    // Excluding all layers takes out the kinds named up to the connect layer, mid layers too.
    const InterfacePtr<IPCB_LayerSet> rest =
        factory->CreateLayerSet()->IncludeAllLayers()->ExcludeAllLayers();
    for (uint32_t gone : {1u, 32u, 5u, TV7_Layer::MidLayer(90).ID, 57u, TV7_Layer::MechanicalLayer(99).ID,
                          40u, 33u, 56u, 75u})
        EXPECT_FALSE(rest->Contains(gone)) << gone;
    // These layers remain, so ExcludeAllLayers is not the same as excluding LayerClass_All, which
    // the random test above expects to empty the set.
    for (uint32_t kept : {76u, 77u, 78u, 79u, 80u, 81u, 82u, 0x00010018u, 0x0001001Au})
        EXPECT_TRUE(rest->Contains(kept)) << kept;

    const InterfacePtr<IPCB_LayerSet> top = factory->LayerSetOf(1);
    EXPECT_FALSE(top->Complement()->Contains(1));
    EXPECT_TRUE(top->Complement()->Contains(32));
    // A null operand stands for all layers in these three calls: intersecting with it leaves the
    // top layer, joining with it gives all layers, and its complement is empty.
    EXPECT_TRUE(LayerSetUtils()->Intersection(nullptr, top)->EqualTo(top));
    EXPECT_TRUE(LayerSetUtils()->Union(top, nullptr)->IsAllLayers());
    EXPECT_TRUE(LayerSetUtils()->Complement(nullptr)->IsEmpty());

    // Union with a co-finite operand keeps what the other lists.
    const InterfacePtr<IPCB_LayerSet> allButTop =
        factory->CreateLayerSet()->IncludeSignalLayers()->Exclude(1);
    EXPECT_TRUE(allButTop->Union(top)->Contains(1));
    EXPECT_TRUE(allButTop->Union(top)->Contains(LayerClass_Signal.ID));
}

TEST(PCBLayerSet, TextsForDisplayAndSaving) {
    const InterfacePtr<IPCB_LayerSet> top = PCBFactory()->LayerSetOf(1);
    EXPECT_EQ(top->ToString(), QStringLiteral("Signal Layers Exclude All : Exceptions\r\n + Top Layer\r\n"
                                              "Mechanical Layers Exclude All : Exceptions\r\n"
                                              "Internal Plane Layers Exclude All : Exceptions\r\n"
                                              "Standard Layers Exclude All : Exceptions\r\n"));
    // Saved layers are numbers with the marker bit 0x01000000 set, so the top layer is 16777216 +
    // 1 = 16777217. A partition without exceptions writes just its All flag.
    EXPECT_EQ(top->SerializeToString(),
              QStringLiteral(
                  "Signal.All~0_Signal.Include~SerializeLayerHash.Version=2,ClassName=TLayerHash,16777217=1_"
                  "Mechanical.All~0_Internal.All~0_Standard.All~0"));
    const InterfacePtr<IPCB_LayerSetUtils> utils = LayerSetUtils();
    // An Include list without the partition's All entry is passed over without an error, and the
    // set stays empty.
    EXPECT_TRUE(utils->SerializeFromString(QStringLiteral("Signal.Include~16777217=1"))->IsEmpty());
    // The flag may be written as True as well as a digit, and layers may be given by name. The
    // lower-case background still finds its layer, and the unknown name Nowhere raises no error.
    const InterfacePtr<IPCB_LayerSet> named = utils->SerializeFromString(
        QStringLiteral("Standard.All~True_Standard.Exclude~Text=1,background=1,Nowhere=1"));
    EXPECT_FALSE(named->Contains(eV6_BackGroundLayer));
    EXPECT_TRUE(named->Contains(eV6_TopOverlay));
    EXPECT_FALSE(named->IsFinite());

    // Bad saved texts are refused with a layer error, never half read.
    const char* bad[] = {
        "Signal.All~0_Signal.Include~1=1",            // no marker bit
        "Signal.All~0_Signal.Include~16973924=1",     // partition byte 100
        "Signal.All~0_Signal.Include~16908289=1",     // a mechanical layer among the signal layers
        "Standard.All~0_Standard.Include~25165829=1", // a class
        "Internal.All~0_Internal.Include~16842752=1", // plane number 0
    };
    for (const char* text : bad) {
        const QString error = ErrorOf([&] { utils->SerializeFromString(QString::fromLatin1(text)); });
        EXPECT_FALSE(error.isEmpty()) << text;
        // The text is read a second time to check the type of the error, since ErrorOf hands back
        // just the message. Anything other than a layer error is reported with the text that
        // caused it.
        try {
            utils->SerializeFromString(QString::fromLatin1(text));
        } catch (const ELayerException&) {
        } catch (...) {
            ADD_FAILURE() << "not a layer error: " << text;
        }
    }
}
