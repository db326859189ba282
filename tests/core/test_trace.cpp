// The trace stream: one line per event, whatever the event's text holds.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace {

TEST(Trace, EveryEventIsOneLineEvenWithLineBreaksInItsText) {
    std::ostringstream out;
    ob::trace::setStream(&out);
    // A fixed clock makes the prefix of each line predictable, so the whole output can be compared
    // as text.
    ob::trace::setClock([](double& t, long& f) {
        t = 1.5;
        f = 90;
    });
    ob::trace::setEnabled(true);
    ob::log::setConsoleEnabled(false);
    ob::trace::emit("raise Menu");
    // Has a line break inside and a CR LF at the end; both must come out as visible escapes,
    // leaving one real newline per event.
    ob::log::error("prefs: integrity check failed: row 3 missing\nrow 7 missing\r\n");
    ob::trace::setEnabled(false);
    ob::log::setConsoleEnabled(true);
    ob::trace::setClock(nullptr);
    // The stream is a local, so it is detached before it goes out of scope.
    ob::trace::setStream(nullptr);
    EXPECT_EQ(
        out.str(),
        "trace t=1.500 f=90 raise Menu\n"
        "trace t=1.500 f=90 log error prefs: integrity check failed: row 3 missing\\nrow 7 missing\\r\\n\n");
}

}  // namespace
