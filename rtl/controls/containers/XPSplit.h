// The sections panel: child sections stacked from top to bottom, each followed by a
// splitter bar the user drags. Heights follow per-section weights whenever the panel is
// resized, honouring minimum sizes and one of three resize modes; weights and visibility
// can be kept in the registry.
#pragma once

#include <functional>
#include <vector>

#include <QPointer>

#include "platform/Exception.h"
#include "rtl/controls/base/XPControls.h"

class TXPCustomSection;
class TXPCustomSectionsPanel;

enum TXPResizeMode : int { xrmStandard, xrmAdjacent, xrmProportional };
enum TResizeStyle : int { rsNone, rsLine, rsUpdate, rsPattern };
using TCoefList = std::vector<double>;
using TSizeList = std::vector<int>;

// --- the layout arithmetic, on the shown sections in order

struct TSectionMetrics {
    double Weight = 0;
    int Height = 0;
    int MinSize = 50;
    bool Resizeable = true;
};
// Heights for Available pixels. ResizingIndex >= 0 gives that section ResizingSize and
// the ones before it their current heights. Sections fixed at their minimum may get
// weights back when the sizes fall short.
TSizeList ComputeSectionSizes(std::vector<TSectionMetrics>& Sections, int Available, int ResizingIndex = -1,
                              int ResizingSize = 0);
// Divides by the sum unless it is exactly 1 or 0.
void NormalizeCoefficients(TCoefList& Weights);

// The base registry path of every panel, set by the plug-in framework at start.
extern std::function<QString()> SectionsRegistryPathHook;

class TXPSectionSplitter : public QWidget {
public:
    explicit TXPSectionSplitter(QWidget* Parent = nullptr);
    ~TXPSectionSplitter() override;

    int MinSize = 50;
    TResizeStyle ResizeStyle = rsPattern;
    TColor Color = 0xFF000005;
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool Sizing() const { return FSizing; }
    // The bar's position (top, in the parent's coordinates) while dragging.
    int SizingPosition() const { return FSizingPos; }
    int TopAtPress() const { return FTopAtPress; }
    // Where the bar shows while another bar is dragged.
    void SetSizingPosition(int Value) { FSizingPos = Value; }

    std::function<void(TXPSectionSplitter* Sender, int& NewSize, bool& Accept)> OnCanResize;
    std::function<void(TXPSectionSplitter* Sender)> OnMoved;
    std::function<void(TXPSectionSplitter* Sender)> OnPaint;

    virtual bool CanResize(int& NewPosition);
    // Ends a drag; with Notify the last accepted position is applied.
    void StopSizing(bool Notify);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void ApplyPosition();
    void ShowLines(bool Show);
    TXPCustomSectionsPanel* Panel() const;

    bool FTransparent = true;
    bool FSizing = false;
    int FPressY = 0;
    int FSizingPos = 0;
    int FLastApplied = -1;
    int FTopAtPress = 0;
    std::vector<QPointer<QWidget>> FLines; // preview bars, children of the panel
};

// Exceptions for controls put where they do not belong.
RACKMERE_DECLARE_EXCEPTION(ESectionsPanelError, Exception)

class TXPCustomSection : public TXPCustomTransparentControl {
public:
    explicit TXPCustomSection(QWidget* Parent = nullptr);
    ~TXPCustomSection() override;

    virtual QString ClassName() const { return QStringLiteral("TXPCustomSection"); }
    int MinSize = 50;
    bool Resizeable = true;
    bool ShowBorder() const { return FShowBorder; }
    void SetShowBorder(bool Value);
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    double SizeCoef = 0;
    int DragStartHeight = 0;
    TXPSectionSplitter* Splitter() const { return FSplitter; }

    // Moves the section into Parent; anything but a sections panel raises.
    void SetParent(QWidget* Parent);
    // Sized by code: the weights are recomputed so that this height holds.
    void SetBounds(const QRect& Bounds);
    TXPCustomSectionsPanel* Panel() const;

protected:
    virtual void VisibleChanged();
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    void SplitterCanResize(TXPSectionSplitter* Sender, int& NewSize, bool& Accept);
    void SplitterMoved(TXPSectionSplitter* Sender);
    void ParentChanged();
    friend class TXPCustomSectionsPanel;

    QPointer<TXPSectionSplitter> FSplitter; // owned by the section; placed in the panel
    QPointer<TXPCustomSectionsPanel> FPanel;
    bool FShowBorder = false;
    TColor FBorderColor = 0xFF000010;
};

class TXPSection : public TXPCustomSection {
public:
    using TXPCustomSection::TXPCustomSection;
    QString ClassName() const override { return QStringLiteral("TXPSection"); }
};

class TXPCustomSectionsPanel : public TXPCustomTransparentControl {
public:
    explicit TXPCustomSectionsPanel(QWidget* Parent = nullptr);
    ~TXPCustomSectionsPanel() override;

    virtual QString ClassName() const { return QStringLiteral("TXPCustomSectionsPanel"); }

    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    int SplitterWidth() const { return FSplitterWidth; }
    void SetSplitterWidth(int Value);
    TXPResizeMode ResizeMode() const { return FResizeMode; }
    void SetResizeMode(TXPResizeMode Value);
    TResizeStyle ResizeStyle() const { return FResizeStyle; }
    void SetResizeStyle(TResizeStyle Value);
    bool ExtendedResize = false;
    QString RegistryKey;
    bool SaveInRegistry = false;
    bool Designing = false;

private:
    bool FSavedOnDestruction = false;

public:
    int SectionCount() const { return static_cast<int>(FSections.size()); }
    TXPCustomSection* SectionByIndex(int Index) const;
    std::vector<TXPCustomSection*> GetShownSections() const;
    static int LastResizableIndex(const std::vector<TXPCustomSection*>& Sections);
    virtual bool IsSectionShown(const TXPCustomSection* Section) const;
    // Puts a control into the panel; only sections and section splitters belong there.
    void InsertControl(QWidget* Control);
    void ValidateInsert(const QWidget* Control) const;

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void InitCoefficients();
    void RefreshCoefficients();
    virtual void UpdateLayout();
    // The form finished building the panel: weights from the heights, then the registry.
    void Loaded();

    QString GetRegistryPath() const;
    bool LoadFromRegistry();
    void SaveToRegistry();

    // Drag support for the splitters.
    void ResizeFromSplitter(TXPSectionSplitter* Splitter);
    void PreviewResize(TXPSectionSplitter* Splitter);
    int AvailableHeight(int ShownCount) const;
    TXPCustomSection* ResizingSection = nullptr;

    virtual int GetLeftMargin() const { return FMargin; }
    virtual int GetTopMargin() const { return FMargin; }
    virtual int GetRightMargin() const { return FMargin; }
    virtual int GetBottomMargin() const { return FMargin; }

protected:
    virtual void LoadSection(TXPCustomSection* Section, class TCustomIniFile& Ini, int Index);
    virtual void SaveSection(TXPCustomSection* Section, class TCustomIniFile& Ini, int Index);
    // With SaveInRegistry, saves the layout once as the panel goes. A panel whose
    // SaveSection writes more calls it from its own destructor, while its writer is still
    // its own; the base destructor then saves nothing more.
    void SaveOnDestruction();
    void NormalizeWeights(TCoefList& Weights) const;
    void resizeEvent(QResizeEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    bool event(QEvent* Event) override;
    TSizeList ComputeSizes(const std::vector<TXPCustomSection*>& Shown);

    bool FLayoutInProgress = false;
    bool FCollapseInProgress = false; // for the collapsible variant

private:
    friend class TXPCustomSection;
    int FMargin = 8;
    int FSplitterWidth = 5;
    TXPResizeMode FResizeMode = xrmAdjacent;
    TResizeStyle FResizeStyle = rsPattern;
    int FUpdateCount = 0;
    std::vector<TXPCustomSection*> FSections;
};

class TXPSectionsPanel : public TXPCustomSectionsPanel {
public:
    using TXPCustomSectionsPanel::TXPCustomSectionsPanel;
    QString ClassName() const override { return QStringLiteral("TXPSectionsPanel"); }
};
