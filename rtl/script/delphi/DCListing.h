// A readable listing of a program image: the pools, then one line per instruction with its
// mnemonic and operands decoded (globals G, reference slots R, stack slots S, constants
// with their values, names, jump targets), extension operands on the instruction's line.
#pragma once

#include <QString>

#include "rtl/script/delphi/DCProgramImage.h"

QString ImageListing(const TDelphiProgramImage& image);
