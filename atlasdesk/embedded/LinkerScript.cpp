/*
 * Turns memory records into linker script and memory map text and saves the script. A context
 * drawn from the project carries the tool chain index, the address space and the ASP flag;
 * RecordLinkerScriptText picks the piece for a record's kind, the list function joins the pieces,
 * and MemoryLinkerScriptText places them in the derivative block behind the defines and includes.
 * The memory map is likewise built from record blocks, with an optional interrupt block after
 * them. SaveGeneratedText decides whether a file is touched at all.
 */
#include "atlasdesk/embedded/LinkerScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "atlasdesk/embedded/EmbeddedMemories.h"
#include "atlasdesk/embedded/EmbeddedMemory.h"
#include "platform/AtomicFile.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

namespace {

const QString crlf = QStringLiteral("\r\n");

bool StartsNumeric(const QString& Text) {
    return Text.startsWith(QLatin1String("0x")) || (!Text.isEmpty() && Text[0].isDigit());
}

// Numbers lose their "_"; symbolic expressions pass through.
QString CleanNumber(const QString& Text) {
    // "0x8000_0000" becomes "0x80000000", while "__PCLSADDR" keeps its underscores because there
    // they belong to the symbol.
    QString text = Text.trimmed();
    if (StartsNumeric(text)) text.remove(u'_');
    return text;
}

QString BusPart(const QString& BusType) {
    // Everything after the first colon: "c51:code_bus" gives "code_bus". A bus type without a
    // colon gives an empty string.
    return BusType.section(u':', 1);
}

QString Hex8(uint64_t Value) {
    // Pads to at least eight digits and never cuts: 255 gives "0x000000FF", and a value above 32
    // bits keeps all its digits. Only the digits are upper-cased, so the prefix stays "0x".
    return QStringLiteral("0x") + QString::number(Value, 16).toUpper().rightJustified(8, u'0');
}

QString DescriptionComment(const QString& Description) {
    if (Description.isEmpty()) return {};
    QString text = Description;
    // CR LF is folded to LF first; otherwise the replacement below would leave a stray CR in front
    // of each break it inserts. Every line of the description needs its own "//", or its second
    // line would be read as script.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return QStringLiteral("    // ") + text.replace(u'\n', crlf + QStringLiteral("    // ")) + crlf;
}

// Body comes without a final line break, which is added here.
QString SectionLayout(const QString& SpacePath, const QString& Body) {
    return QStringLiteral("    section_layout ") + SpacePath + crlf + QStringLiteral("    {") + crlf + Body +
           crlf + QStringLiteral("    }") + crlf;
}

// "[...]" around a selection whose brackets balance from the left names a load address.
bool IsBracketedSelection(const QString& Name) {
    if (Name.size() < 2 || !Name.startsWith(u'[') || !Name.endsWith(u']')) return false;
    int depth = 0;
    // The outer brackets are left out of the count. "[a[0]]" passes, but "[a][b]" fails: its inner
    // text "a][b" closes a bracket before opening one, so the outer two are not a pair.
    for (QChar c : QStringView(Name).mid(1, Name.size() - 2)) {
        if (c == u'[') ++depth;
        if (c == u']' && --depth < 0) return false;
    }
    return true;
}

QString ApplicationMemoryPiece(TEmbeddedMemory& Record, const TLinkerScriptContext& Context) {
    const QString address = CleanNumber(Record.GetAddressText());
    const QString size = CleanNumber(Record.GetSizeText());
    // The memory is mapped whole, from source offset 0, onto the bus of the sw core; the core name
    // is fixed here, so only the part after the colon of the bus type is used.
    QString text = QStringLiteral("    memory ") + Record.Name() + crlf + QStringLiteral("    {") + crlf +
                   QStringLiteral("        mau = ") + Record.GetMau() + u';' + crlf +
                   QStringLiteral("        type = ") + Record.GetUsageType().toLower() + u';' + crlf +
                   QStringLiteral("        size = ") + Record.GetSizeText() + u';' + crlf +
                   QStringLiteral("        map(dest=bus:sw:") + BusPart(Record.GetBusType()) +
                   QStringLiteral(", src_offset=0x0, dest_offset=") + address + QStringLiteral(", size=") +
                   size + QStringLiteral(");") + crlf;
    // With ASP on, a memory from 0x1000000 upwards is mapped a second time, at the same address,
    // onto the bus of the hc core. MemoryLinkerScriptText uses the same limit to choose the
    // memories for the shared sections, so the two must change together.
    if (Context.AspEnabled && Record.GetAddress() > 0xFFFFFF)
        text += QStringLiteral("        cycles = -1;") + crlf +
                QStringLiteral("        map(dest=bus:hc:wb, src_offset=0x0, dest_offset=") + address +
                QStringLiteral(", size=") + size + QStringLiteral(");") + crlf;
    // These entries follow "dest=bus:" directly, so each has to bring its core name along with the
    // bus.
    for (const QString& bus : Record.GetAdditionalBuses())
        text += QStringLiteral("        map ( dest=bus:") + bus +
                QStringLiteral(", src_offset=0x0, dest_offset=") + Record.GetAddressText() +
                QStringLiteral(", size=") + size + QStringLiteral(" );") + crlf;
    return text + QStringLiteral("    }") + crlf;
}

QString ReservedAreaPiece(const TEmbeddedMemory& Record, const TLinkerScriptContext& Context) {
    const QString address = CleanNumber(Record.GetAddressText());
    // The address appears twice, as the run address and inside the quoted name, so areas at
    // different addresses get different names: 0x1000 gives "reserved-0x1000".
    QString group = QStringLiteral("        group (run_addr = ") + address +
                    QStringLiteral(", ordered, contiguous) reserved \"reserved-") + address +
                    QStringLiteral("\" (size = ") + Record.GetSizeText();
    if (!Record.GetFillBitPattern().isEmpty())
        group += QStringLiteral(", fill = ") + Record.GetFillBitPattern();
    group += QStringLiteral(");");
    return DescriptionComment(Record.GetDescription()) + SectionLayout(Context.SpacePath, group);
}

QString SectionPiece(const TEmbeddedMemory& Record, const TLinkerScriptContext& Context) {
    const QString& name = Record.Name();
    QString selection = name;
    QString addressKind =
        Record.GetByLoadAddress() ? QStringLiteral("load_addr") : QStringLiteral("run_addr");
    // Brackets win over the record's own load address flag: "[.text]" selects ".text" by load_addr
    // even when GetByLoadAddress is false.
    if (IsBracketedSelection(name)) {
        selection = name.mid(1, name.size() - 2);
        addressKind = QStringLiteral("load_addr");
    }
    // For certain tool chain indexes the small data and bounds sections are selected through
    // macros instead of their names. An index outside these lists falls through and the section is
    // treated like any other.
    const int index = Context.ToolchainIndex;
    QString groupName;
    if (selection == u"_sda" && (index == 2 || index == 5 || index == 6 || index == 7)) {
        selection = QStringLiteral("SDA_GROUP_SELECT");
        groupName = QStringLiteral("SDA_GROUP_NAME");
    } else if (selection == u"_sda2" && index == 7) {
        selection = QStringLiteral("SDA2_GROUP_SELECT");
        groupName = QStringLiteral("SDA2_GROUP_NAME");
    } else if (name == u"bounds" && (index == 2 || index == 4 || index == 5 || index == 6 || index == 7)) {
        selection = QStringLiteral("BOUNDS_GROUP_SELECT");
        groupName = QStringLiteral("BOUNDS_GROUP_NAME");
    }
    // A fixed numeric address, or one of the macro groups, makes the group ordered and contiguous.
    // A symbolic address such as "mem:xram" does not, which leaves the linker free to arrange the
    // sections.
    const bool ordered = !groupName.isEmpty() || StartsNumeric(Record.GetAddressText());
    // Plain names are quoted as patterns. The macro names have to stay bare, since the
    // preprocessor does not expand them inside quotes.
    if (groupName.isEmpty()) selection = u'"' + selection + u'"';

    QString address = CleanNumber(Record.GetAddressText());
    // Bars at either end are dropped and those between alternatives kept: "|mem:a|mem:b|" becomes
    // "mem:a|mem:b". A text of bars alone ends up empty, and the address attribute is then left
    // out.
    while (address.startsWith(u'|'))
        address.remove(0, 1);
    while (address.endsWith(u'|'))
        address.chop(1);
    QStringList attributes;
    if (!address.isEmpty()) attributes << addressKind + QStringLiteral(" = ") + address;
    if (ordered) attributes << QStringLiteral("ordered, contiguous");
    // Copy takes precedence when both flags are set.
    if (Record.GetCopyDuringInit())
        attributes << QStringLiteral("copy");
    else if (Record.GetNoCopyDuringInit())
        attributes << QStringLiteral("nocopy");
    if (!Record.GetFillBitPattern().isEmpty())
        attributes << QStringLiteral("fill = ") + Record.GetFillBitPattern();

    const bool dependencies = Record.GetIncludeDependencies();
    // A section ".text" at 0x1000 without further options gives: group (run_addr = 0x1000,
    // ordered, contiguous) select ".text"; With dependencies, "ref_tree" goes before the selection
    // and the attribute filter after it. Without attributes the parentheses remain, empty.
    const QString group = QStringLiteral("        group ") +
                          (groupName.isEmpty() ? QString() : groupName + u' ') + u'(' +
                          attributes.join(QLatin1String(", ")) + QStringLiteral(") select ") +
                          (dependencies ? QStringLiteral("ref_tree ") : QString()) + selection +
                          (dependencies ? QStringLiteral(" (attributes=-w)") : QString()) + u';';
    return DescriptionComment(Record.GetDescription()) + SectionLayout(Context.SpacePath, group);
}

// Only the bus comes from the record. Size and addresses are the __PCLS macros, which
// MemoryLinkerScriptText defines at the top of the script, so this piece cannot stand without
// those lines.
QString AspPeripheralPiece(const TEmbeddedMemory& Record, const TLinkerScriptContext& Context) {
    return QStringLiteral("    memory pcls") + crlf + QStringLiteral("    {") + crlf +
           QStringLiteral("        mau = 8;") + crlf + QStringLiteral("        type = reserved ram;") + crlf +
           QStringLiteral("        size = __PCLSSIZE;") + crlf +
           QStringLiteral("        map (size = __PCLSSIZE, dest_offset = __PCLSADDR, dest = bus:sw:") +
           BusPart(Record.GetBusType()) + QStringLiteral(");") + crlf + QStringLiteral("    }") + crlf +
           crlf +
           SectionLayout(
               Context.SpacePath,
               QStringLiteral("        group(run_addr = __PCLSADDR, ordered) select \"__rtl_trigger*\";")) +
           crlf +
           SectionLayout(
               Context.SpacePath,
               QStringLiteral("        group(run_addr = __PCLSPARAMS, ordered) select \"stack_data*\";"));
}

QString PaddedName(const QString& Text) {
    // Pads to 20 characters to line up the values; a longer name is kept whole and pushes its
    // value to the right.
    return Text.leftJustified(20, u' ');
}

QString MapLine(int Language, const QString& Symbol, const QString& Value) {
    return Language == eMemoryMap_C
               ? QStringLiteral("#define ") + Symbol + QStringLiteral("  ") + Value + crlf
               : Symbol + QStringLiteral(" .equ   ") + QStringLiteral("  ") + Value + crlf;
}

QString DottedLine(int Language) {
    // Both forms are 80 characters wide: 2 + 78 for C, 1 + 79 for assembler.
    return (Language == eMemoryMap_C ? QStringLiteral("//") + QString(78, u'.') : u';' + QString(79, u'.')) +
           crlf;
}

QString InterruptLetter(int Ordinal) {
    // Ordinals 0 to 25 give "A" to "Z", and 26 starts again with "A1". The names stay distinct up
    // to ordinal 51, which gives "Z1".
    const QString letter(QChar(u'A' + Ordinal % 26));
    return Ordinal < 26 ? letter : letter + u'1';
}

bool AspOptionEnabled(const InterfacePtr<IProject>& Project) {
    const InterfacePtr<IOptionsStorage> options = Project ? Project->DM_OptionsStorage() : nullptr;
    // Without a project or its options the answer is false, as it is for any value other than
    // "True" in whatever letter case.
    if (!options) return false;
    return options
               ->GetExternalParameterValue(QStringLiteral("DefaultOptions"), QStringLiteral("ASP_Enable"),
                                           QStringLiteral("False"))
               .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

QString WithTrailingDelimiter(const QString& Folder) {
    return Folder.endsWith(u'/') || Folder.endsWith(u'\\') ? Folder : Folder + u'/';
}

QString ProjectBaseName(const InterfacePtr<IProject>& Project) {
    const QString fileName = QFileInfo(Project->DM_ProjectFileName()).fileName();
    // Only the part after the last dot is removed: "my.board.prj" gives "my.board". A name without
    // a suffix is returned as it is.
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
}

// The project's records of the kind, else (when it stores none of any kind) the processor's
// defaults. Only the application memories must be known: a processor whose defaults give no
// sections, reserved areas or peripherals links with those of the project alone.
InterfacePtr<TEmbeddedMemories> LoadKind(const InterfacePtr<IProject>& Project, uint8_t Kind) {
    InterfacePtr<TEmbeddedMemories> list = NewEmbeddedMemories(Kind);
    if (Kind == eRecordKind_KorvoCore) {
        list->LoadFromProject(Project, true);
        return list;
    }
    list->LoadFromProject(Project, false);
    // A project that stores only sections, for example, gets an empty peripheral list here, not
    // the processor's default peripherals.
    if (list->GetCount() == 0 && !HasStoredMemoryConfiguration(Project)) list->TryLoadDefaults(Project);
    return list;
}

} // namespace

TLinkerScriptContext LinkerScriptContextOf(const InterfacePtr<IProject>& Project) {
    TLinkerScriptContext context;
    context.ToolchainIndex = GetToolchainIndex(GetProjectToolchain(Project));
    // front() needs at least one entry, so GetToolchainAddressSpaces must not return an empty list
    // for whatever index the project yields.
    context.SpacePath = GetToolchainAddressSpaces(context.ToolchainIndex).front().Path;
    context.AspEnabled = AspOptionEnabled(Project);
    return context;
}

QString RecordLinkerScriptText(const TEmbeddedMemory& Record, const TLinkerScriptContext& Context) {
    switch (Record.GetKind()) {
    case eRecordKind_KorvoCore:
        return ApplicationMemoryPiece(const_cast<TEmbeddedMemory&>(Record), Context);
    case eRecordKind_ReservedArea:
        return ReservedAreaPiece(Record, Context);
    case eRecordKind_Section:
        return SectionPiece(Record, Context);
    case eRecordKind_Peripheral:
        // Other peripherals have no linker piece; they show up in the memory map alone.
        if (Context.AspEnabled && const_cast<TEmbeddedMemory&>(Record).GetUsageType() == u"asp")
            return AspPeripheralPiece(Record, Context);
        return {};
    default:
        return {};
    }
}

QString ListLinkerScriptText(const TEmbeddedMemories& List, const TLinkerScriptContext& Context) {
    QString text;
    // The line break is added even for an empty piece, so such a record leaves a blank line in the
    // script.
    for (const TEmbeddedMemoryPtr& record : List.Records())
        text += RecordLinkerScriptText(*record, Context) + crlf;
    return text;
}

QString RecordMemoryMapText(const TEmbeddedMemory& Record, int Language) {
    if (Language != eMemoryMap_C && Language != eMemoryMap_Assembler) return {};
    // The cast is there for the accessors called below; the function itself assigns nothing to the
    // record.
    TEmbeddedMemory& record = const_cast<TEmbeddedMemory&>(Record);
    QString text = DottedLine(Language);
    text += MapLine(Language, QStringLiteral("Base_") + PaddedName(record.Name()),
                    Hex8(uint64_t(record.GetAddress())));
    text += MapLine(Language, QStringLiteral("Size_") + PaddedName(record.Name()),
                    Hex8(uint64_t(record.GetSize())));
    // Counts the used interrupts, not their numbers: with 3 and 7 in use, the first line is
    // suffixed "_A" with value 3 and the second "_B" with value 7.
    int ordinal = 0;
    for (int n = 0; n < TInterruptManager::cInterruptCount; ++n) {
        if (!record.Interrupts().Interrupt(n).Used) continue;
        text += MapLine(
            Language, QStringLiteral("Intr_") + PaddedName(record.Name() + u'_' + InterruptLetter(ordinal++)),
            QString::number(n));
    }
    return text + DottedLine(Language);
}

QString ListMemoryMapText(const TEmbeddedMemories& List, int Language, bool WithInterrupts,
                          const TInterruptMasks& Exported) {
    QString text;
    for (const TEmbeddedMemoryPtr& record : List.Records()) {
        const QString block = RecordMemoryMapText(*record, Language);
        if (!block.isEmpty()) text += block + crlf;
    }
    // For an unknown language every block is empty, so the function leaves here and the code below
    // only has to tell C from assembler. A list without records also ends here, whatever Exported
    // holds.
    if (!WithInterrupts || text.isEmpty()) return text;
    TInterruptMasks masks = Exported;
    for (const TEmbeddedMemoryPtr& record : List.Records()) {
        TInterruptManager& interrupts = record->Interrupts();
        // The masks are combined bit by bit, so an interrupt used by several records, or already
        // in Exported, is simply set once.
        masks[0] |= interrupts.GetUsedMask();
        masks[1] |= interrupts.GetEdgeMask();
        masks[2] |= interrupts.GetPositiveEdgeMask();
        masks[3] |= interrupts.GetActiveHighMask();
    }
    // The first mask holds the interrupts in use; the other three only describe those, so without
    // it the block is dropped.
    if (masks[0] == 0) return text;
    // Both tables follow the order of TInterruptMasks and need one entry for each mask, because
    // the loop below indexes them by mask number.
    static const char* const cC[] = {
        "#define INTERRUPT_CONTROL_CFG      ", "#define INTERRUPT_KINDS_CFG        ",
        "#define INTERRUPT_EDGE_KIND_CFG    ", "#define INTERRUPT_LVL_KIND_CFG     "};
    static const char* const cAsm[] = {
        "INTERRUPT_CONTROL_CFG     .equ     ", "INTERRUPT_KINDS_CFG       .equ     ",
        "INTERRUPT_EDGE_KIND_CFG   .equ     ", "INTERRUPT_LVL_KIND_CFG    .equ     "};
    text += DottedLine(Language);
    for (size_t i = 0; i < masks.size(); ++i)
        text += QLatin1String(Language == eMemoryMap_C ? cC[i] : cAsm[i]) + Hex8(masks[i]) + crlf;
    return text + DottedLine(Language);
}

QString ScratchMemoryScriptText() {
    const QString star = QStringLiteral("// ") + QString(99, u'*') + crlf;
    QString text = star + QStringLiteral("// define memories") + crlf;
    // The number names both the memory and its bus: mem1 lies on bus1, up to mem3 on bus3.
    for (int n = 1; n <= 3; ++n) {
        const QString number = QString::number(n);
        text += crlf + star + QStringLiteral("memory mem") + number + crlf + u'{' + crlf +
                QStringLiteral("    type = nvram;") + crlf + QStringLiteral("    size = 32768;") + crlf +
                QStringLiteral("    setuptime = 30;") + crlf + QStringLiteral("    holdtime = 20;") + crlf +
                QStringLiteral("    cycles = 1;") + crlf + QStringLiteral("    readwrite_ports = 1;") + crlf +
                QStringLiteral("    read_ports = 1;") + crlf + QStringLiteral("    mau = 8;") + crlf +
                QStringLiteral("    map(src_offset=0, dest_offset=0, size=32768, dest=bus:hc:bus") + number +
                QStringLiteral(");") + crlf + u'}' + crlf + star;
    }
    return text + QStringLiteral("// end memory definitions") + crlf + star;
}

QString MemoryLinkerScriptText(const InterfacePtr<IProject>& Project, bool AspEnabled) {
    TLinkerScriptContext context = LinkerScriptContextOf(Project);
    // The caller's choice replaces the project's own option, so script and pieces agree on one
    // setting.
    context.AspEnabled = AspEnabled;
    QStringList lines;
    if (AspEnabled) {
        const InterfacePtr<TEmbeddedMemories> peripherals = LoadKind(Project, eRecordKind_Peripheral);
        // Only the first ASP peripheral counts, since the macros can hold one set of values. They
        // are written before anything else because the pieces further down refer to them. A size
        // of 16 gives 4 * 16 = 64 and so "0x0040".
        for (const TEmbeddedMemoryPtr& record : peripherals->Records()) {
            if (record->GetUsageType().compare(QLatin1String("asp"), Qt::CaseInsensitive) != 0) continue;
            lines << QStringLiteral("#define __PCLSSIZE 0x") +
                         QString::number(4 * record->GetSize(), 16).toUpper().rightJustified(4, u'0')
                  << QStringLiteral("#define __PCLSADDR ") + Hex8(uint64_t(record->GetAddress()))
                  << QStringLiteral("#define __PCLSPARAMS (__PCLSADDR + 4)") << QString();
            break;
        }
    }
    lines << QStringLiteral("#include \"") + ProjectBaseName(Project).toLower() + QStringLiteral(".lsl\"");
    const InterfacePtr<TEmbeddedMemories> sections = LoadKind(Project, eRecordKind_Section);
    // Tells the included script which groups this project lays out itself: "_sda2" gives
    // "SDA2_GROUP_REDEFINED". The defines must come before __SW_LSL is included, or that script
    // would not see them.
    for (const char* name : {"_sda", "_sda2", "bounds"})
        if (sections->FindByName(QLatin1String(name)))
            lines << QStringLiteral("#define ") + QLatin1String(name).toString().toUpper().remove(u'_') +
                         QStringLiteral("_GROUP_REDEFINED");
    // The software script is optional, whereas with ASP on __HW_LSL is included without a test and
    // has to be defined by whoever runs the linker.
    lines << QStringLiteral("#ifdef __SW_LSL") << QStringLiteral("#include __SW_LSL")
          << QStringLiteral("#endif");
    if (AspEnabled) lines << QStringLiteral("#include __HW_LSL");
    // The block opened here is closed by the last line added, so all memories and sections belong
    // to the derivative.
    lines << QString() << QStringLiteral("derivative system") << QStringLiteral("{")
          << QStringLiteral("    core sw") << QStringLiteral("    {")
          << QStringLiteral("        architecture = __SW_ARCH;") << QStringLiteral("    }") << QString();
    if (AspEnabled)
        lines << QStringLiteral("    core hc") << QStringLiteral("    {")
              << QStringLiteral("        architecture = __HW_ARCH;") << QStringLiteral("    }") << QString()
              << QStringLiteral("    #include \"memory_asp.lsl\"") << QString();
    // Kept past the loop for the shared sections below; the loop always visits the application
    // memories, so it is set by then.
    InterfacePtr<TEmbeddedMemories> applications;
    for (const uint8_t kind :
         {eRecordKind_KorvoCore, eRecordKind_ReservedArea, eRecordKind_Section, eRecordKind_Peripheral}) {
        const InterfacePtr<TEmbeddedMemories> list =
            kind == eRecordKind_Section ? sections : LoadKind(Project, kind);
        // The list loaded for the group defines is reused and sorted in place, which fixes the
        // order of the section pieces.
        if (kind == eRecordKind_Section) list->SortForLayout();
        if (kind == eRecordKind_KorvoCore) applications = list;
        lines << ListLinkerScriptText(*list, context);
    }
    if (AspEnabled) {
        QStringList roms, others;
        // Memories that were also mapped for the hc core take the shared sections: constants go to
        // the roms, data and bss to the rest. Two roms a and b give "run_addr = mem:a | mem:b".
        // With no such memory the whole layout is left out.
        for (const TEmbeddedMemoryPtr& record : applications->Records()) {
            if (record->GetAddress() <= 0xFFFFFF) continue;
            (record->GetUsageType() == u"rom" ? roms : others) << QStringLiteral("mem:") + record->Name();
        }
        if (!roms.isEmpty() || !others.isEmpty()) {
            lines << QStringLiteral("    section_layout ") + context.SpacePath << QStringLiteral("    {");
            if (!roms.isEmpty())
                lines << QStringLiteral("        group(run_addr = ") + roms.join(QLatin1String(" | ")) +
                             QStringLiteral(") select \".rodata*.chc_shared\";");
            if (!others.isEmpty())
                lines << QStringLiteral("        group(run_addr = ") + others.join(QLatin1String(" | ")) +
                             QStringLiteral(") select \".(data|bss)*.chc_shared\";");
            lines << QStringLiteral("    }");
        }
    }
    lines << QStringLiteral("}");
    QString text;
    // The joined pieces already end in a line break and get another here, so a blank line follows
    // each kind.
    for (const QString& line : lines)
        text += line + crlf;
    return text;
}

QString GetMemoryLinkerScriptFileName(const InterfacePtr<IProject>& Project) {
    if (!Project) return {};
    // The base name is lower-cased just as in the script's own include line: project "Board"
    // yields "board_mem.lsl", which includes "board.lsl".
    return WithTrailingDelimiter(Project->DM_InitializeOutputPath(QString())) +
           ProjectBaseName(Project).toLower() + QStringLiteral("_mem.lsl");
}

QString GetHardwareMapFileName(const InterfacePtr<IProject>& Project, int Language) {
    if (!Project) return {};
    // Unlike the linker script, the map goes beside the project file, not into the output folder.
    // Any language but assembler gets the C header name.
    return QFileInfo(Project->DM_ProjectFullPath()).path() + u'/' +
           (Language == eMemoryMap_Assembler ? QStringLiteral("hardware.asm") : QStringLiteral("hardware.h"));
}

bool IsGeneratedPhysicalMemoryFile(const QString& FileName) {
    // Looks at the file name alone, so a folder with this text in its name does not count. Letter
    // case matters.
    return QFileInfo(FileName).fileName().contains(QLatin1String("GeneratedPhysicalMemory_"));
}

bool SaveGeneratedText(const QString& FileName, const QString& Text) {
    QFile existing(FileName);
    // A file that exists but cannot be read is treated as different, and writing it is tried.
    if (existing.exists() && existing.open(QIODevice::ReadOnly)) {
        const QString old = QString::fromUtf8(existing.readAll());
        if (old.compare(Text, Qt::CaseInsensitive) == 0) return false;
    }
    try {
        // The empty exception never reaches the caller: the handler below replaces it, like a
        // failed save, with one message that names the file.
        if (!QDir().mkpath(QFileInfo(FileName).absolutePath())) throw Exception(QString());
        SaveFileAtomically(FileName, Text.toUtf8());
    } catch (const Exception&) {
        throw Exception(QStringLiteral("Unable to save file ") + FileName);
    }
    return true;
}

bool WriteMemoryLinkerScript(const InterfacePtr<IProject>& Project, bool AspEnabled) {
    const QString fileName = GetMemoryLinkerScriptFileName(Project);
    // An empty name means there was no project; stopping here keeps MemoryLinkerScriptText from
    // using a null one.
    if (fileName.isEmpty())
        throw Exception(QStringLiteral("No project to write the memory linker script of"));
    return SaveGeneratedText(fileName, MemoryLinkerScriptText(Project, AspEnabled));
}

} // namespace atlasdesk
