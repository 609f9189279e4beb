/*
 * Moves a document's annotation options to and from a section of a project file. Reading collects
 * the text of each key, with null for a key that is not there, and ReadFromKeyTexts turns those
 * texts into values or defaults. Writing stores the scope by name; AnnotationIgnoreSelected is
 * only read, and only counts when there is no AnnotateScope.
 */
#include "atlasdesk/model/AnnotationOptions.h"

#include <iterator>

namespace atlasdesk {

namespace {

// The position in this table is the scope's number, so a new order would change the meaning of
// saved files.
const char* const cScopeNames[] = {"All", "Ignore Selected Parts", "Only Selected Parts"};

bool SameTextAscii(const QString& A, const QString& B) {
    if (A.size() != B.size()) return false;
    const auto lower = [](char16_t C) { return C >= u'A' && C <= u'Z' ? char16_t(C + 32) : C; };
    for (qsizetype i = 0; i < A.size(); ++i)
        if (lower(A[i].unicode()) != lower(B[i].unicode())) return false;
    return true;
}

} // namespace

// A number past the table, such as 3, gives an empty string.
QString AnnotationScopeName(uint8_t Scope) {
    return Scope < std::size(cScopeNames) ? QLatin1String(cScopeNames[Scope]) : QString();
}

// Upper and lower case are one here: "only selected parts" gives 2.
int32_t AnnotationSelectionScopeFromName(const QString& Name, int32_t Default) {
    for (uint8_t scope = 0; scope < std::size(cScopeNames); ++scope)
        if (SameTextAscii(Name, QLatin1String(cScopeNames[scope]))) return scope;
    return Default;
}

int32_t IntegerOfText(const QString* Text, int32_t Default) {
    int32_t value = 0;
    return Text && TCustomIniFile::TryTextToInteger(*Text, value) ? value : Default;
}

// Any integer but 0 is true, so "2" and "-1" are too; a text that is no integer gives the default.
bool BoolOfText(const QString* Text, bool Default) {
    return IntegerOfText(Text, Default ? 1 : 0) != 0;
}

void TDocumentAnnotationOptions::WriteToProjectFile(TCustomIniFile& File, const QString& Section) const {
    File.WriteBool(Section, QStringLiteral("AnnotationEnabled"), Enabled);
    File.WriteInteger(Section, QStringLiteral("AnnotateStartValue"), StartValue);
    File.WriteBool(Section, QStringLiteral("AnnotationIndexControlEnabled"), IndexControlEnabled);
    File.WriteString(Section, QStringLiteral("AnnotateSuffix"), Suffix);
    File.WriteString(Section, QStringLiteral("AnnotateScope"), AnnotationScopeName(Scope));
    File.WriteInteger(Section, QStringLiteral("AnnotateOrder"), Order);
}

// The positions are a contract with ReadFromKeyTexts, and differ from the writing order: here
// AnnotateOrder comes before AnnotateScope.
const std::array<QString, TDocumentAnnotationOptions::cProjectFileKeyCount>&
TDocumentAnnotationOptions::ProjectFileKeys() {
    // In the order ReadFromKeyTexts takes their texts.
    static const std::array<QString, cProjectFileKeyCount> keys = {
        QStringLiteral("AnnotationEnabled"),
        QStringLiteral("AnnotateStartValue"),
        QStringLiteral("AnnotationIndexControlEnabled"),
        QStringLiteral("AnnotateSuffix"),
        QStringLiteral("AnnotateOrder"),
        QStringLiteral("AnnotateScope"),
        QStringLiteral("AnnotationIgnoreSelected")};
    return keys;
}

void TDocumentAnnotationOptions::ReadFromProjectFile(const TCustomIniFile& File, const QString& Section) {
    // Holds the strings that the pointers in found refer to, so it must live until
    // ReadFromKeyTexts returns.
    std::array<QString, cProjectFileKeyCount> texts;
    TKeyTexts found{};
    for (size_t n = 0; n < cProjectFileKeyCount; ++n)
        if (File.ValueExists(Section, ProjectFileKeys()[n])) {
            texts[n] = File.ReadString(Section, ProjectFileKeys()[n], QString());
            found[n] = &texts[n];
        }
    ReadFromKeyTexts(found);
}

void TDocumentAnnotationOptions::ReadFromKeyTexts(const TKeyTexts& Texts) {
    Enabled = BoolOfText(Texts[0], true);
    StartValue = IntegerOfText(Texts[1], 1);
    IndexControlEnabled = BoolOfText(Texts[2], false);
    Suffix = Texts[3] ? *Texts[3] : QString();
    Order = IntegerOfText(Texts[4], -1);
    // A name that is not in the table keeps the scope the object already had, and
    // AnnotationIgnoreSelected is not looked at.
    if (const QString* name = Texts[5]) {
        Scope = uint8_t(AnnotationSelectionScopeFromName(*name, Scope));
    } else {
        Scope = BoolOfText(Texts[6], false) ? eAnnotateIgnoreSelected : eAnnotateAll;
    }
}

} // namespace atlasdesk
