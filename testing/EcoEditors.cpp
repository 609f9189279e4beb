#include "testing/EcoEditors.h"

#include "platform/Exception.h"

namespace ecotest {

QString ModeName(TECO_Mode Mode) {
    switch (Mode) {
    case eECO_PerformAction:
        return QStringLiteral("Perform");
    case eECO_ValidateAction:
        return QStringLiteral("Validate");
    case eECO_CheckSupportForAction:
        return QStringLiteral("Check");
    }
    return QString::number(int(Mode));
}

QString DescribeObject(const InterfacePtr<IDMObject>& Object) {
    return Object ? Object->DM_ShortDescriptorString() : QStringLiteral("-");
}

void TEcoEditor::Add(const QString& Line) {
    if (KeepLines) Lines << Line;
    if (Record) Record(Line);
}

void TEcoEditor::Bracket(const QString& FileName, const QString& Call) {
    Add(ModuleName + u' ' + FileName + u' ' + Call);
    if (Answers.value(Call) == QLatin1String("raise"))
        throw Exception(ModuleName + QStringLiteral(" cannot ") + Call + u' ' + FileName);
}

QString TEcoEditor::Lookup(const QMap<QString, QString>& Map, const QString& Call, TECO_Mode Mode,
                           const QString& First) const {
    const QString withMode = Call + u' ' + ModeName(Mode);
    for (const QString& key : {withMode + u' ' + First, withMode, Call}) {
        const auto found = Map.find(key);
        if (found != Map.end()) return found.value();
    }
    return QString();
}

bool TEcoEditor::Change(const QString& FileName, const QString& Call, TECO_Mode Mode, int32_t Kind,
                        std::initializer_list<const InterfacePtr<IDMObject>*> Arguments) {
    QStringList described;
    for (const InterfacePtr<IDMObject>* argument : Arguments)
        described << DescribeObject(*argument);
    QString line = ModuleName + u' ' + FileName + u' ' + Call + u' ' + ModeName(Mode);
    if (Kind >= 0) line += QStringLiteral(" kind %1").arg(Kind);
    line += u' ' + described.join(u'|');
    // A designator change also says what the part becomes (":" and its part number when
    // its component has several).
    InterfacePtr<IPart> part;
    if (Kind == eModification_AnnotateComponent && Arguments.size() > 0 && *Arguments.begin() &&
        Supports(**Arguments.begin(), part)) {
        line += QStringLiteral(" -> ") + part->DM_NewDesignator();
        if (part->DM_MaxPartCount() > 1) line += u':' + QString::number(part->DM_NewPartId());
    }
    Add(line);

    const QString first = described.value(0);
    const QString message = Lookup(Messages, Call, Mode, first);
    if (!message.isEmpty() && AddMessage) AddMessage(message);
    const QString answer = Lookup(Answers, Call, Mode, first);
    if (answer == QLatin1String("raise"))
        throw Exception(ModuleName + QStringLiteral(" cannot ") + Call + u' ' + first);
    return answer != QLatin1String("false");
}

void ReadEcoRules(const QString& Text, QMap<QString, QString>& Map) {
    for (const QString& rule : Text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = rule.lastIndexOf(u'=');
        if (equals > 0) Map[rule.left(equals).trimmed()] = rule.mid(equals + 1).trimmed();
    }
}

} // namespace ecotest
