#include "benchware/framework/Rt_DeviceMemoryInformation.h"

#include "platform/Exception.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/util/Rt_Param.h"

namespace benchware {

namespace {

template <class T> InterfacePtr<T> At(const std::vector<InterfacePtr<T>>& List, uint32_t Index) {
    return Index < List.size() ? List[Index] : nullptr;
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

int32_t TDeviceMemoryArchitectureSection::AddLogicalSection(
    const InterfacePtr<IDeviceMemoryLogicalSection>& Section) {
    FChildMaps.push_back(Section);
    return 0;
}

InterfacePtr<IDeviceMemoryLogicalSection> TDeviceMemoryArchitectureSection::GetChildMap(uint32_t Index) {
    return At(FChildMaps, Index);
}

TDeviceMemoryInformation::~TDeviceMemoryInformation() {
    for (auto& section : FArchitectureSections)
        if (auto* own = dynamic_cast<TDeviceMemoryArchitectureSection*>(section.Get())) own->ClearChildMaps();
    for (auto& section : FLogicalSections)
        section->SetParentMap(nullptr);
}

InterfacePtr<IDeviceMemoryLogicalSection> TDeviceMemoryInformation::GetLogicalSection(uint32_t Index) {
    return At(FLogicalSections, Index);
}

InterfacePtr<IDeviceMemoryArchitectureSection>
TDeviceMemoryInformation::GetArchitectureSection(uint32_t Index) {
    return At(FArchitectureSections, Index);
}

int32_t TDeviceMemoryInformation::AddArchitectureSection(
    const InterfacePtr<IDeviceMemoryArchitectureSection>& Section) {
    if (!Section) throw EConvertError(QStringLiteral("No architecture section to add"));
    const QString busType = Section->GetBusType();
    const uint32_t start = Section->GetStartAddress(), size = Section->GetSize();
    for (auto& existing : FArchitectureSections)
        if (existing->GetBusType() == busType &&
            SectionRangesOverlap(existing->GetStartAddress(), existing->GetSize(), start, size))
            return -1;
    FArchitectureSections.push_back(Section);
    return 0;
}

int32_t
TDeviceMemoryInformation::AddLogicalSection(const InterfacePtr<IDeviceMemoryLogicalSection>& Section) {
    if (!Section) throw EConvertError(QStringLiteral("No logical section to add"));
    const QString busType = Section->GetBusType();
    const uint32_t start = Section->GetStartAddress(), size = Section->GetSize();
    for (auto& parent : FArchitectureSections) {
        if (parent->GetBusType() != busType ||
            !SectionRangeHolds(parent->GetStartAddress(), parent->GetSize(), start, size))
            continue;
        Section->SetParentMap(parent);
        Section->SetBusName(parent->GetBusName());
        Section->SetDeviceMemoryIndex(parent->GetDeviceMemoryIndex());
        parent->AddLogicalSection(Section);
        FLogicalSections.push_back(Section);
        AddDefaultSection(Section);
        return 0;
    }
    return -1;
}

int32_t
TDeviceMemoryInformation::AddDefaultSection(const InterfacePtr<IDeviceMemoryLogicalSection>& Section) {
    if (!Section || !Section->GetIsDefault()) return 0;
    const QString type = Section->GetPhysicalType();
    if (type.compare(QLatin1String("rom"), Qt::CaseInsensitive) == 0)
        FDefaultROM = Section;
    else if (type.compare(QLatin1String("ram"), Qt::CaseInsensitive) == 0)
        FDefaultRAM = Section;
    else if (type.compare(QLatin1String("flash"), Qt::CaseInsensitive) == 0)
        FDefaultFlash = Section;
    return 0;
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
        s->SetAddressWidth(uint32_t(width));
        s->SetIsMappedIO(IsTrueText(text("Memory_MappedIO")));
        if (MemoryIndexOfBus) s->SetDeviceMemoryIndex(uint32_t(MemoryIndexOfBus(text("Memory_BusName"))));
        refused = AddArchitectureSection(InterfacePtr<IDeviceMemoryArchitectureSection>(s.Get()));
    } else if (record.compare(QLatin1String("KORVO_CORE"), Qt::CaseInsensitive) == 0) {
        InterfacePtr<TDeviceMemoryLogicalSection> s(new TDeviceMemoryLogicalSection);
        s->SetBusName(text("Memory_BusName"));
        s->SetDesignator(text("ComponentDesignator"));
        s->SetIsDefault(IsTrueText(text("Default")));
        const uint32_t mau = number("Memory_Mau");
        s->SetMAU(mau == 0 ? 8 : mau);
        s->SetSize(number("Memory_Depth"));
        s->SetStartAddress(number("ProgramDownloadAddress"));
        s->SetUsageType(text("Memory_UsageType"));
        s->SetPhysicalType(text("Memory_PhysicalType"));
        s->SetBusType(text("Memory_BusType"));
        refused = AddLogicalSection(InterfacePtr<IDeviceMemoryLogicalSection>(s.Get()));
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
