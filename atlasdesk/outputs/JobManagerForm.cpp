#include "atlasdesk/outputs/JobManagerForm.h"

#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/outputs/JobManagerDocument.h"

namespace atlasdesk {

TJobManagerForm::TJobManagerForm(TJobManagerDocument& ADocument)
    : Document(ADocument) {
    setObjectName(QStringLiteral("TJobManagerForm"));
}

TJobManagerForm::~TJobManagerForm() = default;

void TJobManagerForm::RebuildContent() {}

void TJobManagerForm::RefreshEnabledNumbers() {}

} // namespace atlasdesk
