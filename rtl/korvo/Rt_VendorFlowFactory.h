// The constructors of the vendor stages by the names and argument orders scripts know them
// by, so that a flow can be built from names (the script bindings call the same table).
// Arguments are given in order without the driver, which every constructor takes last.
#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariantList>

#include "platform/Interfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/ProcessFlowInterfaces.h"

struct TVendorStageConstructor {
    QString ClassName;
    QStringList ParameterNames; // in order, "ADriver" last
    std::function<InterfacePtr<IProcessFlow>(const QVariantList& Arguments, IKorvoDriver* ADriver)> Create;
};

const std::vector<TVendorStageConstructor>& VendorStageConstructors();
// Raises EVendorStageError for an unknown class or a wrong number of arguments.
InterfacePtr<IProcessFlow> CreateVendorStage(const QString& ClassName, const QVariantList& Arguments,
                                             IKorvoDriver* ADriver);
