// Which memory views a processor device has and how each is laid out.
//
// Standard views, one per memory space, take their layout from "<device>.ini" in the
// program's System folder (section "DefaultConf" for every space, "<device>_<space>" for
// one); that file is read into memory and never written. Custom views are named windows
// into a space, one section each in "KorvoCustomMemConf/<device>.ini" under the user's
// application data, written through on every change. Whether a view is shown is kept per
// user in the registry, under "<application key>\OCDS\<device>\", section
// "VisibleMemorySpace".
#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "platform/IniFiles.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

class QWidget;
class THexEditorDataSet;
class TKorvoMemDataSet;
class TMemorySpaceOptionsForm;

// The layout keys of a view's section.
namespace memory_view_keys {
inline const QString DataWidth = QStringLiteral("DataWidth");
inline const QString WordBits = QStringLiteral("WordBits");
inline const QString BlockSize = QStringLiteral("BlockSize");
inline const QString IsRealData = QStringLiteral("IsRealData");
inline const QString AbsoluteIndexing = QStringLiteral("AbsoluteIndexing");
inline const QString DataLength = QStringLiteral("DataLength");
inline const QString TopAddress = QStringLiteral("TopAddress");
inline const QString VisualTopAddress = QStringLiteral("VisualTopAddress");
inline const QString AddressInit = QStringLiteral("AddressInit");
inline const QString Endian = QStringLiteral("Endian");
inline const QString Visible = QStringLiteral("Visible");
inline const QString RefMemorySpaceName = QStringLiteral("RefMemorySpaceName");
} // namespace memory_view_keys

// The folder of the standard settings files (the program's System folder) and that of the
// custom ones (created when missing); both end with "/".
QString StandardMemoryViewSettingsFolder();
QString CustomMemoryViewSettingsFolder();
// The per-user registry key of a device's visible views.
QString MemoryViewVisibilityKey(const QString& DeviceName);

class TAbstractMemorySpaceOptions {
public:
    // Raises "Memory space invalid, returned Nil KorvoDevice" for a nil device.
    explicit TAbstractMemorySpaceOptions(const InterfacePtr<IKorvoDevice>& ADevice);
    virtual ~TAbstractMemorySpaceOptions() = default;
    TAbstractMemorySpaceOptions(const TAbstractMemorySpaceOptions&) = delete;
    TAbstractMemorySpaceOptions& operator=(const TAbstractMemorySpaceOptions&) = delete;

    // Address texts ("0x" and 8 hexadecimal digits); an unreadable text gives 0.
    virtual int64_t ReadAddress(const QString& Section, const QString& Key, int64_t Default);
    virtual void WriteAddress(const QString& Section, const QString& Key, int64_t Value);
    // The section's layout keys onto the data set; a missing key keeps its current value.
    virtual void ApplySection(THexEditorDataSet& DataSet, const QString& Section);
    // Shows the dialog for this view; true when confirmed (and saved).
    virtual bool Edit(QWidget* Owner, bool IsNew);
    virtual bool IsVisible();
    virtual void SetVisible(bool Value);
    virtual void LoadForm(TMemorySpaceOptionsForm& Form);
    virtual void ApplyToDataSet(TKorvoMemDataSet& DataSet);
    virtual void SaveForm(TMemorySpaceOptionsForm& Form) { (void)Form; }
    virtual void SaveDataSetSettings(THexEditorDataSet& DataSet);
    virtual QString GetViewName() = 0;
    virtual QString GetSectionName() = 0;
    virtual TCustomIniFile& GetSettingsFile() = 0;
    virtual QString GetName() = 0;
    virtual InterfacePtr<IMemorySpace> GetMemorySpace() = 0;
    virtual bool IsCustom() = 0;

    InterfacePtr<IKorvoDevice> Device() const { return FDevice; }

protected:
    InterfacePtr<IKorvoDevice> FDevice;
};

using TMemorySpaceOptionsList = std::vector<std::unique_ptr<TAbstractMemorySpaceOptions>>;

class TStandardMemorySpaceOptions : public TAbstractMemorySpaceOptions {
public:
    // Raises "Cannot create with Nil as parameter" for a nil space. SettingsFolder: where
    // "<device>.ini" lies (default: StandardMemoryViewSettingsFolder()).
    explicit TStandardMemorySpaceOptions(const InterfacePtr<IMemorySpace>& AMemorySpace,
                                         const QString& SettingsFolder = QString());
    static void EnumerateOptions(const InterfacePtr<IKorvoDevice>& Device, TMemorySpaceOptionsList& List,
                                 const QString& SettingsFolder = QString());

    void LoadForm(TMemorySpaceOptionsForm& Form) override;
    void ApplyToDataSet(TKorvoMemDataSet& DataSet) override;
    QString GetViewName() override { return GetSectionName(); }
    QString GetSectionName() override;
    TCustomIniFile& GetSettingsFile() override { return *FSettingsFile; }
    QString GetName() override { return FMemorySpace->GetName(); }
    InterfacePtr<IMemorySpace> GetMemorySpace() override { return FMemorySpace; }
    bool IsCustom() override { return false; }

private:
    InterfacePtr<IMemorySpace> FMemorySpace;
    std::unique_ptr<TMemIniFile> FSettingsFile; // never written back
};

class TCustomMemorySpaceOptions : public TAbstractMemorySpaceOptions {
public:
    // Raises "Cannot create with invalid parameters" without a device or a name.
    TCustomMemorySpaceOptions(const InterfacePtr<IKorvoDevice>& ADevice, const QString& AViewName);
    static void EnumerateOptions(const InterfacePtr<IKorvoDevice>& Device, TMemorySpaceOptionsList& List);

    void LoadForm(TMemorySpaceOptionsForm& Form) override;
    void ApplyToDataSet(TKorvoMemDataSet& DataSet) override;
    void SaveForm(TMemorySpaceOptionsForm& Form) override;
    QString GetViewName() override { return FViewName; }
    QString GetSectionName() override { return FViewName; }
    TCustomIniFile& GetSettingsFile() override { return *FSettingsFile; }
    QString GetName() override { return FViewName; }
    InterfacePtr<IMemorySpace> GetMemorySpace() override;
    bool IsCustom() override { return true; }

    // The standard settings folder used to find the standard view of the same space.
    QString StandardSettingsFolder;

private:
    QString FViewName;
    std::unique_ptr<TIniFile> FSettingsFile;
};

class TMemorySpaceOptionsManager {
public:
    // Raises "Cannot create TMemorySpaceOptionsManager without an IKorvoDevice".
    explicit TMemorySpaceOptionsManager(const InterfacePtr<IKorvoDevice>& ADevice,
                                        const QString& AStandardSettingsFolder = QString());

    // Built on the first call: the standard views, then the custom views.
    TMemorySpaceOptionsList& GetOptionsList();
    // A new custom view "New View" through the dialog; nil when cancelled or when the
    // device has no memory space. The manager keeps the view.
    TAbstractMemorySpaceOptions* NewView(QWidget* Owner);
    // Erases a custom view's section and drops it; standard views and nil are ignored.
    void DeleteView(TAbstractMemorySpaceOptions* Options);

private:
    InterfacePtr<IKorvoDevice> FDevice;
    QString FStandardSettingsFolder;
    TMemorySpaceOptionsList FList;
    bool FLoaded = false;
};
