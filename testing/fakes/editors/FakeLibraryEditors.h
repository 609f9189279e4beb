// Stand-ins for the schematic, PCB and 3D model library editors over small text libraries:
// a library file holds one component a line, as a parameter string
//   Name=<component>|Model=<model type>:<model name>|...|<parameter>=<value>|...
// (blank lines and lines without "Name=" are left out). The editors list a library's
// components, their models and parameters, and split a library into one library per
// component: the file is the output folder, the component's name with each character a
// file name cannot hold turned into "_", and the library's extension; an existing file is
// replaced, or with append the new file gets "_1", "_2" ... before its extension (names
// compared without regard to case). The new file holds the component's line, without its
// parameters or models when asked. Every split is recorded in Splits ("<library> -> <file>").
//
// The servers answer for the libraries of the files (read when first asked for, letter case
// of the path aside): "SCH" (ISch_ServerInterface.GetSchDocumentByPath, an ISch_Lib; and
// LoadComponent by design item from a library's text, or by the keys of a database
// library's record: its symbol from the record's library, its models from its model
// fields, a footprint linked to its record's footprint library), "PCB" (GetPCBLibraryByPath,
// LoadCompFromLibrary) and "PCB3D" (IPCB3DServerInterface).
//
// A new library (NewLibrary) holds the editors' first empty item, "Component_1" or
// "PCBComponent_1", until it is removed; saving writes the library's text to its file.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include <QList>
#include <QStringList>

#include "rtl/idl/PluginUnitInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "testing/fakes/editors/FakeEditorServers.h"

namespace fake_editors {

struct TTextComponent {
    QString Name;
    QList<std::pair<QString, QString>> Models;     // type, name
    QList<std::pair<QString, QString>> Parameters; // name, value
};

QList<TTextComponent> ReadTextLibrary(const QString& Path);
QString TextComponentLine(const TTextComponent& Component);
// The file name the split gives a component (without folder), by the rule above.
QString SplitFileName(const QString& Name, const QString& Extension);
// Splits the library; the files written, in component order.
QStringList SplitTextLibrary(const QString& Path, const QString& Folder, bool Overwrite, bool RemoveParameters,
                             bool RemoveModels);
// The splits of this process since the last call, one "<library> -> <file>" each.
QStringList TakeTextLibrarySplits();
// Writes the text as the library's file; false when it cannot be written.
bool WriteTextLibrary(const QString& Path, const QString& Text);

// ---------------------------------------------------------------- schematic

// Walks the objects given, those of the kinds filtered (all after SetState_FilterAll).
class TTextSchIterator : public TInterfacedObject<ISch_IteratorStub> {
public:
    explicit TTextSchIterator(std::vector<InterfacePtr<ISch_BasicContainer>> AObjects);
    ~TTextSchIterator() override;
    void SetState_FilterAll() override { FKinds = 0; }
    void AddFilter_ObjectSet(sch::TSchObjectSet AObjectSet) override { FKinds = AObjectSet.Bits(); }
    void SetState_IterationDepth(int32_t) override {}
    InterfacePtr<ISch_BasicContainer> FirstSchObject() override {
        FIndex = -1;
        return NextSchObject();
    }
    InterfacePtr<ISch_BasicContainer> NextSchObject() override;

private:
    std::vector<InterfacePtr<ISch_BasicContainer>> FObjects;
    uint64_t FKinds = 0;
    int FIndex = -1;
};

// A component of a text library with its implementations and parameters as children.
class TTextSchComponent : public TFakeSchComponent {
public:
    explicit TTextSchComponent(const TTextComponent& AComponent);
    ~TTextSchComponent() override;
    InterfacePtr<ISch_Iterator> SchIterator_Create() override {
        return InterfacePtr<ISch_Iterator>(new TTextSchIterator(Children));
    }
    void SetState_LibReference(const QString& AValue) override { Text = AValue; }
    void SetState_DatabaseTableName(const QString& AValue) override { DatabaseTableName = AValue; }
    void OffsetParameters_Default() override { ++ParameterOffsets; }
    // A text component has no aliases.
    int32_t GetState_AliasCount() override { return 0; }
    QString DatabaseTableName;
    int ParameterOffsets = 0;
};

class TTextSchLib : public TFakeSchObjectT<ISch_LibStub> {
public:
    explicit TTextSchLib(const QString& APath);
    ~TTextSchLib() override;
    QString GetState_DocumentName() override { return Path; }
    InterfacePtr<ISch_Iterator> SchLibIterator_Create() override {
        return InterfacePtr<ISch_Iterator>(new TTextSchIterator(Children));
    }
    InterfacePtr<ISch_Iterator> SchIterator_Create() override { return SchLibIterator_Create(); }
    void SchIterator_Destroy(InterfacePtr<ISch_Iterator>& AIterator) override { AIterator = nullptr; }
    void AddSchComponent(const InterfacePtr<ISch_Component>& AComponent) override;
    void SplitIntoComponentLibraries(const QString& AOutputFolder, bool AOverwrite, bool ARemoveParameters,
                                     bool ARemoveModels, bool) override {
        SplitTextLibrary(Path, AOutputFolder, AOverwrite, ARemoveParameters, ARemoveModels);
    }
    // The library's components as its file is written when saved.
    QString FileText() const;
    // Takes the component of that library reference out; false when there is none.
    bool RemoveComponent(const QString& LibReference);
    InterfacePtr<ISch_Component> GetState_SchComponentByLibRef(const QString& ALibRef) override;
    QString Path;
};

class TTextSchServer : public TFakeSchServer {
public:
    TTextSchServer();
    ~TTextSchServer() override;
    // A library that has no file yet, holding "Component_1"; kept by path.
    InterfacePtr<TTextSchLib> NewLibrary(const QString& Path);
    // The open database library document of a path (the module asks its client); without
    // it no database component loads.
    std::function<InterfacePtr<IDatabaseLibDocument>(const QString& Path)> DatabaseLibrary;
};

// The component of a database library's record by its keys, as the schematic editor places
// it: the symbol of the record's library reference and library path (beside the database
// library when relative) with its models other than footprints, then one implementation per
// model of the record, a footprint linked to its record's footprint library; nil when the
// record or its symbol is not found.
InterfacePtr<ISch_Component> LoadDatabaseComponent(IDatabaseLibDocument& Library, const QString& Table,
                                                   const QString& Keys);

// ---------------------------------------------------------------- PCB

class TTextFootprint : public TInterfacedObject<IPCB_LibComponentStub> {
public:
    explicit TTextFootprint(const QString& APattern)
        : Pattern(APattern) {}
    ~TTextFootprint() override;
    QString GetState_Pattern() override { return Pattern; }
    void SetState_Pattern(const QString& AValue) override { Pattern = AValue; }
    QString Pattern;
    QString SourceLibrary;
};

class TTextPCBLibraryIterator : public TInterfacedObject<IPCB_LibraryIteratorStub> {
public:
    explicit TTextPCBLibraryIterator(std::vector<InterfacePtr<TTextFootprint>> AFootprints)
        : FFootprints(std::move(AFootprints)) {}
    ~TTextPCBLibraryIterator() override;
    void SetState_FilterAll() override {}
    InterfacePtr<IPCB_Primitive> FirstPCBObject() override {
        FIndex = -1;
        return NextPCBObject();
    }
    InterfacePtr<IPCB_Primitive> NextPCBObject() override {
        if (++FIndex >= int(FFootprints.size())) return nullptr;
        return InterfacePtr<IPCB_Primitive>(FFootprints[size_t(FIndex)].Get());
    }

private:
    std::vector<InterfacePtr<TTextFootprint>> FFootprints;
    int FIndex = -1;
};

class TTextPCBLibrary : public TInterfacedObject<IPCB_LibraryStub> {
public:
    explicit TTextPCBLibrary(const QString& APath);
    ~TTextPCBLibrary() override;
    InterfacePtr<IInterface> LibraryIterator_Create() override {
        return InterfacePtr<IInterface>(static_cast<IPCB_LibraryIterator*>(new TTextPCBLibraryIterator(Footprints)));
    }
    void LibraryIterator_Destroy(InterfacePtr<IInterface>& AIterator) override { AIterator = nullptr; }
    bool RegisterComponent(const InterfacePtr<IPCB_LibComponent>& AComponent) override;
    InterfacePtr<IPCB_LibComponent> GetComponentByName(const QString& AName) override;
    // Takes the footprint of that pattern out; false when there is none.
    bool RemoveFootprint(const QString& Pattern);
    void SplitIntoComponentLibraries(const QString& AOutputFolder, bool AOverwrite, bool) override {
        SplitTextLibrary(Path, AOutputFolder, AOverwrite, false, false);
    }
    QString FileText() const;
    QString Path;
    std::vector<InterfacePtr<TTextFootprint>> Footprints;
};

class TTextPCBServer : public TFakePCBServer {
public:
    TTextPCBServer();
    ~TTextPCBServer() override;
    InterfacePtr<IPCB_Library> GetPCBLibraryByPath(const QString& APath) override;
    // A footprint of the library's file, loaded afresh (nil when it has none of that name).
    InterfacePtr<IPCB_LibComponent> LoadCompFromLibrary(const QString& APattern, const QString& ALibPath) override;
    // A library that has no file yet, holding "PCBComponent_1"; kept by path.
    InterfacePtr<TTextPCBLibrary> NewLibrary(const QString& Path);
    std::vector<InterfacePtr<TTextPCBLibrary>> Libraries;
};

// ---------------------------------------------------------------- 3D models

class TText3DLibrary : public TInterfacedObject<IPCB3DLibraryStub> {
public:
    explicit TText3DLibrary(const QString& APath);
    ~TText3DLibrary() override;
    int32_t GetModelCount() override { return int32_t(Models.size()); }
    QString GetModelName(int32_t AIndex) override { return Models.value(AIndex); }
    void SplitIntoComponentLibraries(const QString& AOutputFolder, bool AOverwrite) override {
        SplitTextLibrary(Path, AOutputFolder, AOverwrite, false, false);
    }
    QString Path;
    QStringList Models;
};

class TText3DServer : public TFakeModuleT<IPCB3DServerInterfaceStub> {
public:
    TText3DServer();
    ~TText3DServer() override;
    InterfacePtr<IPCB3DLibrary> GetLibraryByPath(const QString& APath) override;

private:
    std::vector<InterfacePtr<TText3DLibrary>> FLibraries;
};

} // namespace fake_editors
