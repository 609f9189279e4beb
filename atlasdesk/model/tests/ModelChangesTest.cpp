// The model change log of library update and its per-part options.
#include <gtest/gtest.h>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/ModelChanges.h"
#include "atlasdesk/model/Parts.h"

using namespace atlasdesk;

// Files differences between a sheet part's models and a library part's, then reads them back by
// type, index and name. A model change is keyed by model type and name, taken from whichever side
// is present, and a current-model change by type alone. The order of filing matters, because a
// later change under a key already taken is dropped. The log and the options checked at the end
// both live in the part.
TEST(ModelChanges, FirstFilingWinsTypesMatchInAnyCaseAndClearEmptiesAll) {
    TSourceDocument sheet(nullptr, QStringLiteral("/design/Main.SchDoc"));
    TPart part(&sheet, QStringLiteral("U1"));
    TPart library(&sheet, QStringLiteral("U1"));
    TComponentImplementation* dip =
        part.AddImplementationFromValues({}, QStringLiteral("DIP14"), QStringLiteral("PCBLIB"), {}, true);
    TComponentImplementation* libDip =
        library.AddImplementationFromValues({}, QStringLiteral("dip14"), QStringLiteral("pcblib"), {}, true);
    TComponentImplementation* libSo =
        library.AddImplementationFromValues({}, QStringLiteral("SO14"), QStringLiteral("PCBLIB"), {}, false);
    TComponentImplementation* sim =
        part.AddImplementationFromValues({}, QStringLiteral("NAND"), QStringLiteral("SIM"), {}, true);

    TModelChanges& log = part.ModelChanges;
    EXPECT_EQ(log.Part, &part);
    // Clearing a log that holds nothing is allowed, here and again after the later Clear.
    log.Clear();
    EXPECT_EQ(log.GetModelTypeCount(), 0);
    log.AddModelChange(dip, libDip, QStringLiteral("Sheet"), QStringLiteral("Library"), false);
    // "dip14" of "pcblib" is the key already filed as DIP14 of PCBLIB, so this call changes
    // nothing: the entry keeps its sheet model and its false UseLibrary.
    log.AddModelChange(nullptr, libDip, QStringLiteral("Sheet"), QStringLiteral("Library"), true);
    log.AddModelChange(nullptr, libSo, QStringLiteral("Sheet"), QStringLiteral("Library"), true);
    log.AddModelChange(sim, nullptr, QStringLiteral("Sheet"), QStringLiteral("Library"), false);
    // With neither model there is no type or name to file under, so nothing is added.
    log.AddModelChange(nullptr, nullptr, QStringLiteral("Sheet"), QStringLiteral("Library"), true);
    log.AddCurrentModelChange(QStringLiteral("DIP14"), QStringLiteral("dip14"), QStringLiteral("PCBLIB"),
                              libDip, false);
    // PCBLIB already has a current-model change, so "X" and "Y" are dropped and the sheet name
    // stays DIP14.
    log.AddCurrentModelChange(QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("pcblib"), libDip,
                              true);
    log.AddCurrentModelChange({}, QStringLiteral("IBIS1"), QStringLiteral("SI"), nullptr, true);

    EXPECT_EQ(log.GetModelTypeCount(), 3) << "SI has an empty list of its own";
    // Types come back sorted, not in filing order: SIM was filed before SI but is listed after it.
    EXPECT_EQ(log.GetModelType(0), QStringLiteral("PCBLIB"));
    EXPECT_EQ(log.GetModelType(1), QStringLiteral("SI"));
    EXPECT_EQ(log.GetModelType(2), QStringLiteral("SIM"));
    EXPECT_EQ(log.GetModelChangeCount(QStringLiteral("pcblib")), 2);
    EXPECT_EQ(log.GetModelChangeCount(QStringLiteral("SI")), 0);
    EXPECT_EQ(log.GetModelChangeCount(QStringLiteral("VHDL")), 0);
    TModelChange* first = log.FindModelChange(QStringLiteral("pcblib"), QStringLiteral("Dip14"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->SheetModel, dip) << "the first filing stays";
    EXPECT_FALSE(first->UseLibrary);
    EXPECT_EQ(first->GetChosenLabel(), QStringLiteral("Sheet"));
    EXPECT_EQ(log.GetModelChange(QStringLiteral("PCBLIB"), 1)->ModelName, QStringLiteral("SO14"));
    // The type holds two changes, so index 2 is one past the end and gives null instead of an
    // error.
    EXPECT_EQ(log.GetModelChange(QStringLiteral("PCBLIB"), 2), nullptr);
    EXPECT_TRUE(log.GetModelChange(QStringLiteral("PCBLIB"), 1)->IsAddition());
    TModelChange* removal = log.FindModelChange(QStringLiteral("SIM"), QStringLiteral("NAND"));
    // A model missing from the library is a kept removal while the sheet side is chosen. Setting
    // UseLibrary on the stored entry turns it into a real removal, so the state follows the flag.
    EXPECT_TRUE(removal->IsKeptRemoval());
    removal->UseLibrary = true;
    EXPECT_TRUE(removal->IsRemoval());
    TCurrentModelChange* current = log.FindCurrentModelChange(QStringLiteral("PcbLib"));
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->SheetCurrentName, QStringLiteral("DIP14"));
    EXPECT_FALSE(current->IsUnchanged()) << "names compare with their case";
    // UseLibrary is false in the first filing, so the sheet's name is the chosen one.
    EXPECT_EQ(current->GetChosenName(), QStringLiteral("DIP14"));

    log.Clear();
    EXPECT_EQ(log.GetModelTypeCount(), 0);
    EXPECT_EQ(log.GetModelChangeCount(QStringLiteral("PCBLIB")), 0);
    EXPECT_EQ(log.FindCurrentModelChange(QStringLiteral("PCBLIB")), nullptr);
    EXPECT_EQ(log.GetCurrentModelChangeCount(), 0);
    log.Clear();

    TLibraryUpdatePartOptions& options = part.LibraryUpdateOptions;
    EXPECT_TRUE(options.ReplaceComponent && options.UpdateModels && options.LibraryFound);
    // Filing changes by hand does not set this flag.
    EXPECT_FALSE(options.ModelChangesCollected);
    EXPECT_EQ(options.LibraryPart, nullptr);
}
