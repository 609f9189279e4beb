/*
 * Runs a library's rule check: the switches, set one by one or from a parameter string, decide
 * which tests Run makes on each symbol among the library's children. Run empties Findings, adds a
 * line for each thing lacking, shows the report if asked and returns whether the list stayed
 * empty. The tests of names and pin numbers gather sets while walking, so a duplicate is found as
 * it is met and a gap only after a symbol's last pin.
 */
#include "editors/sch/SchLibraryRuleChecker.h"

#include <map>
#include <set>

#include <QFileInfo>

#include "editors/sch/SchLibraryDocument.h"
#include "editors/sch/SchLinks.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/util/Rt_Param.h"

namespace sch_editor {

bool TSchLibraryRuleChecker::SetState_FromParameters(char* Parameters) {
    // Each switch is applied on its own, with no rollback:
    // "Missing_Footprint=False|ShowReport=maybe" turns the footprint check off, leaves ShowReport
    // as it was and returns false.
    TParameterList list;
    list.SetState(Parameters);
    // The table ties each parameter name to the address of this object's flag, so a new switch
    // needs a row here to be reachable from a script's string.
    const std::pair<const char*, bool*> switches[] = {
        {"Duplicate_Pins", &DuplicatePins},
        {"Duplicate_Component", &DuplicateComponent},
        {"Missing_Pin_Number", &MissingPinNumber},
        {"Missing_Default_Designator", &MissingDefaultDesignator},
        {"Missing_Footprint", &MissingFootprint},
        {"Missing_Description", &MissingDescription},
        {"Missing_Pin_Name", &MissingPinName},
        {"Missing_Pins_In_Sequence", &MissingPinsInSequence},
        {"ShowReport", &ShowReport}};
    bool ok = true;
    for (const auto& [name, flag] : switches) {
        TParameter* parameter = list.GetState_ParameterByName(QLatin1String(name));
        if (!parameter) continue;
        const QString value = parameter->Value.trimmed();
        if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            *flag = true;
        else if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            *flag = false;
        else
            ok = false;
    }
    return ok;
}

bool TSchLibraryRuleChecker::Import_FromUser() {
    throw Exception(
        QStringLiteral("The library's rule check has no dialog of its own here: set its checks "
                       "(Duplicate_Pins, Missing_Footprint, ...) or SetState_FromParameters, then Run"));
}

bool TSchLibraryRuleChecker::Run() {
    Findings.clear();
    // Counts symbols by lower-case name. The line is added when the count reaches exactly 2, so
    // "R", "r" and "R" give one finding, spelled as the second symbol.
    std::map<QString, int> names;
    for (const auto& child : FLibrary.Children) {
        auto* symbol = dynamic_cast<TSchComponent*>(child.Get());
        if (!symbol) continue;
        const QString name = symbol->GetState_LibReference();
        if (DuplicateComponent && ++names[name.toLower()] == 2)
            Findings << QStringLiteral("%1: more than one symbol of this name").arg(name);
        const InterfacePtr<ISch_Designator> designator = symbol->GetState_SchDesignator();
        if (MissingDefaultDesignator && (!designator || designator->GetState_Text().trimmed().isEmpty()))
            Findings << QStringLiteral("%1: no reference prefix").arg(name);
        if (MissingFootprint && ComponentFieldValue(*symbol, QStringLiteral("Footprint")).trimmed().isEmpty())
            Findings << QStringLiteral("%1: no footprint").arg(name);
        if (MissingDescription && symbol->GetState_ComponentDescription().trimmed().isEmpty())
            Findings << QStringLiteral("%1: no description").arg(name);
        // Comes before the walk over Children: the loop looks for pins there, and a child added
        // during it could invalidate its iterators.
        symbol->MakePins();
        // Duplicates are looked for within a unit, so pin 1 in unit 1 and again in unit 2 is no
        // finding, while twice in unit 1 is. The sequence below is taken over all units together.
        std::map<int32_t, std::set<QString>> numbersByUnit;
        std::set<int> numbers;
        for (const auto& item : symbol->Children) {
            const auto* pin = dynamic_cast<const TSchPin*>(item.Get());
            if (!pin) continue;
            const QString number = pin->Text.trimmed();
            if (MissingPinNumber && number.isEmpty())
                Findings << QStringLiteral("%1: a pin without a number").arg(name);
            if (MissingPinName && (pin->PinName.trimmed().isEmpty() || pin->PinName == QLatin1String("~")))
                Findings << QStringLiteral("%1: pin %2 has no name").arg(name, number);
            if (DuplicatePins && !number.isEmpty() && !numbersByUnit[pin->OwnerPartId].insert(number).second)
                Findings << QStringLiteral("%1: pin %2 more than once").arg(name, number);
            // Numbers such as "A1" do not convert and take no part in the sequence, nor do zero
            // and negative ones.
            bool numeric = false;
            const int value = number.toInt(&numeric);
            if (numeric && value > 0) numbers.insert(value);
        }
        // The set is sorted, so its last element is the highest number: pins 1, 2 and 5 report "3,
        // 4". A symbol with no numeric pins is left out, as rbegin needs an element.
        if (MissingPinsInSequence && !numbers.empty()) {
            QStringList missing;
            for (int n = 1; n < *numbers.rbegin(); ++n)
                if (!numbers.count(n)) missing << QString::number(n);
            if (!missing.isEmpty())
                Findings
                    << QStringLiteral("%1: pins %2 missing from its numbers").arg(name, missing.join(u", "));
        }
    }
    if (ShowReport)
        ShowInfo(Findings.isEmpty() ? QStringLiteral("%1 passes the library's rule check")
                                          .arg(QFileInfo(FLibrary.Path).fileName())
                                    : Findings.join(u'\n'),
                 QStringLiteral("Library Rule Check"));
    return Findings.isEmpty();
}

} // namespace sch_editor
