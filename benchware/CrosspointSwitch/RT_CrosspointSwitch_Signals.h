// The crosspoint switch's model: named inputs and outputs, each output connected to one
// input or to none, and the select-code string that sets the switch's multiplexers.
//
// Configuration text (a parameter string): "Input<n>Name" and "Output<n>Name" for
// n = 0, 1, ... without gaps, and optionally "Output<n>Connection", the name of the input
// that output n is connected to. Names are stored escaped ("{1}" "[", "{2}" "]",
// "{3}" "=", "{4}" "|").
//
// Select codes, most significant character first: w = the number of binary digits of the
// input count, at least 1; each output gives w characters, its input's index or all ones
// when it is unconnected or its input's name is no longer among the inputs; output 0 gives
// the last w characters, output 1 the w before them, and so on.
#pragma once

#include <memory>
#include <vector>

#include <QString>

namespace benchware {

class TCompoundSignal {
public:
    explicit TCompoundSignal(const QString& AName)
        : Name(AName) {}

    QString Name;
    // For an output: the input it is connected to, one of the same crosspoint's inputs,
    // not owned; nullptr when unconnected. Always nullptr for inputs.
    TCompoundSignal* Connection = nullptr;
};

class TSignalCrosspoint {
public:
    TSignalCrosspoint() = default;
    TSignalCrosspoint(const TSignalCrosspoint&) = delete;
    TSignalCrosspoint& operator=(const TSignalCrosspoint&) = delete;

    // A new unconnected signal at the end; the result is its index.
    int AddInput(const QString& AName);
    int AddOutput(const QString& AName);
    void Clear();

    int InputCount() const { return int(FInputs.size()); }
    int OutputCount() const { return int(FOutputs.size()); }
    // An index outside the list raises EListError.
    TCompoundSignal* GetInput(int Index) const;
    TCompoundSignal* GetOutput(int Index) const;
    // The first index whose name equals AName ignoring letter case; -1 when none.
    int IndexOfInput(const QString& AName) const;
    int IndexOfOutput(const QString& AName) const;

    // Replaces the model with the text's signals and connections; a text with neither
    // "Input0Name" nor "Output0Name" leaves the model as it is. A connection naming no
    // input leaves its output unconnected.
    void LoadFromConfiguration(const QString& AText);
    // The whole select-code string (not cut to the register's width).
    QString BuildSelectCodes() const;

private:
    static int IndexOf(const std::vector<std::unique_ptr<TCompoundSignal>>& List, const QString& AName);

    std::vector<std::unique_ptr<TCompoundSignal>> FInputs;
    std::vector<std::unique_ptr<TCompoundSignal>> FOutputs;
};

// The code width w for a number of inputs: 1 input 1 bit, 2 or 3 inputs 2, 4 to 7 inputs 3.
int SelectCodeWidth(int InputCount);
// What the switch's register takes: the last MuxesLength characters of Codes, "0" when
// nothing is left.
QString CutSelectCodes(const QString& Codes, int MuxesLength);

} // namespace benchware
