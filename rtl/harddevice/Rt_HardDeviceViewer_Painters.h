// The device's schematic symbol (one tab per part) and PCB footprint beside the pins grid,
// drawn by the editors' own views: the schematic server's component painter views and the
// "PCBLIB" model type's editor. Pin lists are normalised pin numbers, each after a comma;
// highlighted pins are drawn in colour 255, the others in 0. Without the schematic server
// no part is loaded and no tab made; without the model type or its editor every footprint
// call does nothing.
#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"

class QTabWidget;
class QWidget;
class TExternalFormComponent;

class TSchComponentPainter {
public:
    TSchComponentPainter(QWidget* ASection, const InterfacePtr<IComponentPinSelectionListener>& AListener);
    ~TSchComponentPainter();
    TSchComponentPainter(const TSchComponentPainter&) = delete;
    TSchComponentPainter& operator=(const TSchComponentPainter&) = delete;

    // Loads the component and makes its part tabs the first time; sets it on every part.
    void ShowComponent(const QString& ALibReference, const QString& ALibraryPath);
    void HighlightPins(const QString& APinList);
    void ShowPinsOnly(const QString& APinList);
    void ShowPinsAsSelected(const QString& APinList);
    void RenamePins(const QString& ARenamingList);
    void Hide();
    void Show();

    int32_t PartCount() const { return FPartCount; }
    QTabWidget* PageControl() const { return FPageControl; }

private:
    template <class Call> void ForEachView(Call&& ACall);

    QString FLibReference;
    QString FLibraryPath;
    int32_t FPartCount = 0;
    QTabWidget* FPageControl;
    std::vector<InterfacePtr<IComponentPainterView>> FViews;
    InterfacePtr<IComponentPinSelectionListener> FListener;
};

class TPCBFootprintPainter {
public:
    explicit TPCBFootprintPainter(QWidget* ASection);
    ~TPCBFootprintPainter();
    TPCBFootprintPainter(const TPCBFootprintPainter&) = delete;
    TPCBFootprintPainter& operator=(const TPCBFootprintPainter&) = delete;

    void DrawFootprint(const QString& AModelName, const QString& ALibraryPath);
    void HighlightPins(const QString& APinList);
    void ShowPinsOnly(const QString& APinList);
    void ShowPinsAsSelected(const QString& APinList);
    void RegisterListener(const InterfacePtr<IModelEditorSelectionListener>& AListener);
    void Hide();
    void Show();

    const InterfacePtr<IExternalForm>& ExternalForm() const { return FExternalForm; }

private:
    // The editor asked anew, as the model type may have changed hands.
    InterfacePtr<IHighlightedModelEditor> HighlightedEditor();

    const QString FModelTypeName = QStringLiteral("PCBLIB");
    InterfacePtr<IExternalForm> FExternalForm;
    TExternalFormComponent* FHolder;
};
