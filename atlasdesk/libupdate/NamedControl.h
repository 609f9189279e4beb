// The forms of library updating name each control as it is made.
#pragma once

#include <QLatin1String>

namespace atlasdesk {

template <class T> T* Named(T* Control, const char* Name) {
    Control->setObjectName(QLatin1String(Name));
    return Control;
}

} // namespace atlasdesk
