// A KiCad 6 symbol library (".kicad_sym") as this editor's library document ("SCHLIB"):
// its whole symbols as components (each with its fields, the body and pins of its first
// unit, and its footprint model), which the library tools and scripts list and look up by
// library reference, and which the component painter draws. The library is read when first
// asked for and again once its file changed. Its symbols' field values are edited through
// their parameters (the library tools and scripts set them); the save writes the changed
// and added fields and the edited pins (SchLibraryPins.h) into the file, every other byte as
// read, in one step. A file changed on
// disk since it was read is written over only when the user says so.
#pragma once

#include <map>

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
    InterfacePtr<ISch_Iterator> SchLibIterator_Create() override { return SchIterator_Create(); }
    InterfacePtr<ISch_Component> GetState_SchComponentByLibRef(const QString& ALibRef) override;
    InterfacePtr<ISch_Component> GetState_Current_SchComponent() override { return Current; }
    void SetState_Current_SchComponent(const InterfacePtr<ISch_Component>& AValue) override {
        Current = AValue;
    }
    // Whether the address is that of a component of this library or of what it holds.
    bool Holds(const void* AHandle) const {
        return Live.count(static_cast<IInterface*>(const_cast<void*>(AHandle))) != 0;
    }

    QString Path;
    // The file as read, which the save edits.
    QByteArray FileBytes;
    QDateTime FileModified;
    qint64 FileSize = -1;
    InterfacePtr<ISch_Component> Current;
    std::unordered_set<IInterface*> Live;
    // Each symbol's pins as the file holds them, which the save compares and edits.
    std::map<const TSchComponent*, std::vector<TReadPin>> PinsRead;
};

// The library of the file (nil when it cannot be read: EFileError names the reason).
InterfacePtr<TSchLibrary> ReadSymbolLibrary(const QString& APath);

// The library's file with the fields changed or added since it was read (each symbol's
// parameter whose value is not the file's) and the pins changed, added and removed;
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

protected:
    void CreateViews() override;
    LongBool LoadFromFile() override;
    LongBool SaveToFile(const QString& AFormat) override;

private:
    InterfacePtr<TSchServer> FServer;
};

} // namespace sch_editor
