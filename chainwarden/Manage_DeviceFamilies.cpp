#include "chainwarden/Manage_DeviceFamilies.h"

#include <algorithm>

#include "platform/StringList.h"
#include "platform/WholeFile.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/util/Rt_Param.h"

namespace chainwarden {

namespace {

bool KeyLess(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) < 0;
}

bool Contains(const QString& Line, const char* Word) {
    return Line.contains(QLatin1String(Word), Qt::CaseInsensitive);
}

} // namespace

template <class T>
const std::pair<QString, T>& TDeviceFamilyInfo::At(const TValues<T>& Values, int32_t Index) {
    if (Index < 0 || size_t(Index) >= Values.size())
        throw EListError(QStringLiteral("Key index out of bounds (%1)").arg(Index));
    return Values[size_t(Index)];
}

template <class T> const T* TDeviceFamilyInfo::Find(const TValues<T>& Values, const QString& Key) {
    const auto it = std::lower_bound(
        Values.begin(), Values.end(), Key,
        [](const std::pair<QString, T>& e, const QString& k) { return KeyLess(e.first, k); });
    if (it == Values.end() || it->first.compare(Key, Qt::CaseInsensitive) != 0) return nullptr;
    return &it->second;
}

QString TDeviceFamilyInfo::GetStringValueByKey(const QString& Key) {
    const QString* value = Find(FStrings, Key);
    return value ? *value : QString();
}

bool TDeviceFamilyInfo::GetBooleanValueByKey(const QString& Key) {
    const bool* value = Find(FBooleans, Key);
    return value && *value;
}

int32_t TDeviceFamilyInfo::GetIntegerValueByKey(const QString& Key) {
    const int32_t* value = Find(FIntegers, Key);
    return value ? *value : -1;
}

void TDeviceFamilyInfo::AddStringValue(const QString& Key, const QString& Value) {
    FStrings.emplace_back(Key, Value.left(255));
}

void TDeviceFamilyInfo::SortKeys() {
    const auto byKey = [](const auto& a, const auto& b) { return KeyLess(a.first, b.first); };
    std::stable_sort(FStrings.begin(), FStrings.end(), byKey);
    std::stable_sort(FBooleans.begin(), FBooleans.end(), byKey);
    std::stable_sort(FIntegers.begin(), FIntegers.end(), byKey);
}

TDeviceFamilyManager::TDeviceFamilyManager(const QString& FileName) {
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(FileName, bytes, error)) return;
    Load(QString::fromUtf8(bytes).split(QLatin1Char('\n')));
}

void TDeviceFamilyManager::Load(const QStringList& Lines) {
    InterfacePtr<TDeviceFamilyInfo> open;
    const auto close = [&] {
        open->SortKeys();
        FFamilies.emplace_back(open.Get());
        open = nullptr;
    };
    for (QString line : Lines) {
        line = line.trimmed();
        TParameterList parameters;
        if (open && Contains(line, "END_DEVICE_FAMILY")) {
            close();
        } else if (Contains(line, "DEVICE_FAMILY")) {
            parameters.SetState_FromString(line);
            QString name;
            if (parameters.GetState_ParameterAsString(QStringLiteral("DEVICE_FAMILY"), name))
                open = InterfacePtr<TDeviceFamilyInfo>(new TDeviceFamilyInfo(name));
        } else if (open) {
            parameters.SetState_FromString(line);
            QString kind, key, value;
            if (!parameters.GetState_ParameterAsString(QStringLiteral("ValueType"), kind) ||
                !parameters.GetState_ParameterAsString(QStringLiteral("Key"), key) ||
                !parameters.GetState_ParameterAsString(QStringLiteral("Value"), value))
                continue;
            if (kind.compare(QLatin1String("STR"), Qt::CaseInsensitive) == 0) {
                open->AddStringValue(key, value);
            } else if (kind.compare(QLatin1String("INT"), Qt::CaseInsensitive) == 0) {
                // A value that is no whole number is skipped rather than stored as a guess.
                bool ok = false;
                const int32_t number = value.toInt(&ok);
                if (ok) open->AddIntegerValue(key, number);
            } else if (kind.compare(QLatin1String("BOOL"), Qt::CaseInsensitive) == 0) {
                open->AddBooleanValue(key, value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
            }
        }
    }
    if (open) close();
}

InterfacePtr<IDeviceFamily> TDeviceFamilyManager::GetFamily(const QString& FamilyName) {
    // Of two families of one name, the first in the file.
    for (const InterfacePtr<IDeviceFamily>& family : FFamilies)
        if (family->GetFamilyName().compare(FamilyName, Qt::CaseInsensitive) == 0) return family;
    return nullptr;
}

InterfacePtr<IDeviceFamily> TDeviceFamilyManager::GetFamilyByIndex(int32_t Index) {
    if (Index < 0 || size_t(Index) >= FFamilies.size())
        throw EListError(QStringLiteral("Family index out of bounds (%1)").arg(Index));
    return FFamilies[size_t(Index)];
}

QString TDeviceFamilyManager::GetListOfFamilies() {
    TStringList names;
    for (const InterfacePtr<IDeviceFamily>& family : FFamilies)
        names.Add(family->GetFamilyName());
    names.SetSorted(true);
    return names.CommaText();
}

QString FamilyMappingsFileName() {
    return SpecialFolder_VarnoxSystem() + QStringLiteral("FamilyMappings.txt");
}

} // namespace chainwarden
