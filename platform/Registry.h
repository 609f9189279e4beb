// The registry: hives of keys (paths written with "\") holding named, typed values.
// Each hive is one INI-style store file under the settings root ("Registry/<HIVE>.ini"),
// one section per key path and one "name=type:data" line per value, written atomically.
// Key and value names are compared without regard to case and keep the case they were
// created with (a subkey takes its parent's spelling). A store that cannot be read gives
// an empty hive; it is never overwritten while it cannot be read, and a damaged store
// (lines that are not values, bytes that are not UTF-8) is copied to "<file>.bak" before
// the first write replaces it.
//
// Writers of a store, in this process and others, take the store's lock in turn, reread
// what the others saved and write the whole store over it. A write is saved at once,
// unless a batch of its hive is open (TRegistryBatch, TRegistryIniFile).
#pragma once

#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QString>

#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"

class TStringList;

using HKEY = uintptr_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;

enum TRegDataType : int { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

RACKMERE_DECLARE_EXCEPTION(ERegistryException, Exception)

// The store file of a hive ("" for a root key that is not one of the four hives).
QString RegistryStoreFileName(HKEY rootKey);

class TRegistry {
public:
    TRegistry();
    explicit TRegistry(HKEY rootKey);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Closes the open key.
    void SetRootKey(HKEY value);
    HKEY RootKey() const { return FRootKey; }

    // A key beginning with "\" is absolute, any other is relative to the open key.
    // Opening makes the key the current one; false (and the current key unchanged) when
    // the key does not exist and may not be created.
    bool OpenKey(const QString& key, bool canCreate);
    // Values of a key opened read-only cannot be written or deleted (ERegistryException).
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    // The open key's path without a leading "\"; "" when no key is open.
    const QString& CurrentPath() const { return FCurrentPath; }
    bool HasCurrentKey() const { return FOpen; }

    // These leave the current key as it is. CreateKey answers false for a path with a
    // control character or when the store cannot be written.
    bool CreateKey(const QString& key);
    bool KeyExists(const QString& key) const;
    // Deletes the key with all its subkeys; false when it does not exist.
    bool DeleteKey(const QString& key);

    // Values of the open key (of the root key when none is open).
    bool ValueExists(const QString& name) const;
    bool DeleteValue(const QString& name);
    TRegDataType GetDataType(const QString& name) const;
    // Bytes of the value's data (strings count their terminating zero); -1 when missing.
    int GetDataSize(const QString& name) const;
    void GetValueNames(TStringList& strings) const;
    // Subkey names sorted without regard to case.
    void GetKeyNames(TStringList& strings) const;
    bool HasSubKeys() const;

    // "" for a missing value; ERegistryException for a value that is no string.
    QString ReadString(const QString& name) const;
    // ERegistryException for a missing value or one that is no integer.
    int32_t ReadInteger(const QString& name) const;
    bool ReadBool(const QString& name) const;
    // 8 bytes of binary data; ERegistryException for anything else.
    double ReadFloat(const QString& name) const;
    TDateTime ReadDateTime(const QString& name) const;
    // Empty for a missing value; ERegistryException for a string or an integer.
    QByteArray ReadBinaryData(const QString& name) const;

    // Writes create the value or replace it, whatever its type was. ERegistryException
    // when no key is open, the key was opened read-only or has gone, or the store cannot
    // be written.
    void WriteString(const QString& name, const QString& value);
    void WriteExpandString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int32_t value);
    void WriteBool(const QString& name, bool value);
    void WriteFloat(const QString& name, double value);
    void WriteDateTime(const QString& name, TDateTime value);
    void WriteBinaryData(const QString& name, const QByteArray& value);

    // A stored value; its layout is the store's own business.
    struct TValueData;

private:
    QString ResolvePath(const QString& key) const;
    bool Open(const QString& key, bool canCreate, bool readOnly);
    bool ReadValue(const QString& name, TValueData& value) const;
    void WriteValue(const QString& name, const TValueData& value);

    HKEY FRootKey = HKEY_CURRENT_USER;
    bool FOpen = false;
    bool FReadOnly = false;
    QString FCurrentPath;
};

// Keeps the writes to a hive made while it is open, by any TRegistry of this process, and
// saves them in one rewrite of the store on Flush or when the outermost batch closes. Until
// then they are seen by every reader in this process but not by other processes, and a
// crash loses them, never the store. While it is open this process reads the hive as it
// was plus the batch; the save applies the batch on top of what other processes saved
// since, so their values are kept, and shows them here from then on.
class TRegistryBatch {
public:
    explicit TRegistryBatch(HKEY rootKey = HKEY_CURRENT_USER);
    // Closes the batch. A failed save is logged, not raised; its writes stay pending and go
    // with the next save of the hive.
    ~TRegistryBatch();
    TRegistryBatch(const TRegistryBatch&) = delete;
    TRegistryBatch& operator=(const TRegistryBatch&) = delete;

    // Saves the hive's pending writes now. ERegistryException when the store cannot be
    // written; the writes stay pending.
    void Flush();
    // Ends the batch, saving when it is the outermost one; raises as Flush does.
    void Close();

private:
    QString FFileName;
    bool FOpen = false;
};

// An ini file kept in the registry: the file name is a key under HKEY_CURRENT_USER,
// sections are its subkeys and idents their values. Its writes form one batch (from the
// first write on), saved by UpdateFile and when the ini file is destroyed.
class TRegistryIniFile : public TCustomIniFile {
public:
    explicit TRegistryIniFile(const QString& fileName);
    ~TRegistryIniFile() override;

    // An integer value reads as its decimal text, binary data as the default.
    QString ReadString(const QString& section, const QString& ident,
                       const QString& defaultValue) const override;
    void WriteString(const QString& section, const QString& ident, const QString& value) override;
    // A string value is converted; a value of another type answers the default.
    int32_t ReadInteger(const QString& section, const QString& ident, int32_t defaultValue) const override;
    void WriteInteger(const QString& section, const QString& ident, int32_t value) override;
    // Floats and dates are stored as 8 bytes of binary data; text is converted on reading.
    double ReadFloat(const QString& section, const QString& ident, double defaultValue) const override;
    void WriteFloat(const QString& section, const QString& ident, double value) override;
    TDateTime ReadDateTime(const QString& section, const QString& ident,
                           TDateTime defaultValue) const override;
    void WriteDate(const QString& section, const QString& ident, TDateTime value) override;
    void WriteTime(const QString& section, const QString& ident, TDateTime value) override;
    void WriteDateTime(const QString& section, const QString& ident, TDateTime value) override;

    void ReadSection(const QString& section, TStringList& strings) const override;
    void ReadSections(TStringList& strings) const override;
    void ReadSectionValues(const QString& section, TStringList& strings) const override;
    void EraseSection(const QString& section) override;
    void DeleteKey(const QString& section, const QString& ident) override;
    bool SectionExists(const QString& section) const override;
    bool ValueExists(const QString& section, const QString& ident) const override;
    // Saves the writes made so far; ERegistryException when the store cannot be written.
    void UpdateFile() override;

    TRegistry& Registry() const { return *FRegistry; }

private:
    // Opens the section's key (creating it when asked); false when it does not exist.
    bool OpenSection(const QString& section, bool canCreate) const;
    // The registry with the section's key open, created when missing; raises when it
    // cannot be.
    TRegistry& WritableSection(const QString& section);
    void BeginWrites();
    double ReadBinaryDouble(const QString& section, const QString& ident, double defaultValue) const;

    std::unique_ptr<TRegistry> FRegistry;
    std::unique_ptr<TRegistryBatch> FBatch;
};
