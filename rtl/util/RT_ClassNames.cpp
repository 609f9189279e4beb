/*
 * Demangles a type's run-time name, falling back on the raw name if that fails, and keeps what
 * follows the last "::".
 */
#include "rtl/util/RT_ClassNames.h"

#include <cstdlib>
#include <cxxabi.h>

QString DemangledClassName(const std::type_info& Type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(Type.name(), nullptr, nullptr, &status);
    QString result = QString::fromLatin1(status == 0 && demangled ? demangled : Type.name());
    std::free(demangled);
    const qsizetype scope = result.lastIndexOf(u"::"_qs);
    return scope >= 0 ? result.mid(scope + 2) : result;
}
