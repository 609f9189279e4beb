// The rule check of a KiCad symbol library: the checks a script switches on (duplicate pins
// and symbols, missing pin numbers, reference prefixes, footprints, descriptions, pin names
// and pins missing from a numbered sequence) run over the library's symbols; the report
// names each symbol and what it lacks.
#pragma once

#include <QStringList>

#include "rtl/idl/SchServerInterfacesDefaults.h"

namespace sch_editor {

class TSchLibrary;

class TSchLibraryRuleChecker : public TInterfacedObject<ISch_LibraryRuleCheckerDefault> {
public:
    explicit TSchLibraryRuleChecker(TSchLibrary& ALibrary)
        : FLibrary(ALibrary) {}

    bool GetState_Duplicate_Pins() override { return DuplicatePins; }
    bool GetState_Duplicate_Component() override { return DuplicateComponent; }
    bool GetState_Missing_Pin_Number() override { return MissingPinNumber; }
    bool GetState_Missing_Default_Designator() override { return MissingDefaultDesignator; }
    bool GetState_Missing_Footprint() override { return MissingFootprint; }
    bool GetState_Missing_Description() override { return MissingDescription; }
    bool GetState_Missing_Pin_Name() override { return MissingPinName; }
    bool GetState_Missing_Pins_In_Sequence() override { return MissingPinsInSequence; }
    bool GetState_ShowReport() override { return ShowReport; }
    void SetState_Duplicate_Pins(bool Value) override { DuplicatePins = Value; }
    void SetState_Duplicate_Component(bool Value) override { DuplicateComponent = Value; }
    void SetState_Missing_Pin_Number(bool Value) override { MissingPinNumber = Value; }
    void SetState_Missing_Default_Designator(bool Value) override { MissingDefaultDesignator = Value; }
    void SetState_Missing_Footprint(bool Value) override { MissingFootprint = Value; }
    void SetState_Missing_Description(bool Value) override { MissingDescription = Value; }
    void SetState_Missing_Pin_Name(bool Value) override { MissingPinName = Value; }
    void SetState_Missing_Pins_In_Sequence(bool Value) override { MissingPinsInSequence = Value; }
    void SetState_ShowReport(bool Value) override { ShowReport = Value; }
    // "Name=True|..." with the switches' names ("Duplicate_Pins", ...); a name left out keeps
    // its switch; false for a value that is no Boolean.
    bool SetState_FromParameters(char* Parameters) override;
    // No dialog of switches here: a script sets them.
    bool Import_FromUser() override;
    // True when the library passes every check switched on; the report (shown when ShowReport
    // is on) lists every finding.
    bool Run() override;
    void* I_ObjectAddress() override { return this; }

    // What the last run found, one line each.
    QStringList Findings;
    bool DuplicatePins = true, DuplicateComponent = true, MissingPinNumber = true,
         MissingDefaultDesignator = true, MissingFootprint = true, MissingDescription = true,
         MissingPinName = true, MissingPinsInSequence = true, ShowReport = true;

private:
    TSchLibrary& FLibrary;
};

} // namespace sch_editor
