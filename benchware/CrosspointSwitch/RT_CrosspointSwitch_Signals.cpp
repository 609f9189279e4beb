/*
 * Turns configuration text into owned input and output signals, and their connections into the
 * select codes for the switch. Outputs hold plain pointers to inputs, while both loading and
 * encoding find an input's index by its name. SelectCodeWidth fixes the size of each code, and
 * CutSelectCodes then fits the whole string to the register.
 */
#include "benchware/CrosspointSwitch/RT_CrosspointSwitch_Signals.h"

#include "platform/Exception.h"
#include "rtl/dio/RT_BaseDIO.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/util/Rt_Param.h"

namespace benchware {

namespace {

TCompoundSignal* At(const std::vector<std::unique_ptr<TCompoundSignal>>& List, int Index, const char* What) {
    if (Index < 0 || Index >= int(List.size()))
        throw EListError(
            QStringLiteral("Crosspoint %1 index out of bounds (%2)").arg(QLatin1String(What)).arg(Index));
    return List[size_t(Index)].get();
}

QString Key(const char* Kind, int N, const char* Field) {
    return QStringLiteral("%1%2%3").arg(QLatin1String(Kind)).arg(N).arg(QLatin1String(Field));
}

} // namespace

int TSignalCrosspoint::AddInput(const QString& AName) {
    // The list holds pointers, so a signal keeps its address when the list grows and existing
    // connections stay valid.
    FInputs.push_back(std::make_unique<TCompoundSignal>(AName));
    return InputCount() - 1;
}

int TSignalCrosspoint::AddOutput(const QString& AName) {
    FOutputs.push_back(std::make_unique<TCompoundSignal>(AName));
    return OutputCount() - 1;
}

void TSignalCrosspoint::Clear() {
    // Outputs first: they point at inputs.
    FOutputs.clear();
    FInputs.clear();
}

TCompoundSignal* TSignalCrosspoint::GetInput(int Index) const {
    return At(FInputs, Index, "input");
}

TCompoundSignal* TSignalCrosspoint::GetOutput(int Index) const {
    return At(FOutputs, Index, "output");
}

int TSignalCrosspoint::IndexOf(const std::vector<std::unique_ptr<TCompoundSignal>>& List,
                               const QString& AName) {
    for (size_t i = 0; i < List.size(); ++i)
        if (List[i]->Name.compare(AName, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

int TSignalCrosspoint::IndexOfInput(const QString& AName) const {
    return IndexOf(FInputs, AName);
}

int TSignalCrosspoint::IndexOfOutput(const QString& AName) const {
    return IndexOf(FOutputs, AName);
}

void TSignalCrosspoint::LoadFromConfiguration(const QString& AText) {
    QString value;
    if (!GetState_ParameterFromString(AText, Key("Input", 0, "Name"), value) &&
        !GetState_ParameterFromString(AText, Key("Output", 0, "Name"), value))
        return;
    // Destroys every signal, so pointers obtained earlier from GetInput or GetOutput must not be
    // used after a load.
    Clear();
    for (int n = 0; GetState_ParameterFromString(AText, Key("Input", n, "Name"), value); ++n)
        AddInput(DecodeSignalName(value));
    // Outputs come after all inputs, because a connection is resolved by looking its name up among
    // them.
    for (int n = 0; GetState_ParameterFromString(AText, Key("Output", n, "Name"), value); ++n) {
        TCompoundSignal* output = GetOutput(AddOutput(DecodeSignalName(value)));
        if (!GetState_ParameterFromString(AText, Key("Output", n, "Connection"), value)) continue;
        const int input = IndexOfInput(DecodeSignalName(value));
        if (input >= 0) output->Connection = GetInput(input);
    }
}

QString TSignalCrosspoint::BuildSelectCodes() const {
    const int width = SelectCodeWidth(InputCount());
    const QString unconnected(width, QLatin1Char('1'));
    QString codes;
    for (const auto& output : FOutputs) {
        const int input = output->Connection ? IndexOfInput(output->Connection->Name) : -1;
        // Prepending puts output 0 last. With two inputs, output 0 on input 1 and output 1
        // unconnected, the string grows from "01" to "1101".
        codes.prepend(input < 0 ? unconnected : IntToBinaryStr(uint32_t(input), width));
    }
    return codes;
}

int SelectCodeWidth(int InputCount) {
    int width = 1;
    // Equality also widens the code, which keeps all ones free to mean unconnected: 3 inputs fit
    // in 2 bits, but 4 need 3. The limit of 31 keeps the shift within int.
    while (width < 31 && (1 << width) <= InputCount)
        ++width;
    return width;
}

QString CutSelectCodes(const QString& Codes, int MuxesLength) {
    // Cutting from the left keeps the lowest outputs: "1101" cut to 2 gives "01", output 0's code.
    // Shorter strings are not padded. The explicit test is needed because right() returns the
    // whole string for a negative length.
    const QString cut = MuxesLength <= 0 ? QString() : Codes.right(MuxesLength);
    return cut.isEmpty() ? QStringLiteral("0") : cut;
}

} // namespace benchware
