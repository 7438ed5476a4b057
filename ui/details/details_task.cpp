/*
 * Compares the type text in the session's request slots with "BT".
 */
#include "ui/details/details_task.h"

#include "api/session/nas_session.h"

namespace tandrel {

bool DetailsTaskIsTorrent(const NasSession& session) {
    return session.requestSlots().detailsTaskType == u"BT";
}

}  // namespace tandrel
