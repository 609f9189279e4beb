#include "gatecraft/model/Rt_LogicAnalyser.h"

#include <array>

#include <QStringList>

#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "rtl/util/Rt_Param.h"

namespace gatecraft {

namespace {

constexpr std::array<int32_t, 4> cCaptureWidths = {8, 16, 32, 64};

const QStringList& MemorySizeTexts() {
    static const QStringList texts = {QStringLiteral("1K"), QStringLiteral("2K"), QStringLiteral("4K"),
                                      QStringLiteral("ExternalMemory")};
    return texts;
}

} // namespace

void TLogicAnalyser_SignalSet::AddSignal(const QString& AName, const QString& AStyle) {
    FSignals.push_back({AName, AStyle});
}

TLogicAnalyser_SignalSet& TLogicAnalyser_SignalSetList::AddSet(const QString& AName) {
    const QString name = AName.isEmpty() ? QStringLiteral("Signal Set %1").arg(Count()) : AName;
    FSets.push_back(std::make_unique<TLogicAnalyser_SignalSet>(name));
    return *FSets.back();
}

int32_t LogicAnalyserCaptureWidth(int32_t AIndex) {
    return AIndex >= 0 && AIndex < 4 ? cCaptureWidths[AIndex] : 0;
}

QString LogicAnalyserCaptureWidthText(int32_t AIndex) {
    const int32_t width = LogicAnalyserCaptureWidth(AIndex);
    return width ? QString::number(width) : QString();
}

QString LogicAnalyserMemorySizeText(int32_t AIndex) {
    return MemorySizeTexts().value(AIndex);
}

int32_t LogicAnalyserCaptureWidthIndex(int32_t AWidth) {
    for (int32_t i = 0; i < 4; ++i)
        if (cCaptureWidths[i] == AWidth) return i;
    return -1;
}

int32_t LogicAnalyserMemorySizeIndex(const QString& AText) {
    const QStringList& texts = MemorySizeTexts();
    for (int32_t i = 0; i < texts.size(); ++i)
        if (texts[i].compare(AText, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString TLogicAnalyser_Configuration::DecodeConfigurationText(const QString& AText) const {
    QString text = AText;
    text.replace(QStringLiteral("{}"), QStringLiteral("|"));
    text.replace(u'[', u'=');
    text.remove(u']');
    return text;
}

void TLogicAnalyser_Configuration::LoadFromParameterText(const QString& AText) {
    TParameterList parameters;
    parameters.SetState_FromString(DecodeConfigurationText(AText));
    const auto value = [&](const QString& AName, QString& AValue) {
        const TParameter* parameter = parameters.GetState_ParameterByName(AName);
        if (parameter) AValue = parameter->Value;
        return parameter != nullptr;
    };
    QString text;
    int32_t number = 0;
    if (value(QStringLiteral("CaptureWidth"), text) && DecimalTextToInteger(text, number)) {
        const int32_t index = LogicAnalyserCaptureWidthIndex(number);
        if (index >= 0) FCaptureWidth = static_cast<uint8_t>(index);
    }
    if (value(QStringLiteral("MemorySize"), text)) {
        const int32_t index = LogicAnalyserMemorySizeIndex(text);
        if (index >= 0) FMemorySize = static_cast<uint8_t>(index);
    }
    if (value(QStringLiteral("ExtAddrWidth"), text) && DecimalTextToInteger(text, number))
        FExtAddrWidth = number;

    for (int32_t p = 0; value(QStringLiteral("Set%1").arg(p), text); ++p) {
        if (p == 0) FSignalSets.Clear();
        TLogicAnalyser_SignalSet& set = FSignalSets.AddSet(text);
        for (int32_t s = 0; value(QStringLiteral("Set%1_Signal%2").arg(p).arg(s), text); ++s) {
            // Bus ranges come written with parentheses; the analyser names them with brackets.
            QString signal = text;
            signal.replace(u'(', u'[').replace(u')', u']');
            QString style;
            if (!value(QStringLiteral("Style_Set%1_Signal%2").arg(p).arg(s), style))
                style = QStringLiteral("Default");
            set.AddSignal(signal, style);
        }
    }
}

void TLogicAnalyser_Configuration::ResetConfiguration() {
    FCaptureWidth = 0;
    FMemorySize = 0;
    FExtAddrWidth = 10;
    FSignalSets.Clear();
    FSignalSets.AddSet(QString());
}

} // namespace gatecraft
