// The two option records every printed output carries: how its pages are placed and
// scaled (TPageOptions) and how the printer runs the job (TPrinterOptions). Both travel as
// parameter strings whose "Record" names the kind, and as packed records in the layouts the
// page renderers read.
#pragma once

#include <cstdint>

#include <QString>

#include "rtl/output/RT_Outputs.h"

namespace atlasdesk {

// True when the user's locale is of the United States: Letter paper, else A4.
bool IsUSLocale();
// The paper a page starts with on this locale: "Letter" or "A4".
QString DefaultPaperName();
// The paper size code of that paper: 1 (Letter) or 9 (A4).
int32_t DefaultPaperId();

// The fields a page-options record stores, in the order of its packed form.
struct TPageOptionsValues {
    enum TScaleMode : int32_t { eScaledPrint = 0, eFitDocumentOnPage = 1 };
    bool CenterHorizontal = true;
    bool CenterVertical = true;
    double PrintScale = 1.0;
    double XCorrection = 1.0;
    double YCorrection = 1.0;
    int32_t PrintScaleMode = eFitDocumentOnPage;
    int32_t PrintKind = 1; // 0 colour, 1 gray, 2 mono
    int32_t LeftOffset = 0;
    int32_t BottomOffset = 0;
    int32_t BorderSize = 5000000;
    int32_t Orientation = 2; // 1 portrait, 2 landscape
    int32_t PaperLength = 1000;
    int32_t PaperWidth = 1000;
    int32_t PaperSource = 7;
    int32_t Scale = 100;
    int32_t PrintQuality = -4;
    int32_t MediaType = 1;
    int32_t DitherType = 10;
    QString PaperKind = DefaultPaperName();
    bool operator==(const TPageOptionsValues&) const = default;
};

class TPageOptions : public TPageOptionsValues {
public:
    // Set while the pages render for publishing; never stored.
    bool PublishingFlag = false;

    // "Record=PageOptions|CenterHorizontal=True|..." with the scale and corrections in two
    // decimals.
    QString SaveToParameterString() const;
    // Each field whose key is present and whose value converts; the rest keep their
    // values. True when any key was present.
    bool LoadFromParameterString(const QString& Text);

    void Backup() { FBackup = *this; }
    void Restore() { static_cast<TPageOptionsValues&>(*this) = FBackup; }
    // Compared with the backup, ignoring what cannot change the print: the scale and
    // corrections while fitting, and each offset while its axis is centred.
    bool SameAsBackup() const;

    // The packed record handed to the page renderers.
    TPrinterSetupRecord Packed() const;

    bool operator==(const TPageOptions& Other) const {
        return static_cast<const TPageOptionsValues&>(*this) == Other;
    }

private:
    TPageOptionsValues FBackup;
};

class TPrinterOptions {
public:
    enum TPrintRange : int32_t { eAllPages = 0, eCurrentPage = 1, ePageRange = 2 };
    int32_t Copies = 1;
    int32_t Duplex = 1;
    int32_t TrueTypeOptions = 3;
    int32_t Collate = 1;
    int32_t PrintRange = eAllPages;
    int32_t PrintRangeFirst = 0; // 1-based
    int32_t PrintRangeLast = 0;
    int32_t PrintJob = 1;  // 0 one job, 1 a job per document
    int32_t PrintWhat = 1; // 0 all valid documents, 1 active document, 2 selection, 3 screen region
    int32_t PageCount = 1000;
    bool AllowPageRange = true;
    bool AllowCurrentPage = true;

    // Only copies, duplex, TrueType option, collate and what to print are stored.
    QString SaveToParameterString() const;
    void LoadFromParameterString(const QString& Text);
    TDocumentSelectionRecord Packed() const;
    bool operator==(const TPrinterOptions&) const = default;
};

} // namespace atlasdesk
