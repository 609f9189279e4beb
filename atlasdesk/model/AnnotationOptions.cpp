#include "atlasdesk/model/AnnotationOptions.h"

#include <iterator>

namespace atlasdesk {

namespace {
const char* const cScopeNames[] = {"All", "Ignore Selected Parts", "Only Selected Parts"};
}

QString AnnotationScopeName(uint8_t Scope) {
    return Scope < std::size(cScopeNames) ? QLatin1String(cScopeNames[Scope]) : QString();
}

void TDocumentAnnotationOptions::WriteToProjectFile(TCustomIniFile& File, const QString& Section) const {
    File.WriteBool(Section, QStringLiteral("AnnotationEnabled"), Enabled);
    File.WriteInteger(Section, QStringLiteral("AnnotateStartValue"), StartValue);
    File.WriteBool(Section, QStringLiteral("AnnotationIndexControlEnabled"), IndexControlEnabled);
    File.WriteString(Section, QStringLiteral("AnnotateSuffix"), Suffix);
    File.WriteString(Section, QStringLiteral("AnnotateScope"), AnnotationScopeName(Scope));
    File.WriteInteger(Section, QStringLiteral("AnnotateOrder"), Order);
}

void TDocumentAnnotationOptions::ReadFromProjectFile(const TCustomIniFile& File, const QString& Section) {
    Enabled = File.ReadBool(Section, QStringLiteral("AnnotationEnabled"), true);
    StartValue = File.ReadInteger(Section, QStringLiteral("AnnotateStartValue"), 1);
    IndexControlEnabled = File.ReadBool(Section, QStringLiteral("AnnotationIndexControlEnabled"), false);
    Suffix = File.ReadString(Section, QStringLiteral("AnnotateSuffix"), QString());
    Order = File.ReadInteger(Section, QStringLiteral("AnnotateOrder"), -1);
    if (File.ValueExists(Section, QStringLiteral("AnnotateScope"))) {
        const QString name = File.ReadString(Section, QStringLiteral("AnnotateScope"), QString());
        for (uint8_t i = 0; i < std::size(cScopeNames); ++i)
            if (name.compare(QLatin1String(cScopeNames[i]), Qt::CaseInsensitive) == 0) {
                Scope = i;
                break;
            }
    } else {
        Scope = File.ReadBool(Section, QStringLiteral("AnnotationIgnoreSelected"), false) ? eAnnotateIgnoreSelected
                                                                                         : eAnnotateAll;
    }
}

} // namespace atlasdesk
