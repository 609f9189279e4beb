// Name tables of the PCB types: the older layer numbering's layer names and the dielectric
// types' names, as scripts and reports show them.
#pragma once

#include <QString>

#include "rtl/idl/PCBServerInterfaces.h"


// The name of the TV6_Layer of this ordinal (its member name without "eV6_"); an empty
// text outside the table.
QString cLayerStrings(int Ordinal);
// "No dielectric", "Core", "Prepreg", "Surface Material"; an empty text outside the table.
QString kDielectricTypeStrings(int Ordinal);
