// Writes CIS configuration files (.DBC) for the tests in the layout the reader takes: a
// configuration as values, written out byte by byte.
#pragma once

#include <array>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace dbc_testing {

struct TField {
    QString Property, Column, Fallback;
    bool Key = false;
    uint16_t Kind = 0; // 3 library reference, 4 footprint reference
};

// OldLayout picks the header that Table writes; a Caption set while it is false never reaches the
// file.
struct TTable {
    QString Name;
    std::vector<TField> Fields;
    bool OldLayout = false;
    QString Caption;    // old layout only
    QString Descriptor; // read and not used
};

struct TConfig {
    QString DataSource = QStringLiteral("Parts");
    uint8_t AllowDuplicates = 0;
    char Delimiter = ',';
    uint16_t TransferBlank = 1;
    QStringList FirstAsocs, SecondAsocs, IcaFields, Further;
    QString TableListCaption = QStringLiteral("Tables");
    std::vector<TTable> Tables;
};

class TDbcWriter {
public:
    // Low byte first on any host: 0x8001 goes out as 01 80.
    void Word(uint16_t V) {
        FBytes.append(char(V & 0xFF));
        FBytes.append(char(V >> 8));
    }
    void Byte(uint8_t V) { FBytes.append(char(V)); }
    // One length byte, then Latin-1 text, so S must not exceed 255 characters; an empty string is
    // a single zero byte.
    void Short(const QString& S) {
        const QByteArray b = S.toLatin1();
        Byte(uint8_t(b.size()));
        FBytes.append(b);
    }
    // As Short, but with a two-byte length: "Tables" starts with 06 00.
    void Long(const QString& S) {
        const QByteArray b = S.toLatin1();
        Word(uint16_t(b.size()));
        FBytes.append(b);
    }
    void List(const QStringList& L) {
        Word(uint16_t(L.size()));
        for (const QString& s : L)
            Short(s);
    }
    void Table(const TTable& T) {
        if (T.OldLayout) {
            Word(uint16_t(T.Fields.size()));
            Word(0x1111);
            Word(0x2222);
            Long(T.Caption);
        } else {
            // This marker stands where the old layout has its field count; both headers open with
            // three words, but only the old one adds a caption.
            Word(0x8001);
            Word(uint16_t(T.Fields.size()));
            Word(0x3333);
        }
        for (const TField& f : T.Fields) {
            Short(f.Property);
            Short(f.Column);
            Short(f.Fallback);
            // Nineteen words per field: word 14 is the key flag, word 16 the kind. The others hold
            // their own index, such as 0x0103 for word 3, so a read at the wrong position gives a
            // recognisable value.
            for (int w = 0; w < 19; ++w)
                Word(w == 14 ? uint16_t(f.Key ? 1 : 0) : w == 16 ? f.Kind : uint16_t(0x0100 + w));
            Word(0x4444);
        }
        Short(T.Descriptor);
        // The filler's size depends on the descriptor: an empty one gives 00 55, "X" gives 01 58
        // 55 55.
        if (T.Descriptor.isEmpty())
            Byte(0x55);
        else
            Word(0x5555);
        Short(T.Name);
        Word(0x6666);
    }
    // Nothing is aligned or addressed by offset, so the order of these calls is the layout.
    // Clearing first lets one writer serve several configurations.
    QByteArray Write(const TConfig& C) {
        FBytes.clear();
        Word(0x0101);
        Word(0x0202);
        Word(0x0303); // the long header value
        Word(0x0404);
        List(C.FirstAsocs);
        List(C.SecondAsocs);
        Short(C.DataSource);
        // The flag is the low byte only: 1 gives 0xAB01, written 01 AB.
        Word(uint16_t(0xAB00 | C.AllowDuplicates));
        Byte(7);
        Byte(8);
        Byte(uint8_t(C.Delimiter));
        Word(C.TransferBlank);
        Word(9);
        Short(QStringLiteral("text one"));
        Short(QString());
        List(C.IcaFields);
        List(C.Further);
        Word(10);
        Short(QStringLiteral("text three"));
        Word(11);
        Word(1);
        Word(2);
        Word(3);
        Word(uint16_t(C.Tables.size()));
        Word(4);
        Word(5);
        Long(C.TableListCaption);
        for (const TTable& t : C.Tables)
            Table(t);
        return FBytes;
    }

private:
    QByteArray FBytes;
};

inline QByteArray WriteDbc(const TConfig& C) {
    return TDbcWriter().Write(C);
}

} // namespace dbc_testing
