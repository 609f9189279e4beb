/*
 * Turns the C code symbols that schematic sheets place for a C source into entities with ports and
 * nets, and has hardware generated for them. Reading and generating both collect the symbols
 * naming this file, parse the source once for all of them and check each symbol against the parse;
 * a symbol that fails the check is left out. Physical copies made for a placed symbol build their
 * entity straight from that symbol. Registration ties the document classes and the "C" generator
 * into the project's compile.
 */
#include "atlasdesk/documents/DocumentC.h"

#include <map>

#include <QFileInfo>

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/HDLGenerator_DocumentC.h"
#include "atlasdesk/documents/ReaderSCH.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/projects/AbstractVHDLProject.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectCSources.h"
#include "rtl/idl/CrossInfoInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// Null for an entry that was inferred, has no editor object or whose object is no code entry; the
// callers here leave such entries out.
InterfacePtr<ISch_HighLevelCodeEntry> CodeEntryOf(TNetItem* Entry) {
    InterfacePtr<ISch_HighLevelCodeEntry> editor;
    if (Entry && !Entry->Inferred && Entry->SCHObjectHandle) Supports(Entry->SCHObjectHandle, editor);
    return editor;
}

// The symbol's code entries as the editor has them, in their order.
std::vector<std::pair<TNetItem*, InterfacePtr<ISch_HighLevelCodeEntry>>>
CodeEntries(THighLevelCodeSymbol& Symbol) {
    std::vector<std::pair<TNetItem*, InterfacePtr<ISch_HighLevelCodeEntry>>> entries;
    for (int32_t i = 0; i < Symbol.GetSheetEntryCount(); ++i)
        if (InterfacePtr<ISch_HighLevelCodeEntry> editor = CodeEntryOf(Symbol.Entry(i)))
            entries.emplace_back(Symbol.Entry(i), editor);
    return entries;
}

} // namespace

TDocumentC::TDocumentC(TProject* AProject, const QString& AFullPath)
    : TSourceDocument(AProject, AFullPath) {
    ObjectId = eIdDocumentC;
}

// Starts a fresh document on the same project and path. Entities, ports and nets are not carried
// over; CreateChildForSheetSymbol fills them in.
std::unique_ptr<TDocumentC> TDocumentC::CreateCopy() const {
    return std::make_unique<TDocumentC>(Project(), FullPath());
}

// Finds the symbols on the project's logical schematic sheets whose file name equals this
// document's, ignoring case. Symbols masked from compilation or without an editor object are left
// out. The pointers belong to the sheets, so the list must not outlive them.
std::vector<THighLevelCodeSymbol*> TDocumentC::CollectCodeSymbols() const {
    std::vector<THighLevelCodeSymbol*> symbols;
    if (!Project()) return symbols;
    for (TSourceDocument* document : Project()->LogicalDocuments()) {
        if (!document || document->ObjectId != eIdDocumentSCH) continue;
        for (int32_t i = 0; i < document->SheetSymbols.GetCount(); ++i) {
            auto* symbol = dynamic_cast<THighLevelCodeSymbol*>(document->SheetSymbols.GetItem(i));
            InterfacePtr<ISch_HighLevelCodeSymbol> editor;
            if (!symbol || symbol->ObjectId != eIdHighLevelCodeSymbol ||
                symbol->SheetFileName.compare(FileName(), Qt::CaseInsensitive) != 0 ||
                !symbol->SCHObjectHandle || !Supports(symbol->SCHObjectHandle, editor) ||
                editor->GetState_CompilationMasked())
                continue;
            symbols.push_back(symbol);
        }
    }
    return symbols;
}

// Goes on after a fault so that one compile reports as many as it can, each on the sheet that
// holds the symbol. With no parse the source counts as having no routines, which reports a missing
// exported routine.
bool TDocumentC::CheckCodeSymbol(THighLevelCodeSymbol& Symbol, IModuleInfo* Parsed) const {
    TSourceDocument* owner = Symbol.OwnerDocument;
    bool valid = true;
    // The first entry of each name, by the name in upper case.
    std::map<QString, std::pair<TNetItem*, QString>> names;
    bool duplicates = false;
    for (const auto& [entry, editor] : CodeEntries(Symbol)) {
        const QString name = editor->GetState_DataIdentifier();
        // Keeps the first entry of each name. For entries "Data" and "DATA" both keys are "DATA",
        // so the second is not added and is reported together with the first.
        const auto [first, added] = names.try_emplace(name.toUpper(), entry, name);
        if (added) continue;
        TViolationValues values;
        values.Kept = {&Symbol, entry, first->second.first};
        values.Texts << name;
        SubmitViolationOfClass(QStringLiteral("TViolation_CodeSymbolDuplicateCodeEntryNames"), owner, values);
        duplicates = true;
        valid = false;
    }
    // An identifier of the source spelled otherwise than the entry standing for it.
    const auto checkCase = [&](const QString& Identifier) {
        // An identifier with no entry of its name is not reported here; only a different spelling
        // is, such as parameter "clk" against entry "Clk".
        const auto found = names.find(Identifier.toUpper());
        if (found == names.end() || found->second.second == Identifier) return;
        TViolationValues values;
        values.Kept = {&Symbol, found->second.first};
        values.Texts << QStringLiteral("Identifier") << found->second.second << Identifier << FullPath();
        SubmitViolationOfClass(QStringLiteral("TViolation_CodeSymbolIdentifierCaseMismatch"), owner, values);
        valid = false;
    };
    bool exported = false;
    const int32_t routines = Parsed ? Parsed->GetRoutineCount() : 0;
    for (int32_t r = 0; r < routines; ++r) {
        const InterfacePtr<ICRoutineInfo> routine = Parsed->GetRoutine(r);
        // A static routine is not visible outside its source file, so it neither counts as
        // exported nor has its parameters compared.
        if (!routine || routine->GetIsStatic()) continue;
        // Set before the test for "main", so a source whose only routine is "main" gets the
        // reserved name violation but not the one for a missing export.
        exported = true;
        if (routine->GetName() == QLatin1String("main")) {
            TViolationValues values;
            values.Kept = {&Symbol};
            values.Texts << QStringLiteral(
                "The exported function in a C code symbol can not be called \"main\"");
            SubmitViolationOfClass(QStringLiteral("TViolation_CodeSymbolReservedNamesUsed"), owner, values);
            valid = false;
        }
        // With duplicates the map holds only the first spelling: for entries "a" and "A" the
        // identifier "A" would be reported against "a" although its own entry exists.
        if (duplicates) continue;
        for (int32_t p = 0, n = routine->GetParameterCount(); p < n; ++p)
            if (const InterfacePtr<ICSymbolInfo> parameter = routine->GetParameter(p))
                checkCase(parameter->GetName());
    }
    if (!exported) {
        TViolationValues values;
        values.Kept = {&Symbol};
        values.Texts << QStringLiteral("TopLevel") << FullPath();
        SubmitViolationOfClass(QStringLiteral("TViolation_CodeSymbolMissingExportedRoutine"), owner, values);
        valid = false;
    }
    // Of the variables only those declared with an I/O qualifier are compared with entries; the
    // others are internal to the source.
    if (!duplicates && Parsed)
        for (int32_t v = 0, n = Parsed->GetVariableCount(); v < n; ++v)
            if (const InterfacePtr<ICSymbolInfo> variable = Parsed->GetVariable(v);
                variable && HasIoQualifier(variable->GetDeclaration()))
                checkCase(variable->GetName());
    return valid;
}

// Makes one entity for the symbol and, for each code entry, a port and a net of the same name tied
// to it. It does no checking of its own, and each call adds another entity.
TVHDLEntity* TDocumentC::BuildSymbolEntity(THighLevelCodeSymbol& Symbol) {
    auto made = std::make_unique<TVHDLEntity>(this);
    TVHDLEntity* entity = made.get();
    entity->Name = Symbol.EntityName;
    entity->AlternateName = Symbol.EntityName;
    // The list takes the entity over; the plain pointer taken before stays good for linking the
    // ports and nets.
    VHDLEntities.Add(made.release());
    for (const auto& [entry, editor] : CodeEntries(Symbol)) {
        const InterfacePtr<IInterface> info = editor->SymbolInfo();
        InterfacePtr<ICodeEntrySymbolInfo> located;
        // An entry with no symbol info still gets a port, placed at -9999, -9999. Info that cannot
        // give a location drops the entry.
        if (info && !Supports(info, located)) continue;
        int32_t x = -9999, y = -9999;
        if (located) located->GetLocation(x, y);
        // The port takes the entry's name, while CheckCodeSymbol compares the data identifier.
        const QString name = editor->GetState_Name();
        auto port = std::make_unique<TNetItem>(this, eIdPort);
        port->Setup(x, y, FileName(), name, QString(), PortElectrical(editor->GetState_IOType()), true);
        port->AnalyseBus();
        port->VHDLEntity = entity;
        auto net = std::make_unique<TNet>(this, name);
        net->VHDLEntity = entity;
        net->AddNetItem(port.get());
        net->Analyse();
        Ports.Add(port.get());
        // OwnedNetItems keeps the port alive, while the net and Ports were given plain pointers to
        // it. The move comes last because it leaves port empty.
        OwnedNetItems.push_back(std::move(port));
        Nets.Add(net.release());
    }
    return entity;
}

// Null has two meanings: no symbols, in which case the source is not parsed at all, or a source
// that could not be parsed, which is reported. A caller that must tell them apart looks at whether
// Symbols is empty.
InterfacePtr<IModuleInfo>
TDocumentC::ParseForSymbols(const std::vector<THighLevelCodeSymbol*>& Symbols) const {
    InterfacePtr<IModuleInfo> parsed = Symbols.empty() ? nullptr : ParseCDocument(FullPath());
    // Without a parse no symbol can be checked: said once, rather than as a fault of each.
    if (!Symbols.empty() && !parsed)
        ReportCCompilerError(FileName(), QStringLiteral("%1 cannot be parsed: the C parser of the embedded "
                                                        "software editor is not available")
                                             .arg(FileName()));
    return parsed;
}

// A symbol that fails its check gets no entity, hence no ports or nets; the other symbols are
// still built.
void TDocumentC::ReadModel() {
    const std::vector<THighLevelCodeSymbol*> symbols = CollectCodeSymbols();
    const InterfacePtr<IModuleInfo> parsed = ParseForSymbols(symbols);
    if (!parsed) return;
    for (THighLevelCodeSymbol* symbol : symbols)
        if (CheckCodeSymbol(*symbol, parsed.Get())) BuildSymbolEntity(*symbol);
}

// Works on the nets BuildSymbolEntity made, so the entities must be in place first: through
// ReadModel, or for a physical copy through CreateChildForSheetSymbol.
void TDocumentC::CompileModel() {
    RebuildNetItemLists();
    BuildBusBaseNameIndexOfNets();
    AnalyseNets();
    CollectPortsAndCrossSheets();
    BuildBusStructure();
    RemoveMarkedNetItems();
    StripLabelOnlyNets();
}

// Parameters is a parameter string such as "Configuration=Name". Without a project or a
// configuration name the answer is false before anything is parsed.
bool TDocumentC::GenerateHdl(const QString& Parameters, QStringList* Generated) {
    TParameterList parameters;
    parameters.SetState_FromString(Parameters);
    QString configuration;
    if (!Project() ||
        !parameters.GetState_ParameterAsString(QStringLiteral("Configuration"), configuration) ||
        configuration.isEmpty())
        return false;
    const std::vector<THighLevelCodeSymbol*> symbols = CollectCodeSymbols();
    const InterfacePtr<IModuleInfo> parsed = ParseForSymbols(symbols);
    // No symbols means there was nothing to generate, which counts as success; symbols without a
    // parse count as failure.
    if (!parsed) return symbols.empty();
    bool result = true;
    THDLGenerator_DocumentC generator(Project());
    for (THighLevelCodeSymbol* symbol : symbols) {
        // The check comes first, so the generator is not run for a faulty symbol. One failure
        // makes the result false, but the remaining symbols are still generated.
        if (!CheckCodeSymbol(*symbol, parsed.Get()) || !generator.Generate(symbol, this, configuration) ||
            generator.GeneratedHdlPath.isEmpty()) {
            result = false;
            continue;
        }
        Project()->EnsureGeneratedDocument(generator.GeneratedHdlPath);
        if (Generated) *Generated << generator.GeneratedHdlPath;
    }
    return result;
}

// Makes the physical copy for one placement of the symbol. The counter lives in this document, so
// the first placement gets instance number 1 and the second 2. The caller owns the copy, which
// points back here through LogicalDocument, so this document must outlive it.
std::unique_ptr<TSourceDocument> TDocumentC::CreateChildForSheetSymbol(TSourceDocument* Parent,
                                                                       TSheetSymbol* Symbol) {
    if (!Parent || !Symbol) return nullptr;
    ++PhysicalDocumentCount;
    std::unique_ptr<TDocumentC> child = CreateCopy();
    child->LogicalDocument = this;
    child->IsPhysical = true;
    child->PhysicalDocumentParent = Parent;
    child->PhysicalInstanceUniqueId = Symbol->UniqueId;
    child->PhysicalInstanceName = Symbol->GetPhysicalDesignator();
    child->InstanceNumber = PhysicalDocumentCount;
    child->ChannelIndex = ChannelIndex;
    child->ChannelPrefix = ChannelPrefix;
    child->IndentLevel = IndentLevel;
    // The entity is built without parsing or checking the source again. A symbol that is no code
    // symbol gives a copy with no entity.
    if (auto* code = dynamic_cast<THighLevelCodeSymbol*>(Symbol)) child->BuildSymbolEntity(*code);
    return child;
}

TDocumentH::TDocumentH(TProject* AProject, const QString& AFullPath)
    : TDocumentGeneric(AProject, AFullPath) {
    ObjectId = eIdDocumentH;
}

std::unique_ptr<TDocumentGeneric> TDocumentH::Construct(TProject* AProject, const QString& AFullPath) {
    return std::make_unique<TDocumentH>(AProject, AFullPath);
}

void RegisterCDocumentClasses() {
    // The initializer of a static local runs once, so calling this function again registers
    // nothing twice.
    static const bool registered = [] {
        RegisterDocumentClass(eIdDocumentC, [](TProject* Project, const QString& Path) {
            return std::make_unique<TDocumentC>(Project, Path);
        });
        RegisterDocumentClass(eIdDocumentH, [](TProject* Project, const QString& Path) {
            return std::make_unique<TDocumentH>(Project, Path);
        });
        // An HDL project's compile has its C documents generate their hardware; a generator
        // installed before (a test's) stays.
        THDLGenerator generator = [](TAbstractVHDLProject& Project, TSourceDocument& Document,
                                     const QString& Name) {
            auto* code = dynamic_cast<TDocumentC*>(&Document);
            if (!code) return false;
            QStringList files;
            const bool generated = code->GenerateHdl(QStringLiteral("Configuration=") + Name, &files);
            // Files are added even when the result is false, since GenerateHdl lists those of the
            // symbols that did succeed.
            for (const QString& file : files)
                Project.AddGeneratedHdlFile(file);
            return generated;
        };
        // SetHDLGenerator hands back the generator it replaced. If there was one it is put back,
        // and the one made here is dropped.
        if (THDLGenerator previous = SetHDLGenerator(QStringLiteral("C"), std::move(generator)))
            SetHDLGenerator(QStringLiteral("C"), std::move(previous));
        return true;
    }();
    (void)registered;
}

} // namespace atlasdesk
