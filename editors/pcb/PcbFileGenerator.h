// What the generators of a board's files share (the pick-and-place file, the fabrication
// files): a file generator whose files are made of the output's board.
#pragma once

#include "rtl/output/Rt_FileOutputGenerator.h"

namespace pcb_editor {

class TPcbFileGenerator : public TFileOutputGenerator {
public:
    // The board the files are made of: the output's document, else the project's first board.
    QString BoardPath() const;
};

} // namespace pcb_editor
