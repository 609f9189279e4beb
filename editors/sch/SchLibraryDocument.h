// A KiCad 6 symbol library (".kicad_sym") as this editor's library document ("SCHLIB"):
// its whole symbols as components (each with its fields, the body and pins of its first
// unit, and its footprint model), which the library tools and scripts list and look up by
// library reference, and which the component painter draws. The library is read when first
// asked for and again once its file changed. Its symbols' field values are edited through
// their parameters (the library tools and scripts set them); the save writes the changed
// and added fields and the edited pins (SchLibraryPins.h) into the file, every other byte as
// read, in one step. Symbols are added and removed through the library interface (the symbol
// generator adds one it builds, SchLibrarySymbols.h), and the save writes the new ones whole
// and takes the removed ones out. A file changed on disk since it was read is written over
// only when the user says so. Coordinates are mils, as everywhere in this editor.
#pragma once

#include <functional>
#include <map>
#include <unordered_set>

#include <QDateTime>

#include "editors/sch/SchLibraryPins.h"
#include "editors/sch/SchObjects.h"
#include "rtl/plugin/server/RT_ServerDocument.h"

namespace sch_editor {

class TSchServer;

class TSchLibrary : public TSchObjectT<ISch_LibDefault> {
public:
    explicit TSchLibrary(const QString& APath);
    ~TSchLibrary() override;
    QString GetState_DocumentName() override { return Path; }
    QString GetState_Description() override { return QString(); }
    bool GetState_ShowHiddenPins() override { return false; }
    bool LibIsEmpty() override { return Children.empty(); }
    // A KiCad library holds millimetres; this editor counts mils.
    sch::TUnitSystem GetState_UnitSystem() override { return sch::eImperial; }
    int32_t GetState_Unit() override { return sch::eMil; }
    // A text is registered to be measured (its box then follows its text); it is not saved.
    void RegisterSchObjectInContainer(const InterfacePtr<ISch_BasicContainer>& AObject) override;
    void UnRegisterSchObjectFromContainer(const InterfacePtr<ISch_BasicContainer>& AObject) override;
    // A symbol built through the server's factory joins the library, which writes it on save;
    // a symbol of a file (this library's or another's) is refused. A name the library holds
    // already may join for a time (a generator adds the new symbol and then removes the one
    // it replaces); the save refuses two symbols of one name.
    void AddSchComponent(const InterfacePtr<ISch_Component>& AComponent) override;
    // The symbol leaves the library (the save takes it out of the file); one another symbol of
    // the file derives from is refused.
    void RemoveSchComponent(const InterfacePtr<ISch_Component>& AComponent) override;
    InterfacePtr<ISch_Iterator> SchLibIterator_Create() override { return SchIterator_Create(); }
    // A rule check over the library's symbols (SchLibraryRuleChecker.h), every check on.
    InterfacePtr<ISch_LibraryRuleChecker> Sch_LibraryRuleChecker_Create() override;
    void Sch_LibraryRuleChecker_Destroy(InterfacePtr<ISch_LibraryRuleChecker>& ARuleChecker) override {
        ARuleChecker = nullptr;
    }
    InterfacePtr<ISch_Component> GetState_SchComponentByLibRef(const QString& ALibRef) override;
    // One library file per symbol the library lists, in the folder ("<name>.kicad_sym"), as
    // the library stands (its unsaved edits included).
    // Without AOverwrite an existing file is kept and the new one numbered ("<name>_1").
    // Removing parameters keeps KiCad's four fields, removing models empties the footprint.
    // EFileError names a file that cannot be written.
    void SplitIntoComponentLibraries(const QString& AOutputFolder, bool AOverwrite, bool ARemoveParameters,
                                     bool ARemoveModels, bool) override;
    InterfacePtr<ISch_Component> GetState_Current_SchComponent() override { return Current; }
    void SetState_Current_SchComponent(const InterfacePtr<ISch_Component>& AValue) override {
        Current = AValue;
        Touched();
    }
    // Whether the address is that of a component of this library or of what it holds.
    bool Holds(const void* AHandle) const {
        return Live.count(static_cast<IInterface*>(const_cast<void*>(AHandle))) != 0;
    }

    // Whether symbols were added or removed since the file was read, or the library has no
    // file yet: a file changed on disk meanwhile is not read over them.
    bool HasUnsavedSymbols() const { return IsNew || !Added.empty() || !Removed.empty(); }
    // Those, or fields or pins edited and not yet saved.
    bool HasUnsavedChanges() const;
    // Tells the views that the library's symbols or its current one changed.
    void Touched() {
        if (Changed) Changed();
    }

    QString Path;
    // A library made new (no file yet): its save writes the file whole.
    bool IsNew = false;
    // The symbols added since the file was read, and the names of the file's symbols removed.
    std::unordered_set<const TSchComponent*> Added;
    QStringList Removed;
    // The texts registered to be measured.
    std::vector<InterfacePtr<ISch_BasicContainer>> Registered;
    std::function<void()> Changed;
    // The file as read, which the save edits.
    QByteArray FileBytes;
    QDateTime FileModified;
    qint64 FileSize = -1;
    InterfacePtr<ISch_Component> Current;
    std::unordered_set<IInterface*> Live;
    // Each symbol's pins as the file holds them, which the save compares and edits.
    std::map<const TSchComponent*, std::vector<TReadPin>> PinsRead;
};

// The library of the file (nil when it cannot be read: EFileError names the reason); with
// ABytes, those are read as the file's content.
InterfacePtr<TSchLibrary> ReadSymbolLibrary(const QString& APath, const QByteArray* ABytes = nullptr);

// A new library of no symbols for the path, not yet written.
InterfacePtr<TSchLibrary> NewSymbolLibrary(const QString& APath);

// The library's file with the symbols added since it was read written whole (in place of a
// removed one of the same name, else at the end), the removed ones taken out, the fields
// changed or added (each symbol's parameter whose value is not the file's) and the pins
// changed, added and removed;
// Changed tells whether there were any, and NowPins gets what PinsRead is after the save.
// EFileError when the bytes read are no symbol library or a change cannot be held.
QByteArray LibraryWithEditedFields(const TSchLibrary& ALibrary, bool& Changed,
                                   std::map<const TSchComponent*, std::vector<TReadPin>>* NowPins = nullptr);

// Whether the path is one of a KiCad symbol library.
bool IsSymbolLibraryFile(const QString& APath);

class TSchLibDocument : public TServerDocument {
public:
    TSchLibDocument(const InterfacePtr<IServerModule>& AModule, const QString& AKind,
                    const QString& AFileName, TSchServer& AServer);
    ~TSchLibDocument() override;

    // A Save As takes the library to the new name; the workspace's save, which writes into a
    // temporary file beside the library and renames it over, leaves it where it is.
    QString SetFileName(const QString& AFileName) override;

protected:
    void CreateViews() override;
    LongBool LoadFromFile() override;
    LongBool SaveToFile(const QString& AFormat) override;

private:
    InterfacePtr<TSchServer> FServer;
    // The library loaded, which a save under another name takes along.
    InterfacePtr<TSchLibrary> FLibrary;
};

} // namespace sch_editor
