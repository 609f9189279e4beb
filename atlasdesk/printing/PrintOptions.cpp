#include "atlasdesk/printing/PrintOptions.h"

#include <cstring>

#include <QLocale>

#include "platform/CodePage.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

bool IsUSLocale() {
    return QLocale::territoryToCode(QLocale().territory())
               .compare(QLatin1String("US"), Qt::CaseInsensitive) == 0;
}

QString DefaultPaperName() {
    return IsUSLocale() ? QStringLiteral("Letter") : QStringLiteral("A4");
}

int32_t DefaultPaperId() {
    return IsUSLocale() ? 1 : 9;
}

namespace {

using V = TPageOptionsValues;

struct TBoolField {
    const char* Key;
    bool V::*Field;
};
struct TRealField {
    const char* Key;
    double V::*Field;
};
struct TIntField {
    const char* Key;
    int32_t V::*Field;
};

// In the order the parameter string writes them.
constexpr TBoolField cBools[] = {{"CenterHorizontal", &V::CenterHorizontal},
                                 {"CenterVertical", &V::CenterVertical}};
constexpr TRealField cReals[] = {
    {"PrintScale", &V::PrintScale}, {"XCorrection", &V::XCorrection}, {"YCorrection", &V::YCorrection}};
constexpr TIntField cIntegers[] = {
    {"PrintKind", &V::PrintKind},     {"BorderSize", &V::BorderSize},
    {"LeftOffset", &V::LeftOffset},   {"BottomOffset", &V::BottomOffset},
    {"Orientation", &V::Orientation}, {"PaperLength", &V::PaperLength},
    {"PaperWidth", &V::PaperWidth},   {"Scale", &V::Scale},
    {"PaperSource", &V::PaperSource}, {"PrintQuality", &V::PrintQuality},
    {"MediaType", &V::MediaType},     {"DitherType", &V::DitherType},
};

struct TPrinterField {
    const char* Key;
    int32_t TPrinterOptions::*Field;
};
constexpr TPrinterField cPrinterFields[] = {
    {"Copies", &TPrinterOptions::Copies},
    {"Duplex", &TPrinterOptions::Duplex},
    {"TrueTypeOptions", &TPrinterOptions::TrueTypeOptions},
    {"Collate", &TPrinterOptions::Collate},
    {"PrintWhat", &TPrinterOptions::PrintWhat},
};

constexpr int cPaperKindChars = 256;

void Add(QString& Text, const char* Key, const QString& Value) {
    Text += u'|' + QLatin1String(Key) + u'=' + Value;
}

bool Lookup(const QString& Text, const char* Key, QString& Value) {
    return GetState_ParameterFromString(Text, QLatin1String(Key), Value);
}

// Only a value that converts whole changes the field.
bool ReadInteger(const QString& Text, const char* Key, int32_t& Field) {
    QString value;
    if (!Lookup(Text, Key, value)) return false;
    bool ok = false;
    const int32_t number = value.trimmed().toInt(&ok);
    if (ok) Field = number;
    return true;
}

bool ReadReal(const QString& Text, const char* Key, double& Field) {
    QString value;
    if (!Lookup(Text, Key, value)) return false;
    bool ok = false;
    const double number = QLocale::c().toDouble(value.trimmed(), &ok);
    if (ok) Field = number;
    return true;
}

template <class T> void Put(uint8_t* Bytes, int& At, T Value) {
    std::memcpy(Bytes + At, &Value, sizeof(T));
    At += int(sizeof(T));
}

} // namespace

QString TPageOptions::SaveToParameterString() const {
    QString text = QStringLiteral("Record=PageOptions");
    for (const TBoolField& b : cBools)
        Add(text, b.Key, this->*b.Field ? QStringLiteral("True") : QStringLiteral("False"));
    // Single precision, as the stored records hold them.
    for (const TRealField& r : cReals)
        Add(text, r.Key, QString::number(double(float(this->*r.Field)), 'f', 2));
    for (const TIntField& i : cIntegers)
        Add(text, i.Key, QString::number(this->*i.Field));
    Add(text, "PaperKind", PaperKind);
    Add(text, "PrintScaleMode", QString::number(PrintScaleMode));
    return text;
}

bool TPageOptions::LoadFromParameterString(const QString& Text) {
    bool any = false;
    QString value;
    for (const TBoolField& b : cBools)
        if (Lookup(Text, b.Key, value)) {
            this->*b.Field = value.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
            any = true;
        }
    for (const TRealField& r : cReals)
        any |= ReadReal(Text, r.Key, this->*r.Field);
    for (const TIntField& i : cIntegers)
        any |= ReadInteger(Text, i.Key, this->*i.Field);
    if (Lookup(Text, "PaperKind", value)) {
        PaperKind = value.left(cPaperKindChars - 1);
        any = true;
    }
    any |= ReadInteger(Text, "PrintScaleMode", PrintScaleMode);
    return any;
}

bool TPageOptions::SameAsBackup() const {
    const V& b = FBackup;
    if (PrintKind != b.PrintKind || BorderSize != b.BorderSize || Orientation != b.Orientation ||
        PaperKind != b.PaperKind || PaperLength != b.PaperLength || PaperWidth != b.PaperWidth ||
        PaperSource != b.PaperSource || PrintQuality != b.PrintQuality || MediaType != b.MediaType ||
        DitherType != b.DitherType || Scale != b.Scale || PrintScaleMode != b.PrintScaleMode)
        return false;
    if (PrintScaleMode == eScaledPrint &&
        (PrintScale != b.PrintScale || XCorrection != b.XCorrection || YCorrection != b.YCorrection))
        return false;
    if (CenterHorizontal != b.CenterHorizontal || (!CenterHorizontal && LeftOffset != b.LeftOffset))
        return false;
    if (CenterVertical != b.CenterVertical || (!CenterVertical && BottomOffset != b.BottomOffset))
        return false;
    return true;
}

TPrinterSetupRecord TPageOptions::Packed() const {
    TPrinterSetupRecord record;
    int at = 0;
    Put<uint8_t>(record.Bytes, at, CenterHorizontal);
    Put<uint8_t>(record.Bytes, at, CenterVertical);
    Put(record.Bytes, at, PrintScale);
    Put(record.Bytes, at, XCorrection);
    Put(record.Bytes, at, YCorrection);
    for (int32_t value : {PrintScaleMode, PrintKind, LeftOffset, BottomOffset, BorderSize, Orientation,
                          PaperLength, PaperWidth, PaperSource, Scale, PrintQuality, MediaType, DitherType})
        Put(record.Bytes, at, value);
    const QByteArray paper = StringToAnsi(PaperKind.left(cPaperKindChars - 1));
    std::memcpy(record.Bytes + at, paper.constData(), size_t(paper.size()));
    at += cPaperKindChars;
    Put<uint8_t>(record.Bytes, at, PublishingFlag);
    return record;
}
static_assert(sizeof(TPrinterSetupRecord::Bytes) == 2 + 3 * 8 + 13 * 4 + 256 + 1);

QString TPrinterOptions::SaveToParameterString() const {
    QString text = QStringLiteral("Record=PrinterOptions");
    for (const TPrinterField& f : cPrinterFields)
        Add(text, f.Key, QString::number(this->*f.Field));
    return text;
}

void TPrinterOptions::LoadFromParameterString(const QString& Text) {
    for (const TPrinterField& f : cPrinterFields) {
        QString value;
        if (!Lookup(Text, f.Key, value)) continue;
        bool ok = false;
        const int32_t number = value.trimmed().toInt(&ok);
        if (ok) this->*f.Field = number;
    }
}

TDocumentSelectionRecord TPrinterOptions::Packed() const {
    TDocumentSelectionRecord record;
    int at = 0;
    for (int32_t value : {Copies, Duplex, TrueTypeOptions, Collate, PrintRange, PrintRangeFirst,
                          PrintRangeLast, PrintJob, PrintWhat, PageCount})
        Put(record.Bytes, at, value);
    Put<uint8_t>(record.Bytes, at, AllowPageRange);
    Put<uint8_t>(record.Bytes, at, AllowCurrentPage);
    return record;
}
static_assert(sizeof(TDocumentSelectionRecord::Bytes) == 10 * 4 + 2);

} // namespace atlasdesk
