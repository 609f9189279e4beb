// Parameter strings: the first line is a name, the rest a parameter string from outside.
#include "fuzz/FuzzSupport.h"
#include "rtl/util/Rt_Param.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const auto [name, text] = fuzz::TwoTexts(Data, Size);
    const QByteArray bytes = text.toUtf8();

    TParameterList list;
    list.SetState(bytes.constData());
    (void)list.GetState_ParameterByName(name);
    // What the list writes, it reads back the same.
    TParameterList again;
    again.SetState_FromString(list.GetState_ToString());
    fuzz::Check(again.GetState_ToString() == list.GetState_ToString());
    int32_t number = 0;
    (void)list.GetState_ParameterAsInteger(name, number);
    bool flag = false;
    (void)list.GetState_ParameterAsBoolean(name, flag);
    double real = 0;
    try {
        (void)list.GetState_ParameterAsDouble(name, real);
    } catch (const EConvertError&) { // a value that is no number
    }

    QString value;
    const bool found = GetState_Parameter(bytes.constData(), name, value);
    fuzz::Check(!found || value.size() <= 255);
    QString whole;
    fuzz::Check(GetState_ParameterValue(bytes.constData(), name, whole) == found);
    char small[8];
    try {
        (void)GetState_ParameterPChar(bytes.constData(), name, small, sizeof small);
    } catch (const EParameterError&) {}

    // Writes into a buffer: either they fit, or the buffer stays as it was.
    for (const int32_t capacity : {1, 16, int32_t(bytes.size()) + 64}) {
        QByteArray buffer = bytes.left(capacity - 1);
        buffer.resize(capacity, '\0');
        const QByteArray before = buffer;
        try {
            SetState_Parameter(buffer.data(), capacity, name, value + QStringLiteral("x"));
            fuzz::Check(buffer.indexOf('\0') >= 0);
        } catch (const EParameterError&) {
            fuzz::Check(buffer == before);
        }
        try {
            SetState_RemoveParameter(buffer.data(), capacity, name);
        } catch (const EParameterError&) {}
    }

    QString s = text;
    SetState_ParameterInString(s, name, whole);
    SetState_RemoveParameterInString(s, name);
    (void)GetState_ParameterFromString(s, name, value);

    // Encoding carries "|" and "=" through a parameter string: without brackets or braces
    // in the text it comes back as it was.
    const QString decoded = DecodeParameterString(EncodeParameterString(text));
    if (!text.contains(u'[') && !text.contains(u']') && !text.contains(u'{') && !text.contains(u'}'))
        fuzz::Check(decoded == text);
    return 0;
}
