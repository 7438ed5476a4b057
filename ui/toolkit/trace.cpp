/*
 * Defines the trace category with a default threshold that lets warnings through.
 */
#include "ui/toolkit/trace.h"

namespace tandrel {

Q_LOGGING_CATEGORY(lcTrace, "tandrel.trace", QtWarningMsg)

}  // namespace tandrel
