// Device families: named string, Boolean and integer values per family, read once from
// System/FamilyMappings.txt.
//
// File form, line by line ("contains" ignores case):
//   a line containing DEVICE_FAMILY with a parameter DEVICE_FAMILY=<name> opens a family
//     (a family still open is dropped);
//   ValueType=STR|INT|BOOL|Key=<key>|Value=<value> adds a value to the open family;
//   a line containing END_DEVICE_FAMILY closes the open family and keeps it;
//   the end of the file closes a family still open. Other lines are ignored.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/Interfaces.h"
#include "rtl/idl/DeviceFamilyInterfaces.h"

namespace chainwarden {

class TDeviceFamilyInfo : public TInterfacedObject<IDeviceFamilyWriterImpl> {
public:
    explicit TDeviceFamilyInfo(QString FamilyName)
        : FFamilyName(std::move(FamilyName)) {}

    QString GetFamilyName() override { return FFamilyName; }
    QString GetStringValueByKey(const QString& Key) override;
    bool GetBooleanValueByKey(const QString& Key) override;
    int32_t GetIntegerValueByKey(const QString& Key) override;
    int32_t GetIntegerKeyCount() override { return int32_t(FIntegers.size()); }
    int32_t GetBooleanKeyCount() override { return int32_t(FBooleans.size()); }
    int32_t GetStringKeyCount() override { return int32_t(FStrings.size()); }
    QString GetIntegerKey(int32_t Index) override { return At(FIntegers, Index).first; }
    QString GetBooleanKey(int32_t Index) override { return At(FBooleans, Index).first; }
    QString GetStringKey(int32_t Index) override { return At(FStrings, Index).first; }
    bool IsKeyValidForString(const QString& Key) override { return Find(FStrings, Key) != nullptr; }
    bool IsKeyValidForBoolean(const QString& Key) override { return Find(FBooleans, Key) != nullptr; }
    bool IsKeyValidForInteger(const QString& Key) override { return Find(FIntegers, Key) != nullptr; }

    // Appended without looking for an existing key; strings are cut to 255 characters.
    void AddStringValue(const QString& Key, const QString& Value) override;
    void AddBooleanValue(const QString& Key, bool Value) override { FBooleans.emplace_back(Key, Value); }
    void AddIntegerValue(const QString& Key, int32_t Value) override { FIntegers.emplace_back(Key, Value); }
    void SortKeys() override;

private:
    template <class T> using TValues = std::vector<std::pair<QString, T>>;
    template <class T> static const std::pair<QString, T>& At(const TValues<T>& Values, int32_t Index);
    template <class T> static const T* Find(const TValues<T>& Values, const QString& Key);

    QString FFamilyName;
    TValues<QString> FStrings;
    TValues<bool> FBooleans;
    TValues<int32_t> FIntegers;
};

class TDeviceFamilyManager : public TInterfacedObject<IDeviceFamilyManagerImpl> {
public:
    // Reads the file when it exists; a missing file gives no families.
    explicit TDeviceFamilyManager(const QString& FileName);
    // The families of these lines, as the file would give them.
    explicit TDeviceFamilyManager(const QStringList& Lines) { Load(Lines); }

    int32_t FamilyCount() override { return int32_t(FFamilies.size()); }
    InterfacePtr<IDeviceFamily> GetFamily(const QString& FamilyName) override;
    InterfacePtr<IDeviceFamily> GetFamilyByIndex(int32_t Index) override;
    QString GetListOfFamilies() override;

private:
    void Load(const QStringList& Lines);

    std::vector<InterfacePtr<IDeviceFamily>> FFamilies; // file order
};

// System/FamilyMappings.txt of the installation.
QString FamilyMappingsFileName();

} // namespace chainwarden
