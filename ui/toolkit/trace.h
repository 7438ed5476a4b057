#pragma once
// Diagnostic traces of the windows: silent unless the "tandrel.trace" logging category is
// switched on (QT_LOGGING_RULES="tandrel.trace.debug=true").

#include <QLoggingCategory>

namespace tandrel {

Q_DECLARE_LOGGING_CATEGORY(lcTrace)

}  // namespace tandrel
