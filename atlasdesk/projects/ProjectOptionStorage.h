// The option storage other modules keep their per-project settings in (IOptionsStorage):
// named values grouped in sections, held as the project's external parameters and written
// with the project file as its "Generic_" sections. The embedded tools' output folder
// (section "EDE", name "OutputDir") is the project's own output folder.
#pragma once

#include <cstdint>

#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

class TProject;

// The update count and its flush; the entries are the subclass's.
class TBaseOptionStorage : public TInterfacedObject<IOptionsStorageImpl> {
public:
    void BeginUpdate() override { ++FUpdateCount; }
    // The outermost EndUpdate flushes.
    void EndUpdate() override;
    // Reads the current value and, when it differs, moves the entry to the end of the list
    // with the new value.
    void ModifyExternalParameter(const QString& Section, const QString& Name, const QString& Value) override;
    int32_t UpdateCount() const { return FUpdateCount; }

protected:
    virtual void Flush() {}

private:
    int32_t FUpdateCount = 0;
};

class TProject_OptionStorage : public TBaseOptionStorage {
public:
    explicit TProject_OptionStorage(TProject* AProject)
        : FProject(AProject) {}
    // The project is freed before an interface still held on its storage: the storage then
    // answers nothing and stores nothing.
    void DetachProject() { FProject = nullptr; }
    bool Dirty() const { return FDirty; }

    void AddExternalParameter(const QString& Section, const QString& Name, const QString& Value) override;
    void ClearExternalParameters(const QString& Section) override;
    QString GetExternalParameterValue(const QString& Section, const QString& Name,
                                      const QString& Default) override;
    void DeleteExternalParameter(const QString& Section, const QString& Name) override;
    // One "Name=Value" line per entry, from the last entry of the section to the first.
    QString GetSectionText(const QString& Section) override;
    LongBool SectionExists(const QString& Section) override;
    QString GetFileName() override;

protected:
    void Flush() override;

private:
    TProject& P();
    // Inside an update the project is marked modified once, at its end.
    void ChangeNotice();
    TProject* FProject;
    bool FDirty = false;
};

} // namespace atlasdesk
