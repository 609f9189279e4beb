// The OrCAD CIS configuration (.DBC), read only: its data source, options, and for every
// database table the fields with the part property each feeds and whether it is a key.
// Tables and fields are reached by their place in lists sorted by name without regard to
// case, equal names kept side by side.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <QStringList>

#include "atlasdesk/importers/OrcadCISBase.h"

namespace atlasdesk {

class TOCIS_StringList : public TOCIS_BaseClass {
public:
    void ReadFromStream(TStream& Stream) override;
    const QStringList& Strings() const { return FStrings; }

private:
    QStringList FStrings;
};

class TOCIS_ICAFieldList : public TOCIS_StringList {};

class TOCIS_PartReferenceAsocs : public TOCIS_BaseClass {
public:
    void ReadFromStream(TStream& Stream) override;
    const TOCIS_StringList& First() const { return FFirst; }
    const TOCIS_StringList& Second() const { return FSecond; }

private:
    TOCIS_StringList FFirst, FSecond;
};

// Attribute words of a field that mean something to the import.
inline constexpr int cCISAttribute_Key = 14;
inline constexpr int cCISAttribute_Kind = 16;
inline constexpr uint16_t cCISKind_LibraryRef = 3;
inline constexpr uint16_t cCISKind_FootprintRef = 4;

class TOCIS_FieldDef : public TOCIS_BaseClass {
public:
    static constexpr int cAttributeCount = 19;

    void ReadFromStream(TStream& Stream) override;
    bool IsKey() const { return Attributes[cCISAttribute_Key] == 1; }

    QString PropertyName, ColumnName, FallbackPropertyName;
    std::array<uint16_t, cAttributeCount> Attributes{};
};

class TOCIS_TableDef : public TOCIS_BaseClass {
public:
    static constexpr uint16_t cNewLayout = 0x8001;

    void ReadFromStream(TStream& Stream) override;
    int FieldDefCount() const { return int(FFields.size()); }
    const TOCIS_FieldDef& GetFieldDef(int Index) const { return *FFields.at(size_t(Index)); }

    uint16_t Layout = 0;
    uint16_t FieldCount = 0;
    QString Caption, Descriptor, TableName;
    uint16_t Trailer = 0;

private:
    // Sorted by the upper-cased column name.
    std::vector<std::unique_ptr<TOCIS_FieldDef>> FFields;
};

class TOCIS_TableList : public TOCIS_BaseClass {
public:
    void ReadFromStream(TStream& Stream) override;
    int TableDefCount() const { return int(FTables.size()); }
    const TOCIS_TableDef& GetTableDef(int Index) const { return *FTables.at(size_t(Index)); }

    QString Caption;
    uint16_t TableCount = 0;

private:
    // Sorted by the table name as written.
    std::vector<std::unique_ptr<TOCIS_TableDef>> FTables;
};

class TOCIS_DBConfig : public TOCIS_BaseClass {
public:
    // Reads a whole .DBC file from the stream's position; every list describes the last
    // file read.
    void ReadFromStream(TStream& Stream) override;
    // The file loaded into memory and read from its start.
    void ReadFromBytes(const QByteArray& Bytes);

    const TOCIS_PartReferenceAsocs& PartReferenceAsocs() const { return FPartReferenceAsocs; }
    const TOCIS_ICAFieldList& ICAFields() const { return FICAFields; }
    const TOCIS_StringList& FurtherList() const { return FFurtherList; }
    const TOCIS_TableList& TableList() const { return FTableList; }

    uint16_t HeaderWord1 = 0;
    uint32_t HeaderValue = 0;
    uint16_t HeaderWord2 = 0;
    QString DataSourceName;
    uint8_t AllowDuplicatePartNumbers = 0;
    uint8_t OptionByte = 0;
    char MultiValueDelimiter = 0;
    uint16_t TransferBlankProperties = 0;
    uint16_t OptionWord = 0;
    QString Text1, Text2, Text3;
    uint16_t Word3 = 0;

private:
    TOCIS_PartReferenceAsocs FPartReferenceAsocs;
    TOCIS_ICAFieldList FICAFields;
    TOCIS_StringList FFurtherList;
    TOCIS_TableList FTableList;
};

} // namespace atlasdesk
