#include "rtl/deviceforms/Options_MemorySpace.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>

#include "platform/Registry.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/deviceforms/Form_MemorySpaceOptions.h"
#include "rtl/deviceforms/RT_KorvoMemDataSet.h"
#include "rtl/files/Rt_SpecialFolders.h"

namespace keys = memory_view_keys;

namespace {

const QString cDefaultSection = QStringLiteral("DefaultConf");
const QString cVisibleSection = QStringLiteral("VisibleMemorySpace");

QString WithSlash(const QString& Folder) {
    return Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
}

} // namespace

QString StandardMemoryViewSettingsFolder() {
    return WithSlash(SpecialFolder_VarnoxSystem());
}

QString CustomMemoryViewSettingsFolder() {
    const QString folder =
        QDir::cleanPath(SpecialFolder_VarnoxApplicationData() + QStringLiteral("/KorvoCustomMemConf"));
    QDir().mkpath(folder);
    return WithSlash(folder);
}

QString MemoryViewVisibilityKey(const QString& DeviceName) {
    return SpecialKey_SoftwareVarnoxAppJKW() + QStringLiteral("\\OCDS\\") + DeviceName + QStringLiteral("\\");
}

// ---------------------------------------------------------------------------------------
// Both kinds

TAbstractMemorySpaceOptions::TAbstractMemorySpaceOptions(const InterfacePtr<IKorvoDevice>& ADevice)
    : FDevice(ADevice) {
    if (!FDevice) throw Exception(QStringLiteral("Memory space invalid, returned Nil KorvoDevice"));
}

int64_t TAbstractMemorySpaceOptions::ReadAddress(const QString& Section, const QString& Key,
                                                 int64_t Default) {
    return AddressTextToValue(GetSettingsFile().ReadString(Section, Key, AddressToText(Default)));
}

void TAbstractMemorySpaceOptions::WriteAddress(const QString& Section, const QString& Key, int64_t Value) {
    GetSettingsFile().WriteString(Section, Key, AddressToText(Value));
}

void TAbstractMemorySpaceOptions::ApplySection(THexEditorDataSet& DataSet, const QString& Section) {
    TCustomIniFile& file = GetSettingsFile();
    DataSet.UseConfiguredLayout = true;
    DataSet.SetDataWidth(
        uint32_t(file.ReadInteger(Section, keys::DataWidth, int32_t(DataSet.GetDataWidth()))));
    DataSet.SetWordBits(uint32_t(file.ReadInteger(Section, keys::WordBits, int32_t(DataSet.GetWordBits()))));
    // Cells per element: the cell width that splits an element into that many cells.
    const int32_t cells = file.ReadInteger(Section, keys::BlockSize, int32_t(DataSet.GetCellsPerElement()));
    if (cells > 0 && uint32_t(cells) != DataSet.GetCellsPerElement())
        DataSet.SetWordBits((DataSet.GetDataWidth() + uint32_t(cells) - 1) / uint32_t(cells));
    // A section that names the cells per element makes them the cells of one memory element.
    if (file.ValueExists(Section, keys::BlockSize)) DataSet.SetBlockSize(DataSet.GetCellsPerElement());
    DataSet.IsRealData = file.ReadBool(Section, keys::IsRealData, DataSet.IsRealData);
    DataSet.AbsoluteIndexing = file.ReadBool(Section, keys::AbsoluteIndexing, DataSet.AbsoluteIndexing);
    DataSet.SetDataLength(ReadAddress(Section, keys::DataLength, DataSet.GetDataLength()));
    DataSet.SetTopAddress(uint32_t(ReadAddress(Section, keys::TopAddress, DataSet.GetTopAddress())));
    DataSet.VisualTopAddress =
        uint32_t(ReadAddress(Section, keys::VisualTopAddress, DataSet.VisualTopAddress));
    DataSet.AddressInit = uint32_t(ReadAddress(Section, keys::AddressInit, DataSet.AddressInit));
    DataSet.SetEndian(
        EndianFromName(file.ReadString(Section, keys::Endian, EndianName(DataSet.GetEndian()))));
}

void TAbstractMemorySpaceOptions::SaveDataSetSettings(THexEditorDataSet& DataSet) {
    TCustomIniFile& file = GetSettingsFile();
    const QString section = GetSectionName();
    file.WriteInteger(section, keys::DataWidth, int32_t(DataSet.GetDataWidth()));
    file.WriteInteger(section, keys::WordBits, int32_t(DataSet.GetWordBits()));
    file.WriteInteger(section, keys::BlockSize, int32_t(DataSet.GetCellsPerElement()));
    file.WriteBool(section, keys::IsRealData, DataSet.IsRealData);
    file.WriteBool(section, keys::AbsoluteIndexing, DataSet.AbsoluteIndexing);
    WriteAddress(section, keys::DataLength, DataSet.GetDataLength());
    WriteAddress(section, keys::TopAddress, DataSet.GetTopAddress());
    WriteAddress(section, keys::VisualTopAddress, DataSet.VisualTopAddress);
    WriteAddress(section, keys::AddressInit, DataSet.AddressInit);
    file.WriteString(section, keys::Endian, EndianName(DataSet.GetEndian()));
}

bool TAbstractMemorySpaceOptions::Edit(QWidget* Owner, bool IsNew) {
    TMemorySpaceOptionsForm form(Owner);
    LoadForm(form);
    form.IsNewView = IsNew;
    if (form.ShowModal() != mrOk) return false;
    SaveForm(form);
    return true;
}

bool TAbstractMemorySpaceOptions::IsVisible() {
    const QString name = GetViewName();
    if (name.isEmpty()) return true;
    const bool fromFile = GetSettingsFile().ReadBool(GetSectionName(), keys::Visible, true);
    TRegistryIniFile registry(MemoryViewVisibilityKey(FDevice->GetDeviceName()));
    return registry.ReadBool(cVisibleSection, name, fromFile);
}

void TAbstractMemorySpaceOptions::SetVisible(bool Value) {
    const QString name = GetViewName();
    if (name.isEmpty()) return;
    TRegistryIniFile registry(MemoryViewVisibilityKey(FDevice->GetDeviceName()));
    registry.WriteBool(cVisibleSection, name, Value);
    registry.UpdateFile();
}

void TAbstractMemorySpaceOptions::LoadForm(TMemorySpaceOptionsForm& Form) {
    Form.Combo_MemorySpaces->clear();
    const int32_t count = FDevice->MemorySpaceCount();
    for (int32_t i = 0; i < count; ++i)
        if (InterfacePtr<IMemorySpace> space = FDevice->GetMemorySpace(i))
            Form.Combo_MemorySpaces->addItem(space->GetName());
    if (InterfacePtr<IMemorySpace> own = GetMemorySpace())
        Form.Combo_MemorySpaces->setCurrentIndex(Form.Combo_MemorySpaces->findText(own->GetName()));
    Form.Text_MemorySpaceName->setText(GetName());
    Form.Text_JumpToAddress->setText(
        GetSettingsFile().ReadString(GetSectionName(), keys::AddressInit, Form.Text_JumpToAddress->text()));
    Form.PreviousName = GetName();
}

void TAbstractMemorySpaceOptions::ApplyToDataSet(TKorvoMemDataSet& DataSet) {
    (void)DataSet;
}

// ---------------------------------------------------------------------------------------
// Standard views

TStandardMemorySpaceOptions::TStandardMemorySpaceOptions(const InterfacePtr<IMemorySpace>& AMemorySpace,
                                                         const QString& SettingsFolder)
    : TAbstractMemorySpaceOptions(
          AMemorySpace ? AMemorySpace->GetKorvoDevice()
                       : throw Exception(QStringLiteral("Cannot create with Nil as parameter")))
    , FMemorySpace(AMemorySpace) {
    const QString folder =
        SettingsFolder.isEmpty() ? StandardMemoryViewSettingsFolder() : WithSlash(SettingsFolder);
    FSettingsFile = std::make_unique<TMemIniFile>(folder + FDevice->GetDeviceName() + QStringLiteral(".ini"));
}

void TStandardMemorySpaceOptions::EnumerateOptions(const InterfacePtr<IKorvoDevice>& Device,
                                                   TMemorySpaceOptionsList& List,
                                                   const QString& SettingsFolder) {
    const int32_t count = Device->MemorySpaceCount();
    for (int32_t i = 0; i < count; ++i)
        if (InterfacePtr<IMemorySpace> space = Device->GetMemorySpace(i))
            List.push_back(std::make_unique<TStandardMemorySpaceOptions>(space, SettingsFolder));
}

QString TStandardMemorySpaceOptions::GetSectionName() {
    return FDevice->GetDeviceName() + QLatin1Char('_') + FMemorySpace->GetName();
}

void TStandardMemorySpaceOptions::LoadForm(TMemorySpaceOptionsForm& Form) {
    TAbstractMemorySpaceOptions::LoadForm(Form);
    // The layout of a standard view is the device's; it is shown, not edited.
    for (QWidget* control : std::initializer_list<QWidget*>{
             Form.GroupBox_DefineView, Form.GroupBox_StartingAddress, Form.Text_MemorySpaceName,
             Form.Combo_MemorySpaces, Form.Button_OK, Form.Text_JumpToAddress})
        control->setEnabled(false);
}

void TStandardMemorySpaceOptions::ApplyToDataSet(TKorvoMemDataSet& DataSet) {
    ApplySection(DataSet, cDefaultSection);
    ApplySection(DataSet, GetSectionName());
}

// ---------------------------------------------------------------------------------------
// Custom views

TCustomMemorySpaceOptions::TCustomMemorySpaceOptions(const InterfacePtr<IKorvoDevice>& ADevice,
                                                     const QString& AViewName)
    : TAbstractMemorySpaceOptions(
          ADevice && !AViewName.isEmpty()
              ? ADevice
              : throw Exception(QStringLiteral("Cannot create with invalid parameters")))
    , FViewName(AViewName) {
    FSettingsFile = std::make_unique<TIniFile>(CustomMemoryViewSettingsFolder() + FDevice->GetDeviceName() +
                                               QStringLiteral(".ini"));
}

void TCustomMemorySpaceOptions::EnumerateOptions(const InterfacePtr<IKorvoDevice>& Device,
                                                 TMemorySpaceOptionsList& List) {
    TIniFile file(CustomMemoryViewSettingsFolder() + Device->GetDeviceName() + QStringLiteral(".ini"));
    TStringList sections;
    file.ReadSections(sections);
    for (int i = 0; i < sections.Count(); ++i)
        List.push_back(std::make_unique<TCustomMemorySpaceOptions>(Device, sections[i]));
}

InterfacePtr<IMemorySpace> TCustomMemorySpaceOptions::GetMemorySpace() {
    const QString name = FSettingsFile->ReadString(FViewName, keys::RefMemorySpaceName, QString());
    const int32_t count = FDevice->MemorySpaceCount();
    for (int32_t i = 0; i < count; ++i)
        if (InterfacePtr<IMemorySpace> space = FDevice->GetMemorySpace(i))
            if (space->GetName() == name) return space;
    return FDevice->GetMemorySpace(0);
}

void TCustomMemorySpaceOptions::LoadForm(TMemorySpaceOptionsForm& Form) {
    TAbstractMemorySpaceOptions::LoadForm(Form);
    TStringList sections;
    FSettingsFile->ReadSections(sections);
    Form.NamesInUse.clear();
    for (int i = 0; i < sections.Count(); ++i)
        Form.NamesInUse << sections[i];
    Form.PreviousName = FViewName;
}

void TCustomMemorySpaceOptions::ApplyToDataSet(TKorvoMemDataSet& DataSet) {
    InterfacePtr<IMemorySpace> space = GetMemorySpace();
    TMemorySpaceOptionsList standard;
    TStandardMemorySpaceOptions::EnumerateOptions(FDevice, standard, StandardSettingsFolder);
    for (auto& options : standard)
        if (space && options->GetMemorySpace().Get() == space.Get()) {
            options->ApplyToDataSet(DataSet);
            break;
        }
    ApplySection(DataSet, GetSectionName());
    DataSet.SetMemorySpace(space);
}

void TCustomMemorySpaceOptions::SaveForm(TMemorySpaceOptionsForm& Form) {
    const QString name = Form.Text_MemorySpaceName->text();
    // A new view's provisional name may be that of an existing view, whose section stays.
    if (!Form.IsNewView && !FViewName.isEmpty()) FSettingsFile->EraseSection(FViewName);
    FViewName = name;
    FSettingsFile->WriteString(FViewName, keys::RefMemorySpaceName, Form.Combo_MemorySpaces->currentText());
    FSettingsFile->WriteString(FViewName, keys::AddressInit, Form.Text_JumpToAddress->text());
}

// ---------------------------------------------------------------------------------------
// Manager

TMemorySpaceOptionsManager::TMemorySpaceOptionsManager(const InterfacePtr<IKorvoDevice>& ADevice,
                                                       const QString& AStandardSettingsFolder)
    : FDevice(ADevice)
    , FStandardSettingsFolder(AStandardSettingsFolder) {
    if (!FDevice)
        throw Exception(QStringLiteral("Cannot create TMemorySpaceOptionsManager without an IKorvoDevice"));
}

TMemorySpaceOptionsList& TMemorySpaceOptionsManager::GetOptionsList() {
    if (!FLoaded) {
        FLoaded = true;
        TStandardMemorySpaceOptions::EnumerateOptions(FDevice, FList, FStandardSettingsFolder);
        const size_t standard = FList.size();
        TCustomMemorySpaceOptions::EnumerateOptions(FDevice, FList);
        for (size_t i = standard; i < FList.size(); ++i)
            static_cast<TCustomMemorySpaceOptions&>(*FList[i]).StandardSettingsFolder =
                FStandardSettingsFolder;
    }
    return FList;
}

TAbstractMemorySpaceOptions* TMemorySpaceOptionsManager::NewView(QWidget* Owner) {
    if (FDevice->MemorySpaceCount() < 1) return nullptr;
    GetOptionsList();
    auto view = std::make_unique<TCustomMemorySpaceOptions>(FDevice, QStringLiteral("New View"));
    view->StandardSettingsFolder = FStandardSettingsFolder;
    if (!view->Edit(Owner, true)) return nullptr;
    FList.push_back(std::move(view));
    return FList.back().get();
}

void TMemorySpaceOptionsManager::DeleteView(TAbstractMemorySpaceOptions* Options) {
    if (!Options || !Options->IsCustom()) return;
    Options->GetSettingsFile().EraseSection(Options->GetSectionName());
    std::erase_if(FList, [Options](const auto& Item) { return Item.get() == Options; });
}
