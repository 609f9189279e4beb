/*
 * Decodes the binary configuration by taking values from the stream strictly in file order; each
 * list or record reads its own part and leaves the stream where the next one starts.
 * TOCIS_DBConfig drives the nested readers down to the single field. Words with no member to hold
 * them are still read, because one skipped read would shift everything after it.
 */
#include "atlasdesk/importers/OrcadCisDBC.h"

#include <algorithm>

#include "platform/Streams.h"

namespace atlasdesk {

namespace {

// Without regard to case, equal keys kept in file order.
template <class T, class Key> void SortByName(std::vector<std::unique_ptr<T>>& Items, Key KeyOf) {
    std::stable_sort(Items.begin(), Items.end(),
                     [&](const std::unique_ptr<T>& A, const std::unique_ptr<T>& B) {
                         return KeyOf(*A).compare(KeyOf(*B), Qt::CaseInsensitive) < 0;
                     });
}

} // namespace

void TOCIS_StringList::ReadFromStream(TStream& Stream) {
    FStrings.clear();
    const uint16_t count = ReadWord(Stream);
    for (uint16_t i = 0; i < count; ++i)
        FStrings << ReadShortString(Stream);
}

void TOCIS_PartReferenceAsocs::ReadFromStream(TStream& Stream) {
    FFirst.ReadFromStream(Stream);
    FSecond.ReadFromStream(Stream);
}

void TOCIS_FieldDef::ReadFromStream(TStream& Stream) {
    PropertyName = ReadShortString(Stream);
    ColumnName = ReadShortString(Stream);
    FallbackPropertyName = ReadShortString(Stream);
    for (uint16_t& word : Attributes)
        word = ReadWord(Stream);
}

void TOCIS_TableDef::ReadFromStream(TStream& Stream) {
    FFields.clear();
    Caption.clear();
    const uint16_t first = ReadWord(Stream);
    // The first word is either the marker 0x8001 or the field count itself. The words 0x8001, 12
    // and one more mean 12 fields and no caption; a first word of 12 is followed by two words and
    // a caption.
    if (first == cNewLayout) {
        FieldCount = ReadWord(Stream);
        ReadWord(Stream);
    } else {
        FieldCount = first;
        ReadWord(Stream);
        ReadWord(Stream);
        Caption = ReadLongString(Stream);
    }
    Layout = cNewLayout;
    for (uint16_t i = 0; i < FieldCount; ++i) {
        auto field = std::make_unique<TOCIS_FieldDef>();
        field->ReadFromStream(Stream);
        FFields.push_back(std::move(field));
        // One word follows each field, the last one included, and has to be consumed before the
        // next field or the descriptor.
        ReadWord(Stream);
    }
    SortByName(FFields, [](const TOCIS_FieldDef& F) { return F.ColumnName.toUpper(); });
    Descriptor = ReadShortString(Stream);
    // The filler after the descriptor is one byte when the descriptor is empty and two otherwise;
    // the wrong width would misplace the table name.
    if (Descriptor.isEmpty())
        ReadByte(Stream);
    else
        ReadWord(Stream);
    TableName = ReadShortString(Stream);
    Trailer = ReadWord(Stream);
}

void TOCIS_TableList::ReadFromStream(TStream& Stream) {
    FTables.clear();
    for (int i = 0; i < 3; ++i)
        ReadWord(Stream);
    TableCount = ReadWord(Stream);
    ReadWord(Stream);
    ReadWord(Stream);
    Caption = ReadLongString(Stream);
    for (uint16_t i = 0; i < TableCount; ++i) {
        auto table = std::make_unique<TOCIS_TableDef>();
        table->ReadFromStream(Stream);
        FTables.push_back(std::move(table));
    }
    SortByName(FTables, [](const TOCIS_TableDef& T) -> const QString& { return T.TableName; });
}

void TOCIS_DBConfig::ReadFromStream(TStream& Stream) {
    HeaderWord1 = ReadWord(Stream);
    HeaderValue = ReadLongWord(Stream);
    HeaderWord2 = ReadWord(Stream);
    FPartReferenceAsocs.ReadFromStream(Stream);
    DataSourceName = ReadShortString(Stream);
    // Only the low byte counts: a stored 0x0101 gives 1.
    AllowDuplicatePartNumbers = uint8_t(ReadWord(Stream) & 0xFF);
    OptionByte = ReadByte(Stream);
    ReadByte(Stream);
    MultiValueDelimiter = char(ReadByte(Stream));
    TransferBlankProperties = ReadWord(Stream);
    OptionWord = ReadWord(Stream);
    Text1 = ReadShortString(Stream);
    Text2 = ReadShortString(Stream);
    FICAFields.ReadFromStream(Stream);
    FFurtherList.ReadFromStream(Stream);
    ReadWord(Stream);
    Text3 = ReadShortString(Stream);
    Word3 = ReadWord(Stream);
    FTableList.ReadFromStream(Stream);
}

void TOCIS_DBConfig::ReadFromBytes(const QByteArray& Bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(Bytes.constData(), Bytes.size());
    // Writing leaves the position behind the last byte, so it goes back to the start before
    // reading.
    stream.SetPosition(0);
    ReadFromStream(stream);
}

} // namespace atlasdesk
