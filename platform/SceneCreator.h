// The routine a module hands the scene manager to make one of its scenes: a plain function
// with a status result, so that it crosses a module boundary as interface operations do (the
// interfaces of rtl/idl name it, and every user of them sees platform/).
#pragma once

#include <QString>

#include "platform/Interfaces.h"

class IExternalForm;

// Makes the scene registered under SceneName; 0 with the new view in *View, or a failing
// status with *View cleared. Never lets an exception escape.
using TSceneCreator = HRESULT (*)(const QString& SceneName, IExternalForm** View);
