// What the flow controls and the results summary tests share: a design client that also
// answers the forms and the preferences, and the screenshots for a person to look at.
#pragma once

#include <QDir>
#include <QWidget>

#include "gatecraft/tests/DesignFakes.h"
#include "testing/TestSupport.h"
#include "testing/Screenshot.h"

namespace gatecraft_testing {

class TFlowsClient : public testing_support::TFakeDesignClient {
public:
    // The preferences announce their changes; nobody listens here.
    void BroadcastNotification(const InterfacePtr<INotification>&) override {}
    // The forms ask for the host's font; the host substitutes none.
    void QuerySystemFont(TFontQueryMode, bool& Use, QString&, int32_t&, TFontStyles&, TColor&,
                         TFontCharset&) override {
        Use = false;
    }
    int32_t GetMainWindowHandle() override { return 0; }
};

// The design world with that client in place of the plain one.
class FlowsTest : public DesignTest {
protected:
    void SetUp() override {
        DesignTest::SetUp();
        SetClient(FlowsClient.Get());
    }
    InterfacePtr<TFlowsClient> FlowsClient{new TFlowsClient};
};

} // namespace gatecraft_testing
