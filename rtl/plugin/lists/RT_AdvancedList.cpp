/*
 * Raises list errors and compares integers without subtracting, so extreme values cannot overflow.
 */
#include "rtl/plugin/lists/RT_AdvancedList.h"

void RaiseListError(const QString& Msg, int Data) {
    throw EListError(Msg.contains(QStringLiteral("%1")) ? Msg.arg(Data) : Msg);
}

int CompareIntegers(int A, int B) {
    return A == B ? 0 : (A > B ? 1 : -1);
}
