#include "api/families/family_parsers.h"

namespace tandrel {

void ParseFamilyReply(ApiRequest&, const ActInfo&) {}

void FamilyActFailed(ApiRequest&, const ActInfo&) {}

}  // namespace tandrel
