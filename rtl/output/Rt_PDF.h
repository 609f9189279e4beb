// Help files and PDF documents: which help file to use, and opening a PDF document in the
// desktop's PDF viewer at a page or a named destination.
#pragma once

#include <QString>
#include <QStringList>

// FileName when it has a folder part; otherwise the localized help folder's file, or the
// main help folder's when the localized one is missing.
void GetHelpFileToUse(const QString& FileName, QString& Result);

// Opens FileName (or the help folder's file of that name) at Page; false when the file is
// missing or the viewer cannot be started.
bool OpenPDFFile(const QString& FileName, int32_t Page = 1);
// Opens FileName at a named destination; characters other than letters and digits in the
// destination become "_".
bool OpenPDFFileAtNamedDest(const QString& FileName, const QString& NamedDest);
// "manual.pdf#Bookmark=Setup" opens manual.pdf at the destination Setup; a link without a
// bookmark opens at page 1.
bool OpenPDFLink(const QString& Link);
// What to tell the user when a PDF document (a file name, or a link "<file>.pdf#...") could
// not be opened: that it is not there (nor in the help folder), or that no PDF viewer could be
// started for it.
QString PDFNotOpenedText(const QString& FileOrLink);
// How to get a PDF viewer the program can start.
QString NoPDFViewerAdvice();

// The desktop's viewer for PDF documents: the program and the arguments its desktop entry
// puts around the file ("%f" stands for the file); empty when none is configured.
struct TPDFReaderCommand {
    QString Program;
    QStringList Arguments;
    bool IsEmpty() const { return Program.isEmpty(); }
};
TPDFReaderCommand GetPDFReaderCommand();

// The arguments that open File at Page, or at NamedDest when it is not empty, for the
// viewers known to take them; empty when the viewer has no way to jump there.
QStringList PDFJumpArguments(const QString& Program, const QString& File, int32_t Page,
                             const QString& NamedDest);
