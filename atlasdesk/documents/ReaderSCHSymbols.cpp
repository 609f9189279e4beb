// The schematic reader's sheet symbols with their entries, the harness connectors with
// theirs and the sheet's harness definitions, and the expansion of repeated symbols into
// one symbol per channel.
#include <QFileInfo>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/BusNetExpander.h"
#include "atlasdesk/documents/DocumentSCH.h"
#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/documents/ReaderSCH.h"
#include "atlasdesk/model/CreateViolations.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "atlasdesk/readers/SpatialBlanket.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/schematic/Rt_SchematicSheets.h"

namespace atlasdesk {

namespace {

// A missing text object reads as an empty string, so callers need no null test of their own.
template <class T> QString TextOf(const InterfacePtr<T>& Object) {
    return Object ? Object->GetState_Text() : QString();
}

// Entries of code and HDL children keep the case of their names.
bool KeepsCase(const QString& FileName) {
    // Without a client, or without a file name, the kind cannot be asked for and the entries count
    // as case-insensitive.
    InterfacePtr<IClient> client = Client();
    if (!client || FileName.isEmpty()) return false;
    const QString kind = client->GetDocumentKindFromDocumentPath(FileName).toUpper();
    return kind == QLatin1String("VERILOG") || kind == QLatin1String("VHDL") || kind == QLatin1String("C");
}

// A harness type names a type in definitions and entries: no brackets, braces, "." or ":".
bool ValidHarnessType(const QString& Type) {
    // An empty type is not valid either. "SPI" passes, "SPI[1]" and "A.B" do not.
    if (Type.isEmpty()) return false;
    for (const QChar c : Type)
        if (QStringLiteral("[]{}.:").contains(c)) return false;
    return true;
}

// "Repeat(Inner)" of an entry's name, blanks ignored.
bool RepeatedEntry(const TNetItem& Entry, QString& Inner) {
    return GetRepeatArgument(Entry, Inner);
}

// The checksums stand for the Id, so they are computed again for each label that is renamed. Other
// items of the net keep their names.
void AppendToNetLabels(TNet& Net, const QString& Suffix) {
    for (TNetItem* item : Net.AllNetItems)
        if (item->ObjectId == eIdNetLabel) {
            item->Id += Suffix;
            item->ComputeIdChecksums();
        }
}

QString SymbolTypeName(int32_t Type) {
    switch (Type) {
    case sch::eSheetSymbolType_DeviceSheet:
        return QStringLiteral("Device Sheet");
    case sch::eSheetSymbolType_DesignItem:
        return QStringLiteral("Design Item");
    default:
        return QStringLiteral("Normal");
    }
}

} // namespace

// File names compare without case, and the loop does not stop at the first match, so each document
// of that name is marked. The mark is only set here, never cleared.
void TReaderSCH::MarkMaskedSymbolDocuments(ISch_GraphicalObject* Object) {
    InterfacePtr<ISch_SheetSymbol> editor;
    if (!Project || !Supports(static_cast<IInterface*>(Object), editor)) return;
    const QString fileName = sch::GetResolvedSheetFileName(TextOf(editor->GetState_SchSheetFileName()),
                                                           ModelObjectInterface<IProject>(Project).Get());
    for (TSourceDocument* document : Project->LogicalDocuments())
        if (document && document->FileName().compare(fileName, Qt::CaseInsensitive) == 0)
            document->Masked = true;
}

// Makes the model symbol, its file and entity names, and then its entries. The file name comes
// first because both the case rule and the default entity name are taken from it; the blankets
// must already be read for the symbol to be found inside them.
void TReaderSCH::ReadSheetSymbol(ISch_GraphicalObject* Object) {
    InterfacePtr<ISch_SheetSymbol> editor;
    if (!Supports(static_cast<IInterface*>(Object), editor)) return;
    const bool code = Object->GetState_ObjectId() == sch::eHighLevelCodeSymbol;
    std::unique_ptr<TSheetSymbol> made =
        code ? std::make_unique<THighLevelCodeSymbol>(Document) : std::make_unique<TSheetSymbol>(Document);
    TSheetSymbol& symbol = *made;
    symbol.ObjectId = code ? eIdHighLevelCodeSymbol : eIdSheetSymbol;
    symbol.SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(Object));
    symbol.Selected = Object->GetState_Selection();
    const QString sheetName = TextOf(editor->GetState_SchSheetName());
    symbol.LogicalDesignator = sheetName;
    symbol.SymbolName = sheetName;
    const int32_t type = int32_t(editor->GetState_SymbolType());
    const QString fileText = TextOf(editor->GetState_SchSheetFileName());
    switch (type) {
    case sch::eSheetSymbolType_DeviceSheet:
        // The library name keeps the text as drawn, while the sheet name keeps only the last part
        // of the resolved path: "C:/lib/amp.SchDoc" gives "amp.SchDoc".
        symbol.LibrarySheetFileName = fileText;
        symbol.SheetFileName =
            QFileInfo(sch::ConvertSheetFileNameToFullPath_DeviceSheet(fileText)).fileName();
        break;
    case sch::eSheetSymbolType_DesignItem: {
        symbol.LibrarySheetFileName = fileText;
        symbol.DesignItemId = editor->GetState_DesignItemId();
        symbol.SourceLibraryName = editor->GetState_SourceLibraryName();
        // Without the library module no path can be had: the drawn file name stands.
        const QString path = sch::GetDeviceSheetFullPath_DesignItem(
            symbol.DesignItemId, symbol.SourceLibraryName, TLibIdentifierKind(0));
        symbol.SheetFileName = QFileInfo(path.isEmpty() ? fileText : path).fileName();
        break;
    }
    default:
        symbol.LibrarySheetFileName = sch::GetResolvedSheetFileName(fileText, nullptr);
        symbol.SheetFileName = symbol.LibrarySheetFileName;
        break;
    }
    // Keyed by the symbol's address, which stays the same when the list takes the symbol over
    // below.
    SymbolTypes[&symbol] = type;
    symbol.IsDeviceSheet =
        type == sch::eSheetSymbolType_DeviceSheet || type == sch::eSheetSymbolType_DesignItem;
    // A KiCad sheet's names are case-sensitive, as KiCad's are.
    const bool keepCase = NamesNetsAsKicad(Document) || KeepsCase(symbol.SheetFileName);
    // The list takes the symbol before its entries are read; the reference stays usable because
    // only the pointer changes hands.
    SheetSymbols.Add(made.release());
    const sch::TLocation at = Object->GetState_Location();
    symbol.LocationX = at.X;
    symbol.LocationY = at.Y;
    symbol.UniqueId = editor->GetState_UniqueId();
    CheckObjectLocation(Document, &symbol, at.X, at.Y);

    if (!code) {
        // The flags tell a parameter that is present but empty from one that is absent: an empty
        // VHDLENTITY still wins over VERILOGMODULE and over the file name. If a name occurs twice,
        // the later one counts.
        QString vhdl, verilog;
        bool hasVhdl = false, hasVerilog = false;
        for (const InterfacePtr<ISch_GraphicalObject>& child :
             FirstLevel(Object, sch::TSchObjectSet{sch::eParameter})) {
            InterfacePtr<ISch_Parameter> parameter;
            if (!Supports(child, parameter)) continue;
            const QString name = parameter->GetState_Name();
            if (name.compare(QLatin1String("VHDLENTITY"), Qt::CaseInsensitive) == 0) {
                vhdl = parameter->GetState_Text();
                hasVhdl = true;
            } else if (name.compare(QLatin1String("VERILOGMODULE"), Qt::CaseInsensitive) == 0) {
                verilog = parameter->GetState_Text();
                hasVerilog = true;
            }
        }
        // The file's base name is cut at the last dot only, so "top.v2.SchDoc" gives "top.v2".
        symbol.EntityName = hasVhdl      ? vhdl
                            : hasVerilog ? verilog
                                         : QFileInfo(symbol.SheetFileName).completeBaseName();
    } else {
        // The base name is set first, and the code symbol then updates its entity name from there.
        symbol.EntityName = QFileInfo(symbol.SheetFileName).completeBaseName();
        static_cast<THighLevelCodeSymbol&>(symbol).UpdateEntityName();
    }

    const sch::TSchObjectId entryKind = code ? sch::eHighLevelCodeEntry : sch::eSheetEntry;
    for (const InterfacePtr<ISch_GraphicalObject>& child : FirstLevel(Object, sch::TSchObjectSet{entryKind}))
        if (child->GetState_ObjectId() == entryKind) ReadSheetEntry(symbol, child.Get(), keepCase);

    // Parameters and blanket membership are skipped for a document compiled alone.
    if (!CompilingAlone()) {
        AddParametersOf(symbol, Object);
        for (int32_t i = 0; i < Blankets.GetCount(); ++i) {
            auto* blanket = static_cast<TSpatialBlanket*>(Blankets.GetItem(i));
            if (blanket->IsObjectInside(static_cast<IInterface*>(Object))) blanket->AddSheetSymbol(&symbol);
        }
    }
}

// The mask mark is written back before anything else, so a masked entry shows as masked in the
// editor yet makes no model object.
void TReaderSCH::ReadSheetEntry(TSheetSymbol& Symbol, ISch_GraphicalObject* Object, bool KeepCase) {
    const bool masked = IsMasked(Object);
    Object->SetState_CompilationMasked(masked);
    if (masked) return;
    InterfacePtr<ISch_SheetEntry> editor;
    if (!Supports(static_cast<IInterface*>(Object), editor)) return;
    QString signalType;
    InterfacePtr<IHarnessTypeHolder> holder;
    if (Supports(static_cast<IInterface*>(Object), holder)) {
        // Clears the editor's mark that the harness type was inferred, so each read starts without
        // the result of an earlier one.
        holder->SetState_HarnessTypeInferred(false);
        signalType = holder->GetState_HarnessType();
    }
    auto entry = std::make_unique<TSheetEntry>(Document);
    entry->SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(Object));
    entry->Selected = Object->GetState_Selection();
    const sch::TLocation at = Object->GetState_Location();
    entry->Setup(at.X, at.Y, Symbol.SheetFileName, editor->GetState_Name(), signalType,
                 PortElectrical(editor->GetState_IOType()), KeepCase);
    entry->CodeEntryMark = Object->GetState_ObjectId() == sch::eHighLevelCodeEntry;
    // The symbol takes ownership of the entry and hands back the pointer that is registered with
    // the nets.
    RegisterItem(Symbol.AddEntry(std::move(entry)), Object);
}

// Reads the connector and its type entry only. The named entries wait for ReadHarnessEntries,
// which needs the type entries of the connectors on the sheet to find nested types.
void TReaderSCH::ReadHarnessConnector(ISch_GraphicalObject* Object) {
    InterfacePtr<ISch_HarnessConnector> editor;
    if (!Supports(static_cast<IInterface*>(Object), editor)) return;
    auto made = std::make_unique<THarnessConnectorInstance>(Document);
    THarnessConnectorInstance& instance = *made;
    instance.SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(Object));
    instance.Selected = Object->GetState_Selection();
    const QString type = TextOf(editor->GetState_SchHarnessConnectorType());
    instance.LogicalDesignator = type;
    instance.SymbolName = type;
    instance.HarnessType = type;
    instance.SheetFileName = QStringLiteral("{}");
    // A bad type is reported, but the connector is still read and kept.
    if (!ValidHarnessType(instance.GetHarnessType())) {
        TViolationValues values;
        values.Kept.push_back(&instance);
        values.Texts << type;
        SubmitViolationOfClass(QStringLiteral("TViolation_HarnessConnectorNameSyntax"), Document, values);
    }
    HarnessConnectors.Add(made.release());
    const sch::TLocation at = Object->GetState_Location();
    instance.LocationX = at.X;
    instance.LocationY = at.Y;
    CheckObjectLocation(Document, &instance, at.X, at.Y);
    // The connector's own entry, where its harness attaches.
    auto entry = std::make_unique<TSheetEntry>(Document);
    entry->SCHObjectHandle = instance.SCHObjectHandle;
    entry->Selected = instance.Selected;
    const sch::TLocation attachment = editor->GetState_MasterEntryLocation();
    // The entry's name is left empty on purpose of lookup: TypeEntryOf tells it from the named
    // entries by that.
    entry->Setup(attachment.X, attachment.Y, u'{' + type + u'}', QString(), type, eElectricIO, false);
    RegisterItem(instance.AddHarnessEntry(std::move(entry)), nullptr);
}

namespace {

// Finds the entry with the empty name that ReadHarnessConnector adds, or gives null if there is
// none.
TNetItem* TypeEntryOf(const THarnessConnectorInstance& Instance) {
    for (int32_t i = 0; i < Instance.GetSheetEntryCount(); ++i)
        if (TNetItem* entry = Instance.Entry(i); entry && entry->Id.isEmpty()) return entry;
    return nullptr;
}

} // namespace

// Runs after the connectors are read. It first gathers their type entries, then reads the named
// entries of each connector, so the order of the connectors in the list does not matter for nested
// types.
void TReaderSCH::ReadHarnessEntries() {
    std::vector<TNetItem*> typeEntries;
    for (int32_t i = 0; i < HarnessConnectors.GetCount(); ++i)
        if (TNetItem* entry =
                TypeEntryOf(*static_cast<THarnessConnectorInstance*>(HarnessConnectors.GetItem(i))))
            typeEntries.push_back(entry);
    for (int32_t i = 0; i < HarnessConnectors.GetCount(); ++i) {
        auto* instance = static_cast<THarnessConnectorInstance*>(HarnessConnectors.GetItem(i));
        InterfacePtr<ISch_HarnessConnector> editor;
        if (!instance->SCHObjectHandle || !Supports(instance->SCHObjectHandle, editor)) continue;
        for (const InterfacePtr<ISch_GraphicalObject>& child :
             FirstLevel(editor.Get(), sch::TSchObjectSet{sch::eHarnessEntry})) {
            // An interrupt leaves the remaining entries of this and the later connectors unread.
            if (Interrupted()) return;
            const bool masked = IsMasked(child.Get());
            child->SetState_CompilationMasked(masked);
            if (masked) continue;
            InterfacePtr<ISch_HarnessEntry> harnessEntry;
            if (!Supports(child, harnessEntry)) continue;
            const sch::TLocation at = child->GetState_Location();
            QString type;
            InterfacePtr<IHarnessTypeHolder> holder;
            if (Supports(child, holder)) {
                type = holder->GetState_HarnessType();
                holder->SetState_HarnessTypeInferred(false);
            }
            // An entry with no type of its own takes the type of a connector whose harness
            // attaches at exactly the same point. If an SPI connector's type entry stands at (50,
            // 80), an untyped entry at (50, 80) becomes type SPI. The first match counts.
            if (type.isEmpty())
                for (const TNetItem* typeEntry : typeEntries)
                    if (typeEntry->LocationX == at.X && typeEntry->LocationY == at.Y) {
                        type = typeEntry->HarnessType;
                        break;
                    }
            auto entry = std::make_unique<TSheetEntry>(Document);
            entry->SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(child.Get()));
            entry->Selected = child->GetState_Selection();
            entry->Setup(at.X, at.Y, u'{' + instance->LogicalDesignator + u'}', harnessEntry->GetState_Name(),
                         type, eElectricIO, false);
            RegisterItem(instance->AddHarnessEntry(std::move(entry)), child.Get());
        }
    }
}

// Needs the named entries, so ReadHarnessEntries must have run before it.
void TReaderSCH::BuildHarnessDefinitions() {
    // The instances themselves go to the document with the other symbols: a copy there
    // besides would count each connector twice in the conflicting-definitions check.
    if (!CompilingAlone()) return;
    for (int32_t i = 0; i < HarnessConnectors.GetCount(); ++i) {
        auto* instance = static_cast<THarnessConnectorInstance*>(HarnessConnectors.GetItem(i));
        InterfacePtr<ISch_HarnessConnector> editor;
        if (!instance->SCHObjectHandle || !Supports(instance->SCHObjectHandle, editor)) continue;
        auto definition = std::make_unique<THarnessDefinition>(Document, instance->HarnessType);
        definition->SCHObjectHandle = instance->SCHObjectHandle;
        for (int32_t e = 0; e < instance->GetSheetEntryCount(); ++e) {
            const TNetItem* entry = instance->Entry(e);
            if (!entry || entry->Id.isEmpty()) continue;
            // An entry "CLK" without a type is listed as CLK; an entry "BUS1" of type SPI is
            // listed as {BUS1:SPI}. The unnamed type entry is skipped above.
            definition->AddEntry(entry->HarnessType.isEmpty()
                                     ? entry->Id
                                     : u'{' + entry->Id + u':' + entry->HarnessType + u'}');
        }
        Document->HarnessDefinitions().AddDefinition(std::move(definition));
    }
}

// Tests against the type entries only; a point on a named entry of a connector gives false.
bool TReaderSCH::OnHarnessConnectorEntry(const TSpatialPoint& P) const {
    for (int32_t i = 0; i < HarnessConnectors.GetCount(); ++i)
        if (const TNetItem* entry =
                TypeEntryOf(*static_cast<THarnessConnectorInstance*>(HarnessConnectors.GetItem(i))))
            if (PointsMatch(ItemLocation(*entry), P)) return true;
    return false;
}

void TReaderSCH::ExpandSheetBusNets() {
    if (!Document) return;
    // Holds the new nets until the wire analyser adopts them, so they are freed if the expansion
    // throws.
    std::vector<std::unique_ptr<TNet>> elements;
    ExpandBusNets(*Document, BusAnalyser.GraphicalNets, elements);
    for (std::unique_ptr<TNet>& element : elements)
        WireAnalyser.AdoptNet(std::move(element));
}

// One item for each channel: Designator differs between channels, while SchDesignator repeats the
// name drawn on the sheet. Without a project there is no structure to fill.
void TReaderSCH::EnterInStructure(const TSheetSymbol& Symbol, const QString& SchDesignator) {
    if (!Project) return;
    TProjectStructureItem* item = Project->ProjectStructure().AddItem(QStringLiteral("SheetSymbol"));
    if (!item) return;
    const auto found = SymbolTypes.find(&Symbol);
    // A symbol with no recorded type counts as type 0. Looking it up with find keeps the map from
    // growing.
    const int32_t type = found == SymbolTypes.end() ? 0 : found->second;
    item->SetParameter(QStringLiteral("SourceDocument"), Document ? Document->FileName() : QString());
    item->SetParameter(QStringLiteral("Designator"), Symbol.LogicalDesignator);
    item->SetParameter(QStringLiteral("SchDesignator"), SchDesignator);
    item->SetParameter(QStringLiteral("FileName"), Symbol.SheetFileName);
    item->SetParameter(QStringLiteral("SymbolType"), SymbolTypeName(type));
    item->SetParameter(QStringLiteral("RawFileName"), Symbol.LibrarySheetFileName);
    item->SetParameter(QStringLiteral("DesignItemId"), Symbol.DesignItemId);
    item->SetParameter(QStringLiteral("SourceLibraryName"), Symbol.SourceLibraryName);
    item->SetParameter(QStringLiteral("ObjectKind"), const_cast<TSheetSymbol&>(Symbol).GetObjectKindString());
}

// The drawn symbol becomes the first channel, and a clone is made for each further one. With name
// CH and range 1 to 3, the drawn symbol becomes CH1 and the clones CH2 and CH3. A symbol without a
// repeat designator is only entered in the structure. Nets must already be built, since the
// entries' nets are cloned or joined here.
void TReaderSCH::ExpandRepeatedSheetSymbols() {
    std::vector<TSheetSymbol*> copies;
    const int32_t count = SheetSymbols.GetCount();
    for (int32_t s = 0; s < count; ++s) {
        auto* symbol = static_cast<TSheetSymbol*>(SheetSymbols.GetItem(s));
        QString name;
        int32_t first = 0, last = 0;
        if (!symbol->ParseRepeatDesignator(name, first, last)) {
            EnterInStructure(*symbol, symbol->LogicalDesignator);
            continue;
        }
        if (first < 1 || first > 4095 || last < 1 || last > 4096) continue;
        // Taken from the symbol name, which keeps the drawn text, because LogicalDesignator is
        // overwritten below.
        const QString schDesignator = symbol->SymbolName;
        const int32_t type = SymbolTypes[symbol];
        std::vector<TSheetSymbol*> channels;
        for (int32_t r = first + 1; r <= last; ++r) {
            std::unique_ptr<TSheetSymbol> copy = symbol->Clone(Document);
            copy->ObjectId = symbol->ObjectId;
            copy->SymbolName = symbol->SymbolName;
            // The channel number in front keeps the clones' ids apart: "ABC" becomes "2ABC" and
            // "3ABC".
            copy->UniqueId = QString::number(r) + symbol->UniqueId;
            copy->ChannelIndex = r;
            copy->ChannelPrefix = name;
            copy->ReaderValue = 1;
            copy->LogicalDesignator = name + QString::number(r);
            // The map is keyed by address, so the clone needs its own record for EnterInStructure
            // to find its type.
            SymbolTypes[copy.get()] = type;
            channels.push_back(copy.get());
            copies.push_back(copy.release());
        }
        symbol->UniqueId = QStringLiteral("1") + symbol->UniqueId;
        symbol->LogicalDesignator = name + QString::number(first);
        symbol->ChannelPrefix = name;
        symbol->ChannelIndex = 1;
        if (first <= last) EnterInStructure(*symbol, schDesignator);
        for (TSheetSymbol* copy : channels)
            EnterInStructure(*copy, schDesignator);

        // The clones are wired before the drawn symbol's entries are renamed. The nets are cloned
        // from the drawn net, so its labels must still be without a suffix: label D gives D2 for
        // channel 2, but would give D12 if D1 had been made first.
        for (TSheetSymbol* copy : channels) {
            const QString suffix = QString::number(copy->ChannelIndex);
            for (int32_t e = 0; e < copy->GetSheetEntryCount(); ++e) {
                TNetItem* entry = copy->Entry(e);
                TNet* net = entry->OwnerNetLogical;
                QString inner;
                if (!RepeatedEntry(*entry, inner)) {
                    // An entry that is not repeated is shared: the entries of all channels join
                    // the one drawn net.
                    if (net) net->AddNetItem(entry);
                    continue;
                }
                if (net) {
                    // A repeated entry gets a net of its own for the channel, copied from the
                    // drawn one, with the channel number added to its labels.
                    std::unique_ptr<TNet> channelNet = net->Clone(Document, true);
                    AppendToNetLabels(*channelNet, suffix);
                    // The copy of the repeated entry itself: the channel's own entry takes its place.
                    std::vector<TNetItem*> same;
                    // The match is by name, so it relies on both entries still carrying the full
                    // "Repeat(...)" text; the drawn one is renamed further below, this one at the
                    // end of the pass.
                    for (TNetItem* item : channelNet->AllNetItems)
                        if (item->ObjectId == eIdSheetEntry && item->Id == entry->Id) same.push_back(item);
                    for (TNetItem* item : same) {
                        std::erase(channelNet->AllNetItems, item);
                        item->OwnerNetLogical = nullptr;
                    }
                    TNet* adopted = AnalyserOf(LevelOf(*entry)).AdoptNet(std::move(channelNet));
                    // The link to the drawn net is dropped before the entry joins the channel's
                    // net.
                    entry->OwnerNetLogical = nullptr;
                    adopted->AddNetItem(entry);
                }
                entry->Id = inner;
                entry->ComputeIdChecksums();
            }
        }
        // Now the drawn symbol's own turn: its repeated entries take the inner name, and the
        // labels of their nets get the first channel's number. These nets are changed in place,
        // not cloned.
        for (int32_t e = 0; e < symbol->GetSheetEntryCount(); ++e) {
            TNetItem* entry = symbol->Entry(e);
            QString inner;
            if (!RepeatedEntry(*entry, inner)) continue;
            entry->Id = inner;
            entry->ComputeIdChecksums();
            if (entry->OwnerNetLogical) AppendToNetLabels(*entry->OwnerNetLogical, QString::number(first));
        }
    }
    // Added only after the walk, so the list does not change while it is read by index and the
    // clones are not themselves expanded.
    for (TSheetSymbol* copy : copies)
        SheetSymbols.Add(copy);
}

} // namespace atlasdesk
