// Values an object holds for its properties, as a script or its maker writes them: the
// objects that stand for rules and settings of an outside editor keep what is set on them
// and answer it, and the generated held layers (a `held` line of an IDL unit) read and write
// them here by property name and, for an array property, by index.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "platform/Exception.h"

class THeldValues {
public:
    // Every index of an array property that has no value of its own answers this one's.
    static constexpr int64_t cEveryIndex = INT64_MIN;

    // The value last set; T's zero when none was. Reading a value as another type than it
    // was set with is a fault of the program, not of a script, and raises.
    template <class T> T Get(const std::string& AName, int64_t AIndex = 0) const {
        auto it = FValues.find({AName, AIndex});
        if (it == FValues.end()) it = FValues.find({AName, cEveryIndex});
        if (it == FValues.end()) return T{};
        if (const T* value = std::any_cast<T>(&it->second)) return *value;
        throw Exception(QStringLiteral("The held value %1 is read as another type than it holds")
                            .arg(QString::fromStdString(AName)));
    }
    template <class T> void Set(const std::string& AName, int64_t AIndex, const T& AValue) {
        FValues[{AName, AIndex}] = AValue;
    }
    template <class T> void Set(const std::string& AName, const T& AValue) { Set(AName, 0, AValue); }
    // The value every index answers until it is set on its own.
    template <class T> void SetEvery(const std::string& AName, const T& AValue) {
        Set(AName, cEveryIndex, AValue);
    }

private:
    std::map<std::pair<std::string, int64_t>, std::any> FValues;
};

// The bottom of a held stack: the class that derives gives the values.
template <class TBase_> class THeldValuesLayer : public TBase_ {
public:
    virtual THeldValues& HeldValues() = 0;

protected:
    ~THeldValuesLayer() = default;
};
