// Preferences by group, section and key: read from the registry store under the
// application's preferences key, or from an older ini file while a group has no registry
// settings yet; always written to the registry.
#pragma once

#include <memory>

#include <QString>

#include "rtl/idl/HostServiceInterfaces.h"
#include "platform/IniFiles.h"

// "\<application settings key>\Preferences\", absolute below HKEY_CURRENT_USER.
QString OptionsPreferencesKey();
// True when the registry key exists and holds at least one value or subkey.
bool RegistryKeyHasSettings(const QString& AKey);

class TCustomIniFileReader : public TInterfacedObject<IOptionsReaderImpl> {
public:
    LongBool ReadBoolean(const QString& SectionName, const QString& ValueName,
                         LongBool DefaultValue) override;
    double ReadDouble(const QString& SectionName, const QString& ValueName, double DefaultValue) override;
    int32_t ReadInteger(const QString& SectionName, const QString& ValueName, int32_t DefaultValue) override;
    QString ReadString(const QString& SectionName, const QString& ValueName,
                       const QString& DefaultValue) override;
    QString ReadSection(const QString& SectionName) override;
    LongBool SectionExists(const QString& SectionName) override;
    LongBool ValueExists(const QString& SectionName, const QString& ValueName) override;

protected:
    // Descendants make the store in their constructor.
    TCustomIniFileReader() = default;
    std::unique_ptr<TCustomIniFile> FIniFile;
};

// Reads an ini file; never writes it.
class TIniFileReader : public TCustomIniFileReader {
public:
    explicit TIniFileReader(const QString& AFileName);
};

// Reads a registry key (absolute below HKEY_CURRENT_USER), creating it when missing.
class TRegistryReader : public TCustomIniFileReader {
public:
    explicit TRegistryReader(const QString& AKey);
    LongBool SectionExists(const QString& SectionName) override;
    double ReadDouble(const QString& SectionName, const QString& ValueName, double DefaultValue) override;

private:
    QString FKey;
};

class TRegistryWriter : public TInterfacedObject<IOptionsWriterImpl> {
public:
    explicit TRegistryWriter(const QString& AKey);
    ~TRegistryWriter() override;
    void EraseSection(const QString& SectionName) override;
    void WriteBoolean(const QString& SectionName, const QString& ValueName, LongBool Value) override;
    void WriteDouble(const QString& SectionName, const QString& ValueName, double Value) override;
    void WriteInteger(const QString& SectionName, const QString& ValueName, int32_t Value) override;
    void WriteString(const QString& SectionName, const QString& ValueName, const QString& Value) override;

private:
    std::unique_ptr<TCustomIniFile> FIniFile;
};

class TOptionsManager : public TInterfacedObject<IOptionsManagerImpl> {
public:
    InterfacePtr<IOptionsReader> GetOptionsReader(const QString& ServerName,
                                                  const QString& OldSettingsPath) override;
    InterfacePtr<IOptionsWriter> GetOptionsWriter(const QString& ServerName) override;
    LongBool OptionsExist(const QString& ServerName, const QString& OldSettingsPath) override;
};
