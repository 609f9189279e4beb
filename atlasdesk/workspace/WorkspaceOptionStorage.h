// The option storage other modules and scripts keep settings in inside the workspace file:
// section-name-value records of the workspace, written as its "Generic_" sections. A change
// marks a saved workspace modified. Also the option names the database links offer for
// updating component parameters.
#pragma once

#include <cstdint>

#include "atlasdesk/projects/ProjectOptionStorage.h"

class TStringList;

namespace atlasdesk {

class TWorkspace;

class TWorkspace_OptionStorage : public TBaseOptionStorage {
public:
    // The workspace is not owned; once it is no longer the current one every operation fails.
    explicit TWorkspace_OptionStorage(TWorkspace* AWorkspace)
        : FWorkspace(AWorkspace) {}

    // SetValue: replaces the value of the record, else appends one.
    void AddExternalParameter(const QString& Section, const QString& Name, const QString& Value) override;
    // EraseSection.
    void ClearExternalParameters(const QString& Section) override;
    // GetValue: the first record's value, else Default.
    QString GetExternalParameterValue(const QString& Section, const QString& Name,
                                      const QString& Default) override;
    // RemoveValue: the last record of that section and name.
    void DeleteExternalParameter(const QString& Section, const QString& Name) override;
    // "Name=Value\r\n" per record of the section, last record first.
    QString GetSectionText(const QString& Section) override;
    LongBool SectionExists(const QString& Section) override;
    // The workspace's full path.
    QString GetFileName() override;

private:
    TWorkspace& W() const;
    TWorkspace* FWorkspace;
};

// The parameter-update modes by index; with IncludeDefault from "Default" (0), else from 1.
void FillAddParameterModes(TStringList& List, bool IncludeDefault);
void FillRemoveParameterModes(TStringList& List, bool IncludeDefault);
void FillUpdateParameterModes(TStringList& List, bool IncludeDefault);
// The index of the mode named Text (case-insensitive); 1 when none is.
int32_t AddParameterModeOf(const QString& Text);
int32_t RemoveParameterModeOf(const QString& Text);
int32_t UpdateParameterModeOf(const QString& Text);

} // namespace atlasdesk
