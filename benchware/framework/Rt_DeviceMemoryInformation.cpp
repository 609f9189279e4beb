#include "benchware/framework/Rt_DeviceMemoryInformation.h"

#include "platform/Safecall.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/util/Rt_Param.h"

namespace benchware {

namespace {

// Plain field access: a getter copies the field to its out value, a setter stores it.
#define SECTION_GETTER(Class, Name, Type, Field)                                                             \
    HRESULT Class::Get##Name(Type* Value) noexcept {                                                         \
        return SafecallInvoke(                                                                               \
            E_FAIL, [&] { *Value = Field; }, Value);                                                         \
    }
#define SECTION_SETTER(Class, Name, Type, Field)                                                             \
    HRESULT Class::Set##Name(Type Value) noexcept {                                                          \
        return SafecallInvoke(E_FAIL, [&] { Field = Value; });                                               \
    }

template <class T> HRESULT GiveRef(const InterfacePtr<T>& Source, T** Out) noexcept {
    return SafecallInvoke(
        E_FAIL, [&] { *Out = InterfacePtr<T>(Source).Detach(); }, Out);
}

template <class T>
HRESULT GiveAt(const std::vector<InterfacePtr<T>>& List, uint64_t Index, T** Out) noexcept {
    return SafecallInvoke(
        E_FAIL,
        [&] {
            if (Index < List.size()) *Out = InterfacePtr<T>(List[Index]).Detach();
        },
        Out);
}

template <class Section> QString TextOf(Section* S, HRESULT (Section::*Getter)(QString*) noexcept) {
    QString v;
    (S->*Getter)(&v);
    return v;
}

struct TRange {
    uint32_t Start = 0;
    uint32_t Size = 0;
};

template <class Section> TRange RangeOf(Section* S) {
    TRange r;
    S->GetStartAddress(&r.Start);
    S->GetSize(&r.Size);
    return r;
}

bool IsTrueText(const QString& Text) {
    return Text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool SectionRangesOverlap(uint32_t StartA, uint32_t SizeA, uint32_t StartB, uint32_t SizeB) {
    if (SizeA == 0 || SizeB == 0) return false;
    return uint64_t(StartA) < uint64_t(StartB) + SizeB && uint64_t(StartB) < uint64_t(StartA) + SizeA;
}

bool SectionRangeHolds(uint32_t OuterStart, uint32_t OuterSize, uint32_t InnerStart, uint32_t InnerSize) {
    return OuterStart <= InnerStart && uint64_t(InnerStart) + InnerSize <= uint64_t(OuterStart) + OuterSize;
}

SECTION_GETTER(TDeviceMemoryArchitectureSection, DeviceMemoryIndex, int32_t, FDeviceMemoryIndex)
SECTION_GETTER(TDeviceMemoryArchitectureSection, BusName, QString, FBusName)
SECTION_GETTER(TDeviceMemoryArchitectureSection, Description, QString, FDescription)
SECTION_GETTER(TDeviceMemoryArchitectureSection, BusType, QString, FBusType)
SECTION_GETTER(TDeviceMemoryArchitectureSection, StartAddress, uint32_t, FStartAddress)
SECTION_GETTER(TDeviceMemoryArchitectureSection, Size, uint32_t, FSize)
SECTION_GETTER(TDeviceMemoryArchitectureSection, IsMappedIO, bool, FIsMappedIO)
SECTION_GETTER(TDeviceMemoryArchitectureSection, AddressWidth, int32_t, FAddressWidth)
SECTION_GETTER(TDeviceMemoryArchitectureSection, Designator, QString, FDesignator)
SECTION_SETTER(TDeviceMemoryArchitectureSection, DeviceMemoryIndex, int32_t, FDeviceMemoryIndex)
SECTION_SETTER(TDeviceMemoryArchitectureSection, BusName, const QString&, FBusName)
SECTION_SETTER(TDeviceMemoryArchitectureSection, Description, const QString&, FDescription)
SECTION_SETTER(TDeviceMemoryArchitectureSection, BusType, const QString&, FBusType)
SECTION_SETTER(TDeviceMemoryArchitectureSection, StartAddress, uint32_t, FStartAddress)
SECTION_SETTER(TDeviceMemoryArchitectureSection, Size, uint32_t, FSize)
SECTION_SETTER(TDeviceMemoryArchitectureSection, AddressWidth, int32_t, FAddressWidth)
SECTION_SETTER(TDeviceMemoryArchitectureSection, IsMappedIO, bool, FIsMappedIO)
SECTION_SETTER(TDeviceMemoryArchitectureSection, Designator, const QString&, FDesignator)

HRESULT TDeviceMemoryArchitectureSection::AddLogicalSection(IDeviceMemoryLogicalSection* Section) noexcept {
    return SafecallInvoke(E_FAIL, [&] { FChildMaps.emplace_back(Section); });
}

HRESULT TDeviceMemoryArchitectureSection::GetChildMapCount(int32_t* Value) noexcept {
    return SafecallInvoke(
        E_FAIL, [&] { *Value = int32_t(FChildMaps.size()); }, Value);
}

HRESULT TDeviceMemoryArchitectureSection::GetChildMap(int32_t Index,
                                                      IDeviceMemoryLogicalSection** Section) noexcept {
    if (Index < 0)
        return SafecallInvoke(
            E_FAIL, [] {}, Section);
    return GiveAt(FChildMaps, uint64_t(Index), Section);
}

SECTION_GETTER(TDeviceMemoryLogicalSection, DeviceMemoryIndex, int32_t, FDeviceMemoryIndex)
SECTION_GETTER(TDeviceMemoryLogicalSection, BusName, QString, FBusName)
SECTION_GETTER(TDeviceMemoryLogicalSection, BusType, QString, FBusType)
SECTION_GETTER(TDeviceMemoryLogicalSection, UsageType, QString, FUsageType)
SECTION_GETTER(TDeviceMemoryLogicalSection, PhysicalType, QString, FPhysicalType)
SECTION_GETTER(TDeviceMemoryLogicalSection, StartAddress, uint32_t, FStartAddress)
SECTION_GETTER(TDeviceMemoryLogicalSection, Size, uint32_t, FSize)
SECTION_GETTER(TDeviceMemoryLogicalSection, MAU, int32_t, FMAU)
SECTION_GETTER(TDeviceMemoryLogicalSection, IsDefault, bool, FIsDefault)
SECTION_GETTER(TDeviceMemoryLogicalSection, Designator, QString, FDesignator)
SECTION_SETTER(TDeviceMemoryLogicalSection, DeviceMemoryIndex, int32_t, FDeviceMemoryIndex)
SECTION_SETTER(TDeviceMemoryLogicalSection, IsDefault, bool, FIsDefault)
SECTION_SETTER(TDeviceMemoryLogicalSection, MAU, int32_t, FMAU)
SECTION_SETTER(TDeviceMemoryLogicalSection, BusName, const QString&, FBusName)
SECTION_SETTER(TDeviceMemoryLogicalSection, BusType, const QString&, FBusType)
SECTION_SETTER(TDeviceMemoryLogicalSection, Size, uint32_t, FSize)
SECTION_SETTER(TDeviceMemoryLogicalSection, StartAddress, uint32_t, FStartAddress)
SECTION_SETTER(TDeviceMemoryLogicalSection, UsageType, const QString&, FUsageType)
SECTION_SETTER(TDeviceMemoryLogicalSection, PhysicalType, const QString&, FPhysicalType)
SECTION_SETTER(TDeviceMemoryLogicalSection, Designator, const QString&, FDesignator)

HRESULT TDeviceMemoryLogicalSection::GetParentMap(IDeviceMemoryArchitectureSection** Value) noexcept {
    return GiveRef(FParentMap, Value);
}

HRESULT TDeviceMemoryLogicalSection::SetParentMap(IDeviceMemoryArchitectureSection* Value) noexcept {
    return SafecallInvoke(E_FAIL, [&] { FParentMap = Value; });
}

#undef SECTION_GETTER
#undef SECTION_SETTER

TDeviceMemoryInformation::~TDeviceMemoryInformation() {
    for (auto& section : FArchitectureSections)
        if (auto* own = dynamic_cast<TDeviceMemoryArchitectureSection*>(section.Get())) own->ClearChildMaps();
    for (auto& section : FLogicalSections)
        section->SetParentMap(nullptr);
}

HRESULT
TDeviceMemoryInformation::GetDefaultROMLogicalSection(IDeviceMemoryLogicalSection** Section) noexcept {
    return GiveRef(FDefaultROM, Section);
}
HRESULT
TDeviceMemoryInformation::GetDefaultRAMLogicalSection(IDeviceMemoryLogicalSection** Section) noexcept {
    return GiveRef(FDefaultRAM, Section);
}
HRESULT
TDeviceMemoryInformation::GetDefaultFlashLogicalSection(IDeviceMemoryLogicalSection** Section) noexcept {
    return GiveRef(FDefaultFlash, Section);
}

HRESULT TDeviceMemoryInformation::GetArchitectureSectionCount(uint32_t* Count) noexcept {
    return SafecallInvoke(
        E_FAIL, [&] { *Count = uint32_t(FArchitectureSections.size()); }, Count);
}
HRESULT TDeviceMemoryInformation::GetLogicalSectionCount(uint32_t* Count) noexcept {
    return SafecallInvoke(
        E_FAIL, [&] { *Count = uint32_t(FLogicalSections.size()); }, Count);
}
HRESULT TDeviceMemoryInformation::GetLogicalSection(uint32_t Index,
                                                    IDeviceMemoryLogicalSection** Section) noexcept {
    return GiveAt(FLogicalSections, Index, Section);
}
HRESULT
TDeviceMemoryInformation::GetArchitectureSection(uint32_t Index,
                                                 IDeviceMemoryArchitectureSection** Section) noexcept {
    return GiveAt(FArchitectureSections, Index, Section);
}

HRESULT TDeviceMemoryInformation::AddArchitectureSection(IDeviceMemoryArchitectureSection* Section,
                                                         int32_t* Refused) noexcept {
    return SafecallInvoke(
        E_FAIL,
        [&] {
            if (!Section) throw EConvertError(QStringLiteral("No architecture section to add"));
            const QString busType = TextOf(Section, &IDeviceMemoryArchitectureSection::GetBusType);
            const TRange range = RangeOf(Section);
            for (auto& existing : FArchitectureSections) {
                const TRange other = RangeOf(existing.Get());
                if (TextOf(existing.Get(), &IDeviceMemoryArchitectureSection::GetBusType) == busType &&
                    SectionRangesOverlap(other.Start, other.Size, range.Start, range.Size)) {
                    *Refused = -1;
                    return;
                }
            }
            FArchitectureSections.emplace_back(Section);
            *Refused = 0;
        },
        Refused);
}

HRESULT TDeviceMemoryInformation::AddLogicalSection(IDeviceMemoryLogicalSection* Section,
                                                    int32_t* Refused) noexcept {
    return SafecallInvoke(
        E_FAIL,
        [&] {
            if (!Section) throw EConvertError(QStringLiteral("No logical section to add"));
            InterfacePtr<IDeviceMemoryLogicalSection> keep(Section);
            const QString busType = TextOf(Section, &IDeviceMemoryLogicalSection::GetBusType);
            const TRange range = RangeOf(Section);
            *Refused = -1;
            for (auto& parent : FArchitectureSections) {
                const TRange outer = RangeOf(parent.Get());
                if (TextOf(parent.Get(), &IDeviceMemoryArchitectureSection::GetBusType) != busType ||
                    !SectionRangeHolds(outer.Start, outer.Size, range.Start, range.Size))
                    continue;
                int32_t index = 0;
                parent->GetDeviceMemoryIndex(&index);
                Section->SetParentMap(parent.Get());
                Section->SetBusName(TextOf(parent.Get(), &IDeviceMemoryArchitectureSection::GetBusName));
                Section->SetDeviceMemoryIndex(index);
                parent->AddLogicalSection(Section);
                FLogicalSections.push_back(keep);
                int32_t unused = 0;
                AddDefaultSection(Section, &unused);
                *Refused = 0;
                return;
            }
        },
        Refused);
}

HRESULT TDeviceMemoryInformation::AddDefaultSection(IDeviceMemoryLogicalSection* Section,
                                                    int32_t* Result) noexcept {
    return SafecallInvoke(
        E_FAIL,
        [&] {
            *Result = 0;
            bool isDefault = false;
            if (!Section || Failed(Section->GetIsDefault(&isDefault)) || !isDefault) return;
            const QString type = TextOf(Section, &IDeviceMemoryLogicalSection::GetPhysicalType);
            if (type.compare(QLatin1String("rom"), Qt::CaseInsensitive) == 0)
                FDefaultROM = Section;
            else if (type.compare(QLatin1String("ram"), Qt::CaseInsensitive) == 0)
                FDefaultRAM = Section;
            else if (type.compare(QLatin1String("flash"), Qt::CaseInsensitive) == 0)
                FDefaultFlash = Section;
        },
        Result);
}

bool TDeviceMemoryInformation::AddConstraintRecord(const QString& Line,
                                                   const TBusMemoryIndex& MemoryIndexOfBus) {
    auto text = [&](const char* key) {
        QString v;
        GetState_ParameterFromString(Line, QLatin1String(key), v);
        return v;
    };
    // Sizes and addresses are 32-bit fields: larger values keep their low 32 bits.
    auto number = [&](const char* key) { return uint32_t(StrToAddress(text(key))); };
    const QString record = text("Record");
    int32_t refused = 0;
    if (record.compare(QLatin1String("BUS_LAYOUT_INFO"), Qt::CaseInsensitive) == 0) {
        InterfacePtr<TDeviceMemoryArchitectureSection> s(new TDeviceMemoryArchitectureSection);
        s->SetDesignator(text("ComponentDesignator"));
        s->SetBusName(text("Memory_BusName"));
        s->SetDescription(text("Memory_Description"));
        s->SetBusType(text("Memory_BusType"));
        s->SetStartAddress(number("ProgramDownloadAddress"));
        s->SetSize(number("Memory_Depth"));
        int32_t width = 0;
        Str2Int(text("Memory_Width"), width);
        s->SetAddressWidth(width);
        s->SetIsMappedIO(IsTrueText(text("Memory_MappedIO")));
        if (MemoryIndexOfBus) s->SetDeviceMemoryIndex(MemoryIndexOfBus(text("Memory_BusName")));
        AddArchitectureSection(s.Get(), &refused);
    } else if (record.compare(QLatin1String("KORVO_CORE"), Qt::CaseInsensitive) == 0) {
        InterfacePtr<TDeviceMemoryLogicalSection> s(new TDeviceMemoryLogicalSection);
        s->SetBusName(text("Memory_BusName"));
        s->SetDesignator(text("ComponentDesignator"));
        s->SetIsDefault(IsTrueText(text("Default")));
        const int32_t mau = int32_t(number("Memory_Mau"));
        s->SetMAU(mau == 0 ? 8 : mau);
        s->SetSize(number("Memory_Depth"));
        s->SetStartAddress(number("ProgramDownloadAddress"));
        s->SetUsageType(text("Memory_UsageType"));
        s->SetPhysicalType(text("Memory_PhysicalType"));
        s->SetBusType(text("Memory_BusType"));
        AddLogicalSection(s.Get(), &refused);
    }
    return refused == 0;
}

const std::vector<const TUnitConvertor*>& UnitConvertors() {
    static const TUC_Byte2Byte cByte;
    static const TUC_KByte2Byte cKByte;
    static const TUC_MByte2Byte cMByte;
    static const TUC_Bit2Byte cBit;
    static const TUC_KBit2Byte cKBit;
    static const TUC_MBit2Byte cMBit;
    static const std::vector<const TUnitConvertor*> cAll = {&cByte, &cKByte, &cMByte, &cBit, &cKBit, &cMBit};
    return cAll;
}

} // namespace benchware
